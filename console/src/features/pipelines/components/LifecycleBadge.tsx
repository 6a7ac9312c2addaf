import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { lifecycleDescriptor } from '../model/lifecycleStates';

/** The lifecycle state as a coloured badge; its description is the tooltip. */
export function LifecycleBadge({ state }: { state: unknown }): ReactElement {
  const { t } = useTranslation();
  const d = lifecycleDescriptor(state ?? 'draft');
  const Icon = d.icon;
  const description = t(d.descriptionKey, d.description);
  return (
    <span
      title={description}
      data-state={d.state}
      className={`inline-flex items-center gap-1 rounded-full border px-2 py-0.5 text-xs font-medium ${d.badgeClass}`}
    >
      <Icon aria-hidden="true" className="h-3 w-3" />
      {t(d.labelKey, d.label)}
    </span>
  );
}
