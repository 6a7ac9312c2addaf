import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { libraryChunk } from './tooling/chunks.ts';

// The desktop shell embeds ../dist as it stands: keep hashed names under assets/ and an index page
// whose only inline element is the nonce-carrying splash style.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  build: {
    outDir: '../dist',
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
