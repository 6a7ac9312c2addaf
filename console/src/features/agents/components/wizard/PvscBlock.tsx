import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import type { PvscDomain } from '../../api/wizardSources';
import type { WizardState } from '../../model/wizardDraft';
import { Field, inputClass } from './fields';

interface Props {
  state: WizardState;
  domains: readonly PvscDomain[];
  update: (change: Partial<WizardState>) => void;
}

/** The guardian consensus switch with its business domain, shown under advanced configuration. */
export function PvscBlock({ state, domains, update }: Props): ReactElement {
  const { t } = useTranslation();
  const domain = domains.find((d) => d.key === state.agentDomain);
  return (
    <div className="flex flex-col gap-3 rounded-lg border border-slate-700 p-3">
      <label className="flex items-center gap-2 text-sm text-slate-200">
        <input
          type="checkbox"
          checked={state.pvscEnabled}
          onChange={(e) => update({ pvscEnabled: e.target.checked })}
          data-testid="wizard-pvsc"
        />
        {t('agents.wizard.pvsc', 'PVSC Guardian Consensus')}
      </label>
      {state.pvscEnabled ? (
        <>
          <Field label={t('agents.wizard.domain', 'Business Domain')}>
            <input
              className={inputClass}
              list="agent-wizard-domains"
              value={state.agentDomain}
              onChange={(e) => update({ agentDomain: e.target.value })}
              required
              data-testid="wizard-domain"
            />
            <datalist id="agent-wizard-domains">
              {domains.map((d) => (
                <option key={d.key} value={d.key}>
                  {d.displayName}
                </option>
              ))}
            </datalist>
          </Field>
          <Field label={t('agents.wizard.subDomain', 'Sub-domain (optional)')}>
            <input
              className={inputClass}
              list="agent-wizard-subdomains"
              value={state.agentSubDomain}
              onChange={(e) => update({ agentSubDomain: e.target.value })}
              data-testid="wizard-subdomain"
            />
            <datalist id="agent-wizard-subdomains">
              {(domain?.subDomains ?? []).map((s) => (
                <option key={s.key} value={s.key}>
                  {s.displayName}
                </option>
              ))}
            </datalist>
          </Field>
        </>
      ) : null}
    </div>
  );
}
