import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { versionDefine } from './tooling/version.ts';

export default defineConfig({
  plugins: [react()],
  define: versionDefine,
  test: {
    environment: 'jsdom',
    environmentOptions: { jsdom: { url: 'http://127.0.0.1:9090/' } },
    setupFiles: ['./src/testing/setup.ts'],
    include: ['src/**/*.test.{ts,tsx}'],
    restoreMocks: true,
  },
});
