import { useEffect, useState, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Modal } from '../../../../shared/ui/Modal';
import { showToast } from '../../../../shared/toast/useToastStore';
import {
  clearWizardPosition,
  loadWizardPosition,
  saveWizardPosition,
  type Playbook,
} from '../../model/credentialPlaybook';
import { fetchPlaybook, submitPlaybook } from '../../api/credentialPlaybooks';
import type { InstallRow, Pack } from '../../api/workspacePacks';
import { PlaybookSteps } from './PlaybookSteps';

interface Props {
  pack: Pack;
  rows: InstallRow[];
  onRetest: () => Promise<void>;
  onClose: () => void;
}

// Secrets never go to session storage: only plain captured values survive a reload.
function plainValues(
  playbook: Playbook | null,
  values: Record<string, string>,
): Record<string, string> {
  const secret = new Set(
    (playbook?.steps ?? [])
      .flatMap((s) => s.capture?.fields ?? [])
      .filter((f) => f.type === 'password')
      .map((f) => f.key),
  );
  return Object.fromEntries(Object.entries(values).filter(([key]) => !secret.has(key)));
}

export function PackConfigWizard({ pack, rows, onRetest, onClose }: Props): ReactElement {
  const { t } = useTranslation();
  const [queue] = useState(() => rows.filter((r) => r.status === 'needs-config'));
  const saved = loadWizardPosition(pack.id);
  const resumeAt = saved ? queue.findIndex((r) => r.pluginId === saved.pluginId) : -1;
  const [index, setIndex] = useState(Math.max(0, resumeAt));
  const [values, setValues] = useState<Record<string, string>>(
    resumeAt >= 0 ? (saved?.captured ?? {}) : {},
  );
  const [loaded, setLoaded] = useState<{ id: string; book: Playbook | null } | null>(null);
  const [saving, setSaving] = useState(false);
  const [connected, setConnected] = useState(rows.filter((r) => r.status === 'connected').length);
  const current = queue[index];
  const mine = loaded && current && loaded.id === current.pluginId ? loaded : null;
  const playbook = mine?.book ?? null;
  const loadFailed = mine !== null && mine.book === null;
  useEffect(() => {
    if (!current) return undefined;
    let alive = true;
    const id = current.pluginId;
    fetchPlaybook(id)
      .then((book) => alive && setLoaded({ id, book }))
      .catch(() => alive && setLoaded({ id, book: null }));
    return () => {
      alive = false;
    };
  }, [current]);
  useEffect(() => {
    if (current)
      saveWizardPosition(pack.id, {
        pluginId: current.pluginId,
        captured: plainValues(playbook, values),
      });
    else clearWizardPosition(pack.id);
  }, [current, pack.id, playbook, values]);
  const next = (): void => {
    setValues({});
    setIndex((i) => i + 1);
  };
  const save = async (): Promise<void> => {
    if (!current || !playbook) return;
    setSaving(true);
    const name = current.displayName;
    try {
      const answer = await submitPlaybook(current.pluginId, values, playbook.hasVerify === true);
      if (answer.verifyStatus === 'FAILED')
        showToast(
          t('packs.wizard.verifyFailed', 'Saved {{name}} credentials — verify failed', { name }),
          'warning',
        );
      else showToast(t('packs.wizard.configured', 'Configured {{name}}', { name }), 'success');
      setConnected((c) => c + 1);
      next();
    } catch (e) {
      showToast(e instanceof Error ? e.message : String(e), 'error');
    } finally {
      setSaving(false);
    }
  };
  const title = t('packs.wizard.title', 'Configure {{name}}', { name: pack.name });
  if (queue.length === 0)
    return (
      <Modal title={title} onClose={onClose}>
        <p>{t('packs.wizard.nothing', 'No plugins need configuration.')}</p>
      </Modal>
    );
  if (!current)
    return (
      <Modal
        title={t('packs.wizard.allSet', '{{name}} — all set', { name: pack.name })}
        onClose={onClose}
      >
        <div className="space-y-2" data-testid="wizard-done">
          <h3 className="font-semibold">{t('packs.wizard.allDone', 'All done!')}</h3>
          <p className="text-sm">
            {t(
              'packs.wizard.allDoneBody',
              'Every plugin in this pack is now configured. You can test connections or close this wizard.',
            )}
          </p>
          <p className="text-sm">
            {t('packs.wizard.nowConnected', '{{connected}} of {{total}} plugins now connected', {
              connected,
              total: rows.length,
            })}
          </p>
          <div className="flex gap-2">
            <button
              type="button"
              className="rounded border border-slate-700 px-3 py-1 text-sm"
              onClick={() =>
                void onRetest().then(() =>
                  showToast(t('packs.wizard.retested', 'Re-tested all connections'), 'success'),
                )
              }
            >
              {t('packs.wizard.testAll', 'Test all connections')}
            </button>
            <button
              type="button"
              className="rounded border border-slate-700 px-3 py-1 text-sm"
              onClick={onClose}
            >
              {t('common.close', 'Close')}
            </button>
          </div>
        </div>
      </Modal>
    );
  return (
    <Modal title={title} onClose={onClose}>
      <div className="space-y-3" data-testid="pack-wizard">
        <p className="text-sm">
          {t('packs.wizard.step', 'Step {{current}} of {{total}} — Configuring {{name}}', {
            current: index + 1,
            total: queue.length,
            name: current.displayName,
          })}
        </p>
        <div className="h-1 rounded bg-slate-800">
          <div
            className="h-1 rounded bg-sky-500"
            style={{ width: `${(index / queue.length) * 100}%` }}
          />
        </div>
        {loadFailed ? (
          <div className="space-y-2">
            <p className="text-sm text-rose-300">
              {t(
                'packs.wizard.loadFailed',
                'Could not load the credentials playbook for this plugin.',
              )}
            </p>
            <button
              type="button"
              className="rounded border border-slate-700 px-3 py-1 text-sm"
              onClick={next}
            >
              {t('packs.wizard.skipPlugin', 'Skip this plugin')}
            </button>
          </div>
        ) : playbook ? (
          <PlaybookSteps
            key={current.pluginId}
            playbook={playbook}
            values={values}
            onValues={setValues}
            saving={saving}
            onSave={() => void save()}
            onSkip={next}
          />
        ) : (
          <p className="text-sm text-slate-400">
            {t('packs.wizard.loading', 'Loading credential steps…')}
          </p>
        )}
      </div>
    </Modal>
  );
}
