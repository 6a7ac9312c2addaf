import { fireEvent, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { http, HttpResponse } from 'msw';
import { useState, type ReactElement } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { renderWithProviders } from '../../../../testing/render';
import { server } from '../../../../testing/server';
import {
  defaultStreamingSpec,
  specToConfig,
  type StreamingSpec,
} from '../../model/streamingOperation';
import { StreamingConfigForm } from './StreamingConfigForm';

function Harness({
  initial,
  onSpec,
}: {
  initial: StreamingSpec;
  onSpec: (spec: StreamingSpec) => void;
}): ReactElement {
  const [spec, setSpec] = useState(initial);
  return (
    <StreamingConfigForm
      spec={spec}
      onChange={(next) => {
        setSpec(next);
        onSpec(next);
      }}
    />
  );
}

function setup(initial: StreamingSpec = defaultStreamingSpec('window')) {
  const onSpec = vi.fn<(spec: StreamingSpec) => void>();
  const user = userEvent.setup();
  renderWithProviders(<Harness initial={initial} onSpec={onSpec} />);
  const last = (): StreamingSpec | undefined => onSpec.mock.lastCall?.[0];
  return { user, onSpec, last };
}

const THREE = JSON.stringify([
  { type: 'key-by', field: 'user' },
  { type: 'filter', condition: 'amount > 10' },
  { type: 'window', spec: 'tumbling(1m)', aggregations: { total: 'sum(amount)' } },
]);

async function openImport(user: ReturnType<typeof userEvent.setup>): Promise<HTMLElement> {
  await user.click(screen.getByRole('button', { name: 'Import operators' }));
  return screen.findByRole('textbox', { name: 'Operators' });
}

describe('operator import dialog', () => {
  // The dialog loads on demand; loading it once up front keeps a busy machine's module
  // transform out of the first test's wait for the dialog.
  beforeAll(async () => {
    await import('./OperatorImportDialog');
  });

  it('asks before replacing the form, then keeps the chain verbatim', async () => {
    const { user, onSpec, last } = setup();
    const text = await openImport(user);
    fireEvent.change(text, { target: { value: THREE } });
    expect(screen.getByRole('status')).toHaveTextContent('3 operator(s) recognized');
    await user.click(screen.getByRole('button', { name: 'Import' }));
    expect(screen.getByText('This will replace 1 existing operator(s). Continue?')).toBeVisible();
    expect(onSpec).not.toHaveBeenCalled();
    await user.click(screen.getByRole('button', { name: 'Confirm replace' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(last()?.rawOperators).toEqual([
      { type: 'keyBy', field: 'user' },
      { type: 'filter', condition: 'amount > 10' },
      { type: 'window', spec: 'tumbling(1m)', aggregations: { total: 'sum(amount)' } },
    ]);
    expect(last()?.kind).toBe('filter');
    expect(screen.getByText(/The 3-operator chain is saved verbatim/)).toBeVisible();
  });

  it('editing the text after the question asks again', async () => {
    const { user } = setup();
    const text = await openImport(user);
    fireEvent.change(text, { target: { value: THREE } });
    await user.click(screen.getByRole('button', { name: 'Import' }));
    fireEvent.change(text, { target: { value: `${THREE} ` } });
    expect(screen.queryByText(/This will replace/)).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Import' })).toBeEnabled();
  });

  it('shows every issue and does not import a chain with errors', async () => {
    const { user, onSpec } = setup();
    const text = await openImport(user);
    fireEvent.change(text, { target: { value: '[{"type":"keyBy","feild":"user"}]' } });
    const alert = screen.getByRole('alert');
    expect(alert).toHaveTextContent(
      '• Operator #1 (keyBy): unknown field "feild" — did you mean "field"?',
    );
    expect(alert).toHaveTextContent('• Operator #1 (keyBy): missing required field "field".');
    expect(screen.getByRole('button', { name: 'Import' })).toBeDisabled();
    expect(onSpec).not.toHaveBeenCalled();
  });

  it('reads YAML on its tab and reports its syntax errors with a position', async () => {
    const { user } = setup();
    const text = await openImport(user);
    await user.click(screen.getByRole('tab', { name: 'YAML' }));
    fireEvent.change(text, { target: { value: 'operators:\n  - type: filter\n   condition: [x' } });
    expect(screen.getByRole('alert')).toHaveTextContent(
      /^YAML syntax error at line 3, column \d+: /,
    );
    fireEvent.change(text, {
      target: { value: 'operators:\n  - type: filter\n    condition: x > 1' },
    });
    expect(screen.getByRole('status')).toHaveTextContent('1 operator(s) recognized');
  });

  it('says what to paste when Import is pressed on an empty box', async () => {
    const { user, onSpec } = setup();
    await openImport(user);
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Import' }));
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Empty input — paste an operators array or {operators: [...]} object.',
    );
    expect(onSpec).not.toHaveBeenCalled();
  });

  it('closes on Escape without changing the form', async () => {
    const { user, onSpec } = setup();
    await openImport(user);
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(onSpec).not.toHaveBeenCalled();
  });
});

describe('raw chains', () => {
  const chained: StreamingSpec = {
    ...defaultStreamingSpec('filter'),
    rawOperators: [
      { type: 'keyBy', field: 'k' },
      { type: 'filter', condition: 'x' },
    ],
  };

  it('preview the form disabled until the user takes control', async () => {
    const { user, last } = setup(chained);
    expect(screen.getByLabelText('Condition')).toBeDisabled();
    await user.click(screen.getByRole('button', { name: 'Take control of the form' }));
    expect(last()?.rawOperators).toBeUndefined();
    expect(screen.getByLabelText('Condition')).toBeEnabled();
    expect(screen.queryByText(/saved verbatim/)).not.toBeInTheDocument();
  });

  it('come from the advanced panel after their JSON is checked', async () => {
    const { user, last } = setup();
    await user.click(screen.getByText('Advanced — paste operators[] JSON'));
    const box = screen.getByRole('textbox', { name: 'Operators JSON' });
    const apply = screen.getByRole('button', { name: 'Apply operators' });
    await user.click(apply);
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Paste a JSON operators array or {"operators": [...]} object.',
    );
    fireEvent.change(box, { target: { value: '{"operators": 3}' } });
    await user.click(apply);
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Expected a top-level array OR an object with an "operators" array.',
    );
    fireEvent.change(box, {
      target: { value: '{"operators": [{"type": "distinct", "key": "id"}]}' },
    });
    await user.click(apply);
    expect(last()?.rawOperators).toEqual([{ type: 'dedup', key: 'id' }]);
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});

describe('form fields', () => {
  it('switches kinds with their defaults and keeps settings already made', async () => {
    const { user, last } = setup();
    await user.click(screen.getByRole('button', { name: /^Filter/ }));
    expect(last()?.kind).toBe('filter');
    expect(screen.getByLabelText('Condition')).toHaveValue('value > 0');
    expect(screen.getByLabelText('Condition')).toHaveAccessibleDescription(
      'Events for which the condition is false are dropped.',
    );
    fireEvent.change(screen.getByLabelText('Condition'), { target: { value: 'x > 2' } });
    await user.click(screen.getByRole('button', { name: /^Window/ }));
    await user.click(screen.getByRole('button', { name: /^Filter/ }));
    expect(screen.getByLabelText('Condition')).toHaveValue('x > 2');
  });

  it('names the operator and removes the name when cleared', async () => {
    const { user, last } = setup();
    const name = screen.getByLabelText('Operator name (optional)');
    expect(name).toHaveAttribute('placeholder', 'Window #1');
    await user.type(name, 'Totals');
    expect(last()?.name).toBe('Totals');
    await user.clear(name);
    expect(last()).not.toHaveProperty('name');
  });

  it.each([
    ['12', 12],
    ['7.9', 7],
    ['99', 64],
    ['0', undefined],
    ['', undefined],
  ])('parallelism %j is stored as %j', async (typed, stored) => {
    const { user, last } = setup({ ...defaultStreamingSpec('window'), parallelism: 3 });
    const field = screen.getByLabelText('Parallelism override (optional)');
    await user.clear(field);
    if (typed !== '') await user.type(field, typed);
    expect(last()?.parallelism).toBe(stored);
  });

  it('clamps the window size and keeps the slide at half the size by default', async () => {
    const { user, last } = setup();
    await user.selectOptions(screen.getByLabelText('Window type'), 'sliding');
    const size = screen.getByLabelText('Window size (seconds)');
    await user.clear(size);
    await user.type(size, '0');
    expect(last()?.window?.sizeSeconds).toBe(1);
    expect(specToConfig(last() as StreamingSpec).operators?.[0]?.spec).toBe('sliding(1s,1s)');
  });

  it('leaves one step matching everything when the last CEP step is removed', async () => {
    const { user, last } = setup(defaultStreamingSpec('cep'));
    await user.click(screen.getByRole('button', { name: 'Remove' }));
    expect(last()?.cep?.steps).toEqual([{ match: 'true', times: 1, withinSeconds: 60 }]);
  });

  it('stores a composed trigger with an on-time child as ontime', async () => {
    const { user, last } = setup();
    await user.selectOptions(screen.getByTestId('stream-window-trigger-kind'), 'composed');
    await user.selectOptions(screen.getByTestId('stream-window-trigger-left-kind'), 'onTime');
    const window = specToConfig(last() as StreamingSpec).operators?.[0];
    expect(window?.trigger).toEqual({
      type: 'composed',
      op: 'either',
      left: { type: 'ontime' },
      right: { type: 'early', period: '5s' },
    });
  });
});

describe('nested triggers', () => {
  it('offer composed to a child only when it is stored composed', () => {
    const count = { kind: 'count' as const, threshold: 5 };
    setup({
      kind: 'window',
      window: {
        type: 'tumbling',
        sizeSeconds: 60,
        aggregator: 'count',
        trigger: {
          kind: 'composed',
          op: 'both',
          left: { kind: 'composed', op: 'either', left: count, right: count },
          right: count,
        },
      },
    });
    expect(screen.getByTestId('stream-window-trigger-left-kind')).toHaveValue('composed');
    const right = screen.getByTestId('stream-window-trigger-right-kind');
    expect(right).toHaveValue('count');
    expect(Array.from((right as HTMLSelectElement).options, (o) => o.value)).not.toContain(
      'composed',
    );
  });
});

describe('uploaded models and modules', () => {
  it('fill the model select and the fields from the chosen model', async () => {
    server.use(
      http.get('*/api/orvex/ml-models', () =>
        HttpResponse.json({
          models: [
            {
              name: 'churn',
              inputSchema: { age: 'float', spend: 'float' },
              outputSchema: { score: 'float' },
            },
          ],
        }),
      ),
    );
    const { user, last } = setup(defaultStreamingSpec('mlPredict'));
    const select = await screen.findByRole('combobox', { name: 'Model' });
    expect(screen.getByRole('option', { name: '— select a model —' })).toBeInTheDocument();
    await user.selectOptions(select, 'churn');
    expect(last()?.mlPredict).toMatchObject({
      model: 'churn',
      inputFields: 'age, spend',
      outputField: 'score',
    });
  });

  it.each([
    ['mlPredict', '*/api/orvex/ml-models', 'Model'],
    ['wasm', '*/api/orvex/wasm-modules', 'Module'],
  ] as const)('%s falls back to free text when the list fails', async (kind, path, label) => {
    let asked = false;
    server.use(
      http.get(path, () => {
        asked = true;
        return HttpResponse.json({ error: 'down' }, { status: 500 });
      }),
    );
    const { user, last } = setup(defaultStreamingSpec(kind));
    await waitFor(() => expect(asked).toBe(true));
    const input = screen.getByRole('textbox', { name: label });
    await user.type(input, 'mine');
    const settings = kind === 'wasm' ? last()?.wasm?.module : last()?.mlPredict?.model;
    expect(settings).toBe('mine');
  });

  it('offer the uploaded WASM modules', async () => {
    server.use(
      http.get('*/api/orvex/wasm-modules', () =>
        HttpResponse.json({ modules: [{ name: 'scrub' }, { name: 'mask' }] }),
      ),
    );
    const { user, last } = setup(defaultStreamingSpec('wasm'));
    const select = await screen.findByRole('combobox', { name: 'Module' });
    await user.selectOptions(select, 'mask');
    expect(last()?.wasm?.module).toBe('mask');
  });
});
