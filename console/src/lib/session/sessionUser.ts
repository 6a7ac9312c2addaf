export interface Organization {
  id: string;
  name: string;
  [member: string]: unknown;
}

export interface SessionUser {
  id: string;
  username: string;
  roles: string[];
  activeOrg: Organization | null;
  organizations: Organization[];
}

/** The members of a sign-in, registration or second-factor answer that the session reads. */
export interface AuthAnswer {
  requires2FA?: unknown;
  partialToken?: unknown;
  accessToken?: unknown;
  token?: unknown;
  refreshToken?: unknown;
  userId?: unknown;
  username?: unknown;
  roles?: unknown;
  activeOrg?: Organization | null;
  organizations?: unknown;
  user?: { id?: unknown; username?: unknown; roles?: unknown } | SessionUser;
}

export function readAccessToken(answer: AuthAnswer): string | null {
  const token = answer.accessToken ?? answer.token;
  return typeof token === 'string' && token !== '' ? token : null;
}

function textList(value: unknown): string[] | null {
  return Array.isArray(value) ? value.map(String) : null;
}

export function buildUser(answer: AuthAnswer, defaultRoles: string[]): SessionUser {
  const nested = answer.user ?? {};
  const id = answer.userId ?? nested.id;
  const username = answer.username ?? nested.username;
  return {
    id: id === undefined || id === null ? '' : String(id),
    username: typeof username === 'string' ? username : '',
    roles: textList(answer.roles) ?? textList(nested.roles) ?? defaultRoles,
    activeOrg: answer.activeOrg ?? null,
    organizations: Array.isArray(answer.organizations)
      ? (answer.organizations as Organization[])
      : [],
  };
}
