import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { CopyButton } from '../../../shared/ui/CopyButton';
import { Modal } from '../../../shared/ui/Modal';
import { HASHES_MANIFEST_URL } from '../../../lib/vendorLinks';
import { platformTarget, verifyDetails, type VerifyDetails } from './verifyManifest';

type LoadState =
  | { kind: 'loading' }
  | { kind: 'notPublished' }
  | { kind: 'unreachable' }
  | { kind: 'ready'; details: VerifyDetails | null };

async function loadManifest(): Promise<LoadState> {
  try {
    const response = await fetch(HASHES_MANIFEST_URL, { cache: 'no-store' });
    if (response.status === 400 || response.status === 404) return { kind: 'notPublished' };
    if (!response.ok) return { kind: 'unreachable' };
    return {
      kind: 'ready',
      details: verifyDetails(await response.json(), platformTarget(navigator.userAgent)),
    };
  } catch {
    return { kind: 'unreachable' };
  }
}

function Details({ details }: { details: VerifyDetails }): ReactElement {
  const { t } = useTranslation();
  return (
    <div className="mt-4 space-y-3 text-sm text-slate-300">
      <p>
        {t('verify.version', 'Version')} <strong>{details.version}</strong> ·{' '}
        {t('verify.platform', 'Platform')} <strong>{details.target}</strong> · {details.sizeMb} MB
      </p>
      <div>
        <p className="text-xs font-semibold text-slate-400">
          {t('verify.expected', 'Expected SHA-256')}
        </p>
        <div className="flex items-center gap-2">
          <code className="flex-1 break-all rounded bg-slate-950 p-2 text-xs">
            {details.sha256}
          </code>
          <CopyButton text={details.sha256} label={t('verify.copyHash', 'Copy hash')} />
        </div>
      </div>
      <div>
        <p className="text-xs font-semibold text-slate-400">
          {t('verify.runThis', 'Run this in a terminal')}
        </p>
        <div className="flex items-center gap-2">
          <code className="flex-1 break-all rounded bg-slate-950 p-2 text-xs">
            {details.command}
          </code>
          <CopyButton text={details.command} label={t('verify.copyCommand', 'Copy command')} />
        </div>
      </div>
      <p className="text-xs text-slate-400">
        {t(
          'verify.hint',
          'Run this from the folder where you downloaded the installer. The output should match the hash above exactly.',
        )}
      </p>
    </div>
  );
}

export function VerifyInstallDialog({ onClose }: { onClose: () => void }): ReactElement {
  const { t } = useTranslation();
  const [state, setState] = useState<LoadState>({ kind: 'loading' });
  useEffect(() => {
    let alive = true;
    void loadManifest().then((next) => alive && setState(next));
    return () => {
      alive = false;
    };
  }, []);
  return (
    <Modal title={t('verify.title', 'Verify your installation')} onClose={onClose} wide>
      {state.kind === 'loading' ? (
        <p className="mt-4 text-sm text-slate-400">
          {t('verify.loading', 'Loading official hashes…')}
        </p>
      ) : null}
      {state.kind === 'notPublished' ? (
        <p className="mt-4 text-sm text-slate-300">
          {t(
            'verify.notPublished',
            'Verified Build hashes will be published starting with the next release. In the meantime, see the build attestation on the GitHub release page.',
          )}
        </p>
      ) : null}
      {state.kind === 'unreachable' ? (
        <p className="mt-4 text-sm text-rose-300">
          {t(
            'verify.unreachable',
            'Could not reach the official hashes manifest. Check your internet connection.',
          )}
        </p>
      ) : null}
      {state.kind === 'ready' && state.details ? <Details details={state.details} /> : null}
      {state.kind === 'ready' && !state.details ? (
        <p className="mt-4 text-sm text-slate-300">
          {t('verify.noBuild', 'No official build is listed for this platform yet.')}
        </p>
      ) : null}
    </Modal>
  );
}
