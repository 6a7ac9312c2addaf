export const CONSOLE_VERSION = '2.7.9';

export function majorMinor(version: string): string {
  return version.split('.').slice(0, 2).join('.');
}
