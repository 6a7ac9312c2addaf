export type NavProfile = 'owner' | 'admin' | 'developer' | 'operator' | 'analyst' | 'auditor';

export type NavKey =
  | 'dashboard'
  | 'workspaces'
  | 'agents'
  | 'pipelines'
  | 'flow'
  | 'templates'
  | 'shadows'
  | 'monitor'
  | 'apps'
  | 'appBuilder'
  | 'topics'
  | 'schedules'
  | 'approvals'
  | 'learning'
  | 'guardians'
  | 'dlq'
  | 'publish-dlq'
  | 'cost'
  | 'observability'
  | 'guide'
  | 'developers';

// First match wins; a role matches when the name occurs anywhere inside it.
const profileRules: ReadonlyArray<readonly [string, NavProfile]> = [
  ['OWNER', 'owner'],
  ['ADMIN', 'admin'],
  ['PIPELINEDEVELOPER', 'developer'],
  ['DEVELOPER', 'developer'],
  ['OPERATOR', 'operator'],
  ['DATAANALYST', 'analyst'],
  ['ANALYST', 'analyst'],
  ['AUDITOR', 'auditor'],
  ['MEMBER', 'developer'],
];

const profileKeys: Record<NavProfile, ReadonlySet<NavKey> | 'all'> = {
  owner: 'all',
  admin: 'all',
  developer: new Set<NavKey>([
    'agents',
    'pipelines',
    'flow',
    'templates',
    'shadows',
    'monitor',
    'topics',
    'observability',
    'developers',
  ]),
  analyst: new Set<NavKey>(['workspaces', 'pipelines', 'observability']),
  operator: new Set<NavKey>(['workspaces', 'templates', 'schedules', 'approvals']),
  auditor: new Set<NavKey>(['observability']),
};

const alwaysVisible: ReadonlySet<NavKey> = new Set<NavKey>(['dashboard', 'guide']);

export function navigationProfile(roles: readonly string[]): NavProfile {
  const upper = roles.map((role) => role.toUpperCase());
  for (const [name, profile] of profileRules) {
    if (upper.some((role) => role.includes(name))) return profile;
  }
  return 'admin';
}

export function profileAllows(profile: NavProfile, key: NavKey): boolean {
  const keys = profileKeys[profile];
  return alwaysVisible.has(key) || keys === 'all' || keys.has(key);
}

export function isAdministrator(roles: readonly string[] | undefined): boolean {
  return (roles ?? []).some((role) => role.toUpperCase() === 'ADMIN');
}
