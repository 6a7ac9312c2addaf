import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import jsxA11y from 'eslint-plugin-jsx-a11y';
import importX from 'eslint-plugin-import-x';
import globals from 'globals';
import { createTypeScriptImportResolver } from 'eslint-import-resolver-typescript';

// Boundaries. A feature imports another feature only where `featureImports` names it; shared
// code (lib, shared, desktop, i18n) imports no feature and no app code.
const featureImports = {
  // The agent wizard picks MCP tools with the plugins' tool picker.
  agents: ['plugins'],
  auth: [],
  // The plugin palette reads the installed plugins and packs and searches them like the plugin pages.
  canvas: ['agents', 'pipelines', 'plugins', 'schedules'],
  // Conversations live in the agents' store and talk to a chosen agent.
  chat: ['agents'],
  dashboard: ['agents', 'onboarding'],
  // "Build my first agent" creates one.
  onboarding: ['agents'],
  // The monitor lists each pipeline's agents.
  pipelines: ['agents'],
  plugins: [],
  schedules: [],
  updates: [],
};

const sharedLayers = ['./src/lib', './src/shared', './src/desktop', './src/i18n'];

const boundaries = {
  zones: [
    ...Object.entries(featureImports).map(([feature, allowed]) => ({
      target: `./src/features/${feature}`,
      from: './src/features',
      except: [`./${feature}`, ...allowed.map((name) => `./${name}`)],
      message: `A feature imports another feature only where eslint.config.js names it.`,
    })),
    ...sharedLayers.map((target) => ({
      target,
      from: ['./src/features', './src/app'],
      message: 'Shared code imports no feature and no app code.',
    })),
    { target: './src/lib', from: './src/shared', message: 'lib holds no UI.' },
  ],
};

export default tseslint.config(
  { ignores: ['node_modules', 'test-results', 'playwright-report', 'public/sw.js', '../dist'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  { files: ['**/*.{js,mjs}'], languageOptions: { globals: globals.node } },
  {
    files: ['**/*.{ts,tsx}'],
    languageOptions: { globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks, 'jsx-a11y': jsxA11y, 'import-x': importX },
    settings: {
      // Without these the import rules never read a .ts file and see no cycles.
      'import-x/extensions': ['.ts', '.tsx', '.js', '.mjs'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createTypeScriptImportResolver({ project: './tsconfig.json' })],
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      ...jsxA11y.flatConfigs.recommended.rules,
      'import-x/no-restricted-paths': ['error', boundaries],
      'import-x/no-cycle': ['error', { ignoreExternal: true }],
      'import-x/no-unresolved': 'error',
      '@typescript-eslint/explicit-module-boundary-types': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['**/*.test.{ts,tsx}', 'tests/**', 'src/testing/**'],
    rules: { '@typescript-eslint/explicit-module-boundary-types': 'off' },
  },
  {
    // Playwright fixtures: `use` is the fixture callback, not a React hook.
    files: ['tests/e2e/**'],
    rules: { 'react-hooks/rules-of-hooks': 'off', 'no-empty-pattern': 'off' },
  },
);
