import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import {
  render,
  renderHook,
  type RenderHookResult,
  type RenderResult,
} from '@testing-library/react';
import type { ReactElement, ReactNode } from 'react';
import { MemoryRouter } from 'react-router';

export function testQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { retry: false, refetchOnWindowFocus: false, gcTime: Infinity },
      mutations: { retry: false },
    },
  });
}

export interface ProviderOptions {
  /** Wrap in a MemoryRouter at this entry; leave out for a test that brings its own router. */
  route?: string;
  client?: QueryClient;
}

export function TestProviders({
  children,
  client,
}: {
  children: ReactNode;
  client: QueryClient;
}): ReactElement {
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}

/** Renders with a fresh query cache (no retries) so no test sees another's server state. */
export function renderWithProviders(
  ui: ReactElement,
  options: ProviderOptions = {},
): RenderResult & { client: QueryClient } {
  const client = options.client ?? testQueryClient();
  const routed =
    options.route !== undefined ? (
      <MemoryRouter initialEntries={[options.route]}>{ui}</MemoryRouter>
    ) : (
      ui
    );
  const result = render(<TestProviders client={client}>{routed}</TestProviders>);
  return {
    ...result,
    client,
    rerender: (next: ReactNode) =>
      result.rerender(<TestProviders client={client}>{next}</TestProviders>),
  };
}

/** A hook under a fresh query cache. */
export function renderHookWithProviders<Result>(
  hook: () => Result,
  client: QueryClient = testQueryClient(),
): RenderHookResult<Result, unknown> & { client: QueryClient } {
  const wrapper = ({ children }: { children: ReactNode }): ReactElement => (
    <TestProviders client={client}>{children}</TestProviders>
  );
  return { ...renderHook(hook, { wrapper }), client };
}
