import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import jsxA11y from 'eslint-plugin-jsx-a11y';
import importX from 'eslint-plugin-import-x';
import globals from 'globals';

// Layers: pages may use everything shared; shared code never reaches into pages, and pages never
// import each other.
const boundaries = {
  zones: [
    {
      target: './src/api',
      from: ['./src/pages', './src/layout', './src/components', './src/stores'],
    },
    {
      target: './src/lib',
      from: ['./src/pages', './src/layout', './src/components', './src/api', './src/stores'],
    },
    { target: './src/components', from: ['./src/pages', './src/layout'] },
    { target: './src/stores', from: ['./src/pages', './src/layout', './src/components'] },
    { target: './src/desktop', from: ['./src/pages', './src/layout'] },
    { target: './src/layout', from: ['./src/pages'] },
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
    rules: {
      ...reactHooks.configs.recommended.rules,
      ...jsxA11y.flatConfigs.recommended.rules,
      'import-x/no-restricted-paths': ['error', boundaries],
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            { group: ['../*Page/*', '../../pages/*/*'], message: 'Pages never import each other.' },
          ],
        },
      ],
      '@typescript-eslint/explicit-module-boundary-types': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_' }],
    },
  },
  {
    files: ['**/*.test.{ts,tsx}', 'tests/**', 'src/test/**'],
    rules: { '@typescript-eslint/explicit-module-boundary-types': 'off' },
  },
  {
    // Playwright fixtures: `use` is the fixture callback, not a React hook.
    files: ['tests/e2e/**'],
    rules: { 'react-hooks/rules-of-hooks': 'off', 'no-empty-pattern': 'off' },
  },
);
