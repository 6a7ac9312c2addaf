import { useState, type FormEvent, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { errorText } from '../../../../desktop/bridge';
import { stageDownload } from '../../api/updates';
import { formatSize, shortHash } from './updatesData';

const INPUT =
  'rounded-md border border-slate-700 bg-slate-950 px-3 py-2 text-sm text-slate-100 focus:border-sky-400 focus:outline-none';

export function DownloadForm({ onDownloaded }: { onDownloaded: () => void }): ReactElement {
  const { t } = useTranslation();
  const [assetUrl, setAssetUrl] = useState('');
  const [filename, setFilename] = useState('');
  const [sha, setSha] = useState('');
  const [busy, setBusy] = useState(false);
  const [done, setDone] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);

  const onSubmit = async (event: FormEvent): Promise<void> => {
    event.preventDefault();
    setDone(null);
    setError(null);
    if (assetUrl.trim() === '' || filename.trim() === '') {
      setError(t('updates.required', 'Asset URL and filename are required.'));
      return;
    }
    const body: Record<string, string> = { assetUrl: assetUrl.trim(), filename: filename.trim() };
    if (sha.trim() !== '') body.expectedSha256 = sha.trim();
    setBusy(true);
    try {
      const file = await stageDownload(body);
      setDone(
        t('updates.downloaded', 'Downloaded {{name}} ({{size}}) — SHA-256 {{hash}}', {
          name: file.filename,
          size: formatSize(file.sizeBytes),
          hash: shortHash(file.sha256),
        }),
      );
      setAssetUrl('');
      setFilename('');
      setSha('');
      onDownloaded();
    } catch (e) {
      setError(errorText(e, t('updates.downloadFailed', 'Download failed')));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form onSubmit={(event) => void onSubmit(event)} className="flex flex-col gap-3" noValidate>
      <label className="flex flex-col gap-1 text-sm text-slate-300">
        {t('updates.assetUrl', 'Asset URL')}
        <input className={INPUT} value={assetUrl} onChange={(e) => setAssetUrl(e.target.value)} />
      </label>
      <label className="flex flex-col gap-1 text-sm text-slate-300">
        {t('updates.saveAs', 'Save as')}
        <input className={INPUT} value={filename} onChange={(e) => setFilename(e.target.value)} />
      </label>
      <label className="flex flex-col gap-1 text-sm text-slate-300">
        {t('updates.expectedSha', 'Expected SHA-256 (optional)')}
        <input className={INPUT} value={sha} onChange={(e) => setSha(e.target.value)} />
      </label>
      <div>
        <button
          type="submit"
          disabled={busy}
          className="rounded-md bg-sky-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-sky-700 disabled:opacity-50"
        >
          {t('updates.download', 'Download')}
        </button>
      </div>
      {done !== null ? (
        <p role="status" className="text-sm text-emerald-400">
          {done}
        </p>
      ) : null}
      {error !== null ? (
        <p role="alert" className="text-sm text-rose-400">
          {error}
        </p>
      ) : null}
    </form>
  );
}
