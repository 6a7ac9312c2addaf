// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  isAdministrator,
  navigationProfile,
  profileAllows,
  type NavKey,
} from './navigationProfile';

describe('navigation profile', () => {
  it.each([
    [['OWNER'], 'owner'],
    [['org_owner', 'ADMIN'], 'owner'],
    [['admin'], 'admin'],
    [['SUPERADMIN'], 'admin'],
    [['PIPELINEDEVELOPER'], 'developer'],
    [['developer'], 'developer'],
    [['OPERATOR', 'MEMBER'], 'operator'],
    [['DATAANALYST'], 'analyst'],
    [['analyst'], 'analyst'],
    [['AUDITOR'], 'auditor'],
    [['MEMBER'], 'developer'],
    [['GUEST'], 'admin'],
    [[], 'admin'],
  ])('%j → %s', (roles, profile) => {
    expect(navigationProfile(roles)).toBe(profile);
  });

  const allKeys: NavKey[] = [
    'dashboard',
    'workspaces',
    'agents',
    'pipelines',
    'flow',
    'templates',
    'shadows',
    'monitor',
    'apps',
    'appBuilder',
    'topics',
    'schedules',
    'approvals',
    'learning',
    'guardians',
    'dlq',
    'publish-dlq',
    'cost',
    'observability',
    'guide',
    'developers',
  ];

  it.each([
    ['owner', allKeys],
    ['admin', allKeys],
    [
      'developer',
      [
        'dashboard',
        'agents',
        'pipelines',
        'flow',
        'templates',
        'shadows',
        'monitor',
        'topics',
        'observability',
        'guide',
        'developers',
      ],
    ],
    ['analyst', ['dashboard', 'workspaces', 'pipelines', 'observability', 'guide']],
    ['operator', ['dashboard', 'workspaces', 'templates', 'schedules', 'approvals', 'guide']],
    ['auditor', ['dashboard', 'observability', 'guide']],
  ] as const)('%s sees %j', (profile, keys) => {
    expect(allKeys.filter((key) => profileAllows(profile, key))).toEqual(keys);
  });

  it.each([
    [['ADMIN'], true],
    [['admin'], true],
    [['SUPERADMIN'], false],
    [['OWNER'], false],
    [undefined, false],
  ])('administrator(%j) is %s', (roles, expected) => {
    expect(isAdministrator(roles)).toBe(expected);
  });
});
