// The interactive update check: through the shell's command, else its updater facility; every
// failure ends in one alert (unless silent) with the code, elapsed time and endpoint address.
import { bridgeInvoke, errorText, isDesktopShell, type Invoke } from './bridge';
import {
  confirmInstallText,
  failureAlertText,
  installedText,
  latestText,
  notInDesktopText,
} from './updateAlerts';
import { guardRefusal, readUpdateAnswer, type UpdateOffer } from './updateAnswer';
import {
  CHECK_TIMEOUT_MS,
  failure,
  INSTALL_TIMEOUT_MS,
  isTimeout,
  UpdateAttemptError,
  withTimeout,
  type UpdateFailure,
} from './updateAttempt';
import { loadUpdaterFacility, progressLogger, type UpdaterFacility } from './updaterFacility';

export type UpdateCheckOutcome = 'no_update' | 'declined' | 'installed';
export type UpdateCheckResult = { ok: true; outcome: UpdateCheckOutcome } | UpdateFailure;

export interface UpdateCheckOptions {
  silent?: boolean;
  loadFacility?: () => Promise<UpdaterFacility>;
}

interface Run {
  silent: boolean;
  startedAt: number;
}

function say(run: Run, text: string): void {
  if (!run.silent) window.alert(text);
}

/** Step shared by both roads: nothing new, or ask and install through `install`. */
async function offerInstall(
  run: Run,
  offer: UpdateOffer,
  install: () => Promise<UpdateFailure | null>,
): Promise<UpdateCheckResult> {
  if (!offer.available) {
    say(run, latestText());
    return { ok: true, outcome: 'no_update' };
  }
  if (!window.confirm(confirmInstallText(offer.version, offer.body)))
    return { ok: true, outcome: 'declined' };
  const failed = await install();
  if (failed !== null) return failed;
  say(run, installedText());
  return { ok: true, outcome: 'installed' };
}

async function installThroughCommand(run: Run, invoke: Invoke): Promise<UpdateFailure | null> {
  try {
    const answer = await withTimeout(
      invoke('orvex_install_update'),
      INSTALL_TIMEOUT_MS,
      'orvex_install_update',
      run.startedAt,
    );
    const refusal = guardRefusal(answer);
    return refusal === null ? null : failure('INSTALL_FAILED', refusal, run.startedAt);
  } catch (error) {
    const code = isTimeout(error) ? 'TIMEOUT' : 'INSTALL_FAILED';
    return failure(code, errorText(error, 'install failed'), run.startedAt, error);
  }
}

/** `commandError`: why the shell's own check failed, kept in the message so it is not lost. */
async function throughFacility(
  run: Run,
  load: () => Promise<UpdaterFacility>,
  commandError?: unknown,
): Promise<UpdateCheckResult> {
  try {
    const facility = await load();
    const update = await withTimeout(
      facility.check(),
      CHECK_TIMEOUT_MS,
      'updater check',
      run.startedAt,
    );
    if (update === null)
      return await offerInstall(run, { available: false }, () => Promise.resolve(null));
    const offer: UpdateOffer = { available: true, version: update.version, body: update.body };
    return await offerInstall(run, offer, async () => {
      await withTimeout(
        update.downloadAndInstall(progressLogger()),
        INSTALL_TIMEOUT_MS,
        'updater downloadAndInstall',
        run.startedAt,
      );
      return null;
    });
  } catch (error) {
    const code = error instanceof UpdateAttemptError ? error.code : 'CHECK_FAILED';
    const message = errorText(error, 'update check failed');
    const first =
      commandError === undefined ? '' : ` (orvex_check_update: ${errorText(commandError, '')})`;
    return failure(code, message + first, run.startedAt, error);
  }
}

async function attempt(run: Run, load: () => Promise<UpdaterFacility>): Promise<UpdateCheckResult> {
  if (!isDesktopShell()) return failure('NOT_IN_DESKTOP', notInDesktopText(), run.startedAt);
  const invoke = bridgeInvoke();
  if (invoke === null) return throughFacility(run, load);
  let answer: unknown;
  try {
    answer = await withTimeout(
      invoke('orvex_check_update'),
      CHECK_TIMEOUT_MS,
      'orvex_check_update',
      run.startedAt,
    );
  } catch (error) {
    if (isTimeout(error))
      return failure('TIMEOUT', errorText(error, 'timed out'), run.startedAt, error);
    return throughFacility(run, load, error);
  }
  return offerInstall(run, readUpdateAnswer(answer), () => installThroughCommand(run, invoke));
}

export async function runUpdateCheck(options: UpdateCheckOptions = {}): Promise<UpdateCheckResult> {
  const run: Run = { silent: options.silent ?? false, startedAt: Date.now() };
  const result = await attempt(run, options.loadFacility ?? loadUpdaterFacility);
  if (!result.ok) {
    console.warn('[updater] update check failed', result);
    if (result.errorCode !== 'NOT_IN_DESKTOP') say(run, failureAlertText(result));
  }
  return result;
}
