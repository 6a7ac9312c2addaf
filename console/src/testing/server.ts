import { http, HttpResponse } from 'msw';
import { setupServer } from 'msw/node';

// Quiet defaults for the background reads the layout makes; tests override what they look at.
export const defaultHandlers = [
  http.get('*/api/auth/users-exist', () => HttpResponse.json({ exists: true })),
  http.get('*/api/orvex/version', () => HttpResponse.json({ version: '2.7.9', dev: false })),
  http.get('*/api/orvex/settings', () => HttpResponse.json({ general: {} })),
  http.get('*/api/orvex/approvals', () => HttpResponse.json({ approvals: [] })),
  http.get('*/api/orvex/updates/check', () => HttpResponse.json({ updateAvailable: false })),
  http.post('*/api/auth/logout', () => new HttpResponse(null, { status: 204 })),
];

export const server = setupServer(...defaultHandlers);
