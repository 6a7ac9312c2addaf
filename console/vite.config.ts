import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { readFileSync } from 'node:fs';
import { libraryChunk } from './tooling/chunks.ts';
import { versionDefine } from './tooling/version.ts';

// The desktop shell embeds ../dist as it stands: keep hashed names under assets/ and an index page
// whose only inline element is the nonce-carrying splash style.
// The offline worker precaches "/manifest.json"; the index page links the hashed copy.
const manifestAtRoot = {
  name: 'manifest-at-root',
  apply: 'build' as const,
  generateBundle(this: {
    emitFile: (file: { type: 'asset'; fileName: string; source: string }) => void;
  }) {
    this.emitFile({
      type: 'asset',
      fileName: 'manifest.json',
      source: readFileSync('src/app/manifest.json', 'utf8'),
    });
  },
};

export default defineConfig({
  plugins: [react(), tailwindcss(), manifestAtRoot],
  define: versionDefine,
  build: {
    outDir: process.env.ORVEX_CONSOLE_OUT ?? '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 600,
    rolldownOptions: {
      output: {
        codeSplitting: {
          groups: [{ name: (id: string) => libraryChunk(id), debugName: 'libraries' }],
        },
      },
    },
  },
  server: {
    proxy: { '/api': 'http://127.0.0.1:9090', '/ws': { target: 'ws://127.0.0.1:9090', ws: true } },
  },
});
