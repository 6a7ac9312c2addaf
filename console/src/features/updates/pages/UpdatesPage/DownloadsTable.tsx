import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { copyText } from '../../../../desktop/openExternal';
import { showToast } from '../../../../shared/toast/useToastStore';
import type { StagedDownload } from '../../api/updates';
import { ageOf } from '../../../../lib/time';
import { formatSize } from './updatesData';

function useAgeText(): (iso: string) => string {
  const { t } = useTranslation();
  return (iso) => {
    const age = ageOf(iso);
    if (age === null) return '—';
    const count = age.count;
    if (age.unit === 'seconds') return t('updates.ageSeconds', '{{n}}s ago', { n: count });
    if (age.unit === 'minutes') return t('updates.ageMinutes', '{{n}}m ago', { n: count });
    if (age.unit === 'hours') return t('updates.ageHours', '{{n}}h ago', { n: count });
    return t('updates.ageDays', '{{n}}d ago', { n: count });
  };
}

function Row({
  file,
  onDelete,
}: {
  file: StagedDownload;
  onDelete: (file: StagedDownload) => void;
}): ReactElement {
  const { t } = useTranslation();
  const ageText = useAgeText();
  const onCopy = async (): Promise<void> => {
    if (await copyText(file.path))
      showToast(t('updates.pathCopied', 'Path copied to clipboard.'), 'success');
    else
      showToast(t('updates.copyFailed', 'Could not copy — path is in the input below.'), 'error');
  };
  return (
    <tr className="border-t border-slate-800 align-top">
      <td className="py-2 pr-4">
        <div className="font-medium">{file.filename}</div>
        <input
          readOnly
          value={file.path}
          aria-label={t('updates.pathOf', 'Path of {{name}}', { name: file.filename })}
          className="mt-1 w-full rounded border border-slate-800 bg-slate-950 px-2 py-0.5 font-mono text-xs text-slate-400"
        />
      </td>
      <td className="py-2 pr-4 whitespace-nowrap">{formatSize(file.sizeBytes)}</td>
      <td className="py-2 pr-4 whitespace-nowrap">{ageText(file.modifiedAt)}</td>
      <td className="py-2 pr-4 font-mono text-xs break-all">{file.sha256}</td>
      <td className="py-2 whitespace-nowrap">
        <button
          type="button"
          onClick={() => void onCopy()}
          className="mr-2 rounded-md border border-slate-700 px-2 py-1 text-xs hover:bg-slate-800"
        >
          {t('updates.copyPath', 'Copy path')}
        </button>
        <button
          type="button"
          onClick={() => onDelete(file)}
          aria-label={t('updates.deleteOf', 'Delete {{name}}', { name: file.filename })}
          className="rounded-md border border-rose-700 px-2 py-1 text-xs text-rose-300 hover:bg-rose-950"
        >
          {t('updates.delete', 'Delete')}
        </button>
      </td>
    </tr>
  );
}

export function DownloadsTable({
  downloads,
  onDelete,
}: {
  downloads: StagedDownload[];
  onDelete: (file: StagedDownload) => void;
}): ReactElement {
  const { t } = useTranslation();
  if (downloads.length === 0)
    return (
      <p className="text-sm text-slate-400">
        {t('updates.empty', 'No downloads yet. Use the form above to fetch a release asset.')}
      </p>
    );
  return (
    <table className="w-full text-left text-sm">
      <thead className="text-xs text-slate-400 uppercase">
        <tr>
          <th className="py-1 pr-4">{t('updates.colFile', 'File')}</th>
          <th className="py-1 pr-4">{t('updates.colSize', 'Size')}</th>
          <th className="py-1 pr-4">{t('updates.colAge', 'Age')}</th>
          <th className="py-1 pr-4">{t('updates.colSha', 'SHA-256')}</th>
          <th className="py-1">{t('updates.colActions', 'Actions')}</th>
        </tr>
      </thead>
      <tbody>
        {downloads.map((file) => (
          <Row key={file.filename} file={file} onDelete={onDelete} />
        ))}
      </tbody>
    </table>
  );
}
