import { apiGet } from '../../../lib/http/client';

export const connectorKeys = {
  all: ['connectors'] as const,
};

/** The server's connector catalogue as sent; the canvas model merges it with the built-in one. */
export function fetchConnectorCatalog(signal?: AbortSignal): Promise<unknown> {
  return apiGet('/orvex/connectors', signal);
}
