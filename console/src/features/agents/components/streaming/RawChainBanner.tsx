import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';

interface Props {
  count: number;
  onTakeControl: () => void;
  testid: string;
}

/** Says that an imported chain is saved as it is, and offers to go back to the form. */
export function RawChainBanner({ count, onTakeControl, testid }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <div
      role="status"
      data-testid={`${testid}-raw-banner`}
      className="flex flex-wrap items-center justify-between gap-2 rounded-md border border-amber-500/40 bg-amber-500/10 px-3 py-2 text-sm text-amber-100"
    >
      <span>
        {t(
          'agents.streaming.raw.banner',
          'The {{count}}-operator chain is saved verbatim; the form below is only a preview.',
          { count },
        )}
      </span>
      <button
        type="button"
        data-testid={`${testid}-take-control`}
        className="rounded-md border border-amber-400/60 px-2 py-1 text-amber-50 hover:bg-amber-500/20"
        onClick={onTakeControl}
      >
        {t('agents.streaming.raw.takeControl', 'Take control of the form')}
      </button>
    </div>
  );
}
