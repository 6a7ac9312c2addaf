import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

// ORVEX_CONSOLE_OUT lets a second build of the console (outside dist/) be served instead.
export function consoleDir(): string {
  return process.env.ORVEX_CONSOLE_OUT
    ? resolve(process.env.ORVEX_CONSOLE_OUT)
    : join(repoRoot, 'dist');
}

export function serverBinary(): string {
  return (
    process.env.ORVEX_SERVER_BIN ??
    join(repoRoot, 'build', 'bin', 'binaries', 'kestravane-orvex-native')
  );
}

const LISTENING = /^listening on 127\.0\.0\.1:(\d+)\s*$/;

/** The port from the server's first line on stdout, "listening on 127.0.0.1:PORT". */
export function portFromFirstLine(stdout: string): number | null {
  const newline = stdout.indexOf('\n');
  if (newline < 0) return null;
  const match = LISTENING.exec(stdout.slice(0, newline));
  return match ? Number(match[1]) : null;
}

/** Waits for the server to say where it listens; the first stdout line must say so. */
function announcedPort(child: ChildProcess, output: () => string): Promise<number> {
  return new Promise((done, fail) => {
    let stdout = '';
    const timer = setTimeout(() => settle(new Error('no "listening on" line within 20 s')), 20_000);
    const settle = (result: number | Error): void => {
      clearTimeout(timer);
      child.stdout?.off('data', onData);
      child.off('exit', onExit);
      if (typeof result === 'number') done(result);
      else fail(new Error(`${result.message}:\n${output()}`));
    };
    const onData = (chunk: Buffer): void => {
      stdout += chunk.toString();
      if (!stdout.includes('\n')) return;
      const port = portFromFirstLine(stdout);
      settle(port ?? new Error(`the first line on stdout names no port: ${stdout.split('\n')[0]}`));
    };
    const onExit = (code: number | null): void =>
      settle(new Error(`stand-in server exited with ${code}`));
    child.stdout?.on('data', onData);
    child.once('exit', onExit);
  });
}

async function waitUntilHealthy(
  url: string,
  child: ChildProcess,
  output: () => string,
): Promise<void> {
  const deadline = Date.now() + 20_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null)
      throw new Error(`stand-in server exited with ${child.exitCode}:\n${output()}`);
    try {
      const response = await fetch(`${url}/api/orvex/version`, {
        signal: AbortSignal.timeout(2000),
      });
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`stand-in server did not answer within 20 s:\n${output()}`);
}

/**
 * One stand-in server with its own data directory. The first start asks for port 0 and reads the
 * port the server chose; a restart asks for that same port, so open pages keep their address.
 */
export class StandInServer {
  readonly dataDir = mkdtempSync(join(tmpdir(), 'orvex-e2e-'));
  /** Arguments added to every start, e.g. `['--access-token-seconds', '8']`. */
  constructor(private readonly extraArgs: readonly string[] = []) {}

  private child: ChildProcess | null = null;
  private log = '';
  port = 0;

  get url(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  async start(): Promise<void> {
    const binary = serverBinary();
    if (!existsSync(binary)) {
      throw new Error(
        `stand-in server binary not found at ${binary}; build it or set ORVEX_SERVER_BIN`,
      );
    }
    if (!existsSync(join(consoleDir(), 'index.html'))) {
      throw new Error(
        `${consoleDir()}/index.html is missing; run "npm run build" in console/ first`,
      );
    }
    const args = [
      '--headless',
      '--no-plugins',
      '--port',
      String(this.port),
      '--data-dir',
      this.dataDir,
      '--console-dir',
      consoleDir(),
      ...this.extraArgs,
    ];
    const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    this.child = child;
    child.stdout?.on('data', (chunk: Buffer) => (this.log += chunk.toString()));
    child.stderr?.on('data', (chunk: Buffer) => (this.log += chunk.toString()));
    this.port = await announcedPort(child, () => this.log);
    await waitUntilHealthy(this.url, child, () => this.log);
  }

  /** Kills the server by its process id and waits until it is gone. */
  async stop(): Promise<void> {
    const child = this.child;
    this.child = null;
    if (!child || child.pid === undefined || child.exitCode !== null || child.signalCode !== null)
      return;
    const gone = new Promise((done) => child.once('exit', done));
    try {
      process.kill(child.pid, 'SIGKILL');
    } catch {
      return; // it ended on its own a moment ago
    }
    await gone;
  }

  async dispose(): Promise<void> {
    await this.stop();
    rmSync(this.dataDir, { recursive: true, force: true });
  }
}
