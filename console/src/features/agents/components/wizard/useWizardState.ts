import { useCallback, useEffect, useRef, useState } from 'react';
import type { Agent } from '../../model/agentRecord';
import {
  configToSpec,
  defaultStreamingSpec,
  type StreamingSpec,
} from '../../model/streamingOperation';
import {
  DEFAULT_RULES_TEXT,
  toEditingRules,
  toStoredRules,
  type EditingRule,
} from '../../model/rules';
import {
  clearDraft,
  defaultWizardState,
  loadDraft,
  saveDraft,
  type WizardEngine,
  type WizardState,
} from '../../model/wizardDraft';
import { prefillFromAgent, wizardEngineOf } from '../../model/wizardPrefill';

function rulesOf(text: string): EditingRule[] {
  try {
    return toEditingRules(JSON.parse(text));
  } catch {
    return [];
  }
}

function specOf(text: string): StreamingSpec {
  try {
    const spec = JSON.parse(text) as StreamingSpec | null;
    return spec && typeof spec.kind === 'string' ? spec : defaultStreamingSpec();
  } catch {
    return defaultStreamingSpec();
  }
}

interface Start {
  state: WizardState;
  rules: EditingRule[];
  spec: StreamingSpec;
  restored: boolean;
}

/** Where the wizard starts: the edited agent, a palette engine, a restored draft or defaults. */
function startFor(agent: Agent | null | undefined, engine: string | undefined): Start {
  if (agent) {
    const { state, rules } = prefillFromAgent(agent);
    const spec = configToSpec(agent.config);
    return {
      state: { ...state, streamingSpecJson: JSON.stringify(spec) },
      rules,
      spec,
      restored: false,
    };
  }
  const fresh = defaultWizardState();
  if (engine) {
    const state = { ...fresh, engine: wizardEngineOf(engine) };
    return {
      state,
      rules: rulesOf(DEFAULT_RULES_TEXT),
      spec: defaultStreamingSpec(),
      restored: false,
    };
  }
  const draft = loadDraft();
  if (draft) {
    const { state } = draft;
    return {
      state,
      rules: rulesOf(state.rulesJson),
      spec: specOf(state.streamingSpecJson),
      restored: true,
    };
  }
  return {
    state: fresh,
    rules: rulesOf(DEFAULT_RULES_TEXT),
    spec: defaultStreamingSpec(),
    restored: false,
  };
}

export interface WizardModel {
  state: WizardState;
  rules: EditingRule[];
  spec: StreamingSpec;
  restored: boolean;
  /** Drafts are kept only while creating from the agents list. */
  drafting: boolean;
  update: (change: Partial<WizardState>) => void;
  setRules: (rules: EditingRule[]) => void;
  setSpec: (spec: StreamingSpec) => void;
  setEngine: (engine: WizardEngine) => void;
  keepRestored: () => void;
  discard: () => void;
  reset: () => void;
}

export function useWizardState(
  open: boolean,
  agent: Agent | null | undefined,
  engine: string | undefined,
): WizardModel {
  const drafting = !agent && !engine;
  const [start] = useState<Start>(() => startFor(agent, engine));
  const [state, setState] = useState(start.state);
  const [rules, setRulesState] = useState(start.rules);
  const [spec, setSpecState] = useState(start.spec);
  const [restored, setRestored] = useState(start.restored);
  const begin = useCallback((next: Start) => {
    setState(next.state);
    setRulesState(next.rules);
    setSpecState(next.spec);
    setRestored(next.restored);
  }, []);

  // Each opening starts again from the agent, the engine or the stored draft.
  const wasOpen = useRef(open);
  useEffect(() => {
    if (open && !wasOpen.current) begin(startFor(agent, engine));
    wasOpen.current = open;
  }, [open, agent, engine, begin]);

  useEffect(() => {
    if (open && drafting) saveDraft(state);
  }, [open, drafting, state]);

  const update = useCallback((change: Partial<WizardState>) => {
    setState((s) => ({ ...s, ...change }));
  }, []);
  const setRules = useCallback((next: EditingRule[]) => {
    setRulesState(next);
    setState((s) => ({ ...s, rulesJson: JSON.stringify(toStoredRules(next), null, 2) }));
  }, []);
  const setSpec = useCallback((next: StreamingSpec) => {
    setSpecState(next);
    setState((s) => ({ ...s, streamingSpecJson: JSON.stringify(next) }));
  }, []);
  const setEngine = useCallback((next: WizardEngine) => update({ engine: next }), [update]);
  const reset = useCallback(() => {
    clearDraft();
    begin(startFor(null, engine && !agent ? engine : undefined));
  }, [agent, engine, begin]);
  const discard = useCallback(() => {
    clearDraft();
    begin(startFor(null, undefined));
  }, [begin]);
  const keepRestored = useCallback(() => setRestored(false), []);
  return {
    state,
    rules,
    spec,
    restored,
    drafting,
    update,
    setRules,
    setSpec,
    setEngine,
    keepRestored,
    discard,
    reset,
  };
}
