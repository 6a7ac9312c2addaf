import { useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { useQuery } from '@tanstack/react-query';
import { fetchServerVersion, serverKeys, type ServerVersion } from '../../api/serverInfo';
import { Modal } from '../../../shared/ui/Modal';
import { openExternal } from '../../../desktop/openExternal';
import { CONSOLE_VERSION } from '../../../lib/consoleVersion';
import { DOCUMENTATION_URL } from '../../../lib/vendorLinks';
import { ReleaseNotesDialog } from './ReleaseNotesDialog';
import { VerifyInstallDialog } from './VerifyInstallDialog';

type ServerState = { kind: 'loading' } | { kind: 'failed' } | { kind: 'ok'; answer: ServerVersion };

/** "2026-12-14T09:05:00Z" → "2026-12-14 09:05 UTC"; null when it is not a time. */
export function formatBuildTime(value: unknown): string | null {
  if (typeof value !== 'string' || value === '') return null;
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return null;
  return `${date.toISOString().slice(0, 10)} ${date.toISOString().slice(11, 16)} UTC`;
}

function Row({ label, value }: { label: string; value: string }): ReactElement {
  return (
    <div className="flex justify-between gap-4 py-1 text-sm">
      <dt className="text-slate-400">{label}</dt>
      <dd className="text-slate-100" data-testid={`about-${label}`}>
        {value}
      </dd>
    </div>
  );
}

function useServerVersion(): ServerState {
  const query = useQuery({
    queryKey: serverKeys.version(),
    queryFn: ({ signal }) => fetchServerVersion(signal),
  });
  if (query.isError) return { kind: 'failed' };
  return query.isSuccess ? { kind: 'ok', answer: query.data } : { kind: 'loading' };
}

export default function AboutModal({ onClose }: { onClose: () => void }): ReactElement {
  const { t } = useTranslation();
  const server = useServerVersion();
  const [dialog, setDialog] = useState<'none' | 'notes' | 'verify'>('none');
  const [logoFailed, setLogoFailed] = useState(false);
  if (dialog === 'notes') return <ReleaseNotesDialog onClose={() => setDialog('none')} />;
  if (dialog === 'verify') return <VerifyInstallDialog onClose={() => setDialog('none')} />;
  let serverText = t('about.loading', 'Loading…');
  if (server.kind === 'failed') serverText = t('about.unavailable', 'unavailable');
  if (server.kind === 'ok')
    serverText = `v ${String(server.answer.version ?? '')}${server.answer.dev ? ' (dev)' : ''}`;
  const built = server.kind === 'ok' ? formatBuildTime(server.answer.buildTimestamp) : null;
  const button = 'rounded-md bg-slate-800 px-3 py-1.5 text-sm text-slate-200 hover:bg-slate-700';
  return (
    <Modal title={t('about.title', 'About Kestravane Orvex')} onClose={onClose} hideTitle>
      <div className="flex flex-col items-center text-center">
        {logoFailed ? null : (
          <img
            src="/kestravane-logo-icon.png"
            alt=""
            className="h-14 w-14"
            onError={() => setLogoFailed(true)}
          />
        )}
        <h2 className="mt-2 text-lg font-semibold text-white">
          {t('about.product', 'Kestravane Orvex')}
        </h2>
        <p className="text-sm text-slate-400">{t('about.tagline', 'The Agentic Event Mesh')}</p>
      </div>
      <dl className="mt-4 border-y border-slate-800 py-2">
        <Row label={t('about.appVersion', 'App version')} value={`v ${CONSOLE_VERSION}`} />
        <Row label={t('about.server', 'Server')} value={serverText} />
        {built !== null ? <Row label={t('about.built', 'Built')} value={built} /> : null}
      </dl>
      <div className="mt-4 flex flex-wrap justify-center gap-2">
        <button type="button" className={button} onClick={() => setDialog('notes')}>
          {t('about.releaseNotes', 'Release notes')}
        </button>
        <button type="button" className={button} onClick={() => setDialog('verify')}>
          {t('about.verify', 'Verify your installation')}
        </button>
        <button
          type="button"
          className={button}
          onClick={() => void openExternal(DOCUMENTATION_URL)}
        >
          {t('about.documentation', 'Documentation')}
        </button>
      </div>
      <p className="mt-4 text-center text-xs text-slate-400">
        {t(
          'about.earlyAccessNote',
          'Orvex is in early access: features may change between releases, and your feedback decides what comes next.',
        )}
      </p>
    </Modal>
  );
}
