import '@testing-library/jest-dom/vitest';
import { notifyManager } from '@tanstack/react-query';
import { cleanup } from '@testing-library/react';
import i18n from 'i18next';
import { initReactI18next } from 'react-i18next';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { allEnglish } from '../i18n/english';
import { server } from './server';
import { signOutStore } from './session';

void i18n.use(initReactI18next).init({
  resources: { en: { common: allEnglish() } },
  lng: 'en',
  fallbackLng: 'en',
  ns: ['common'],
  defaultNS: 'common',
  interpolation: { escapeValue: false },
  showSupportNotice: false,
  react: { useSuspense: false },
});

// Query results reach components on a microtask instead of a real timer, so a test that drives
// fake timers sees each answer before its next step.
notifyManager.setScheduler(queueMicrotask);

beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));
afterEach(() => {
  cleanup();
  server.resetHandlers();
  signOutStore();
  // Pure-module tests run without a DOM.
  if (typeof window !== 'undefined') window.localStorage.clear();
});
afterAll(() => server.close());
