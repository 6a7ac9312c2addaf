import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { apiPost, apiUrl, buildHeaders } from '../http/client';
import { ApiError } from '../http/errors';
import { setRefresher } from '../http/tokenRefresh';
import { AUTH_STORAGE_KEY, readStoredSession, type StoredSession } from './storedSession';
import { afterRefusal, decideRefresh } from './refreshDecision';
import { withRefreshLock } from './refreshLock';
import { safeStorage } from '../storage';
import {
  buildUser,
  readAccessToken,
  type AuthAnswer,
  type Organization,
  type SessionUser,
} from './sessionUser';

export type { Organization, SessionUser } from './sessionUser';

interface AuthState {
  token: string | null;
  refresh: string | null;
  user: SessionUser | null;
  requires2FA: boolean;
  partialToken: string | null;
  pendingUserId: string | null;
  pendingUsername: string | null;
  login: (username: string, password: string) => Promise<boolean>;
  verify2FA: (code: string) => Promise<boolean>;
  cancel2FA: () => void;
  register: (username: string, password: string, organizationName?: string) => Promise<void>;
  refreshToken: () => Promise<void>;
  switchOrg: (orgId: string) => Promise<boolean>;
  logout: () => void;
}

const noSecondFactor = {
  requires2FA: false,
  partialToken: null,
  pendingUserId: null,
  pendingUsername: null,
};

const signedOut = { token: null, refresh: null, user: null };

function adopted(stored: StoredSession): StoredSession {
  return { token: stored.token, refresh: stored.refresh, user: stored.user };
}

/** The server said no (as opposed to could not be asked): the refresh token is spent. */
function isRefusal(error: unknown): boolean {
  return (
    error instanceof ApiError && error.status >= 400 && error.status < 500 && error.status !== 408
  );
}

type SetSession = (
  next: Partial<StoredSession> | ((state: StoredSession) => Partial<StoredSession>),
) => void;

/**
 * Renews with `refresh`. A refusal ends the sign-in only while the stored session still holds
 * the token that failed; a server that cannot be reached leaves the session as it is.
 */
async function renew(refresh: string, set: SetSession): Promise<void> {
  let answer: AuthAnswer & { user?: SessionUser };
  try {
    answer = await apiPost<AuthAnswer & { user?: SessionUser }>('/auth/refresh', {
      refreshToken: refresh,
    });
  } catch (error) {
    if (!isRefusal(error)) throw error;
    const stored = readStoredSession();
    set(afterRefusal(refresh, stored) === 'adopt' && stored !== null ? adopted(stored) : signedOut);
    return;
  }
  const token = answer.accessToken;
  if (typeof token !== 'string' || token === '') {
    set(signedOut);
    return;
  }
  set((state) => ({
    token,
    refresh: typeof answer.refreshToken === 'string' ? answer.refreshToken : refresh,
    user: answer.user ?? state.user,
  }));
}

/**
 * Tells the server the sign-in is over, so its refresh token can no longer renew it. Sent with
 * plain fetch and never awaited: signing out does not wait for the server, and a 401 here must
 * not start a token renewal.
 */
function endServerSession(refreshToken: string): void {
  try {
    fetch(apiUrl('/auth/logout'), {
      method: 'POST',
      headers: buildHeaders(null),
      body: JSON.stringify({ refreshToken }),
      keepalive: true,
    }).catch(() => undefined);
  } catch {
    // Signing out never fails because the server cannot be told.
  }
}

export const useAuthStore = create<AuthState>()(
  persist(
    (set, get) => ({
      ...signedOut,
      ...noSecondFactor,

      login: async (username, password) => {
        try {
          const answer = await apiPost<AuthAnswer>('/auth/login', { username, password });
          if (answer.requires2FA) {
            set({
              requires2FA: true,
              partialToken: typeof answer.partialToken === 'string' ? answer.partialToken : null,
              pendingUserId: answer.userId !== undefined ? String(answer.userId) : null,
              pendingUsername: username,
            });
            return true;
          }
          const token = readAccessToken(answer);
          if (token === null) return false;
          const refresh = typeof answer.refreshToken === 'string' ? answer.refreshToken : null;
          set({ token, refresh, user: buildUser(answer, ['MEMBER']), ...noSecondFactor });
          return true;
        } catch {
          return false;
        }
      },

      verify2FA: async (code) => {
        try {
          const answer = await apiPost<AuthAnswer>('/auth/2fa/validate', {
            partialToken: get().partialToken,
            code,
          });
          if (typeof answer.accessToken !== 'string' || answer.accessToken === '') return false;
          const refresh = typeof answer.refreshToken === 'string' ? answer.refreshToken : null;
          set({
            token: answer.accessToken,
            refresh,
            user: buildUser(answer, ['MEMBER']),
            ...noSecondFactor,
          });
          return true;
        } catch {
          return false;
        }
      },

      cancel2FA: () => set(noSecondFactor),

      register: async (username, password, organizationName) => {
        const body: Record<string, string> = { username, password };
        if (organizationName) body.organizationName = organizationName;
        const answer = await apiPost<AuthAnswer>('/auth/register', body);
        const token = readAccessToken(answer);
        if (token === null) {
          if (!(await get().login(username, password)))
            throw new Error('Sign-in after registration failed');
          return;
        }
        const user = buildUser(answer, ['ADMIN']);
        user.organizations = user.activeOrg ? [user.activeOrg] : [];
        const refresh = typeof answer.refreshToken === 'string' ? answer.refreshToken : null;
        set({ token, refresh, user, ...noSecondFactor });
      },

      // One tab renews at a time; the others adopt what it stored (see refreshDecision).
      refreshToken: () =>
        withRefreshLock(async () => {
          const stored = readStoredSession();
          const step = decideRefresh(get(), stored, Date.now());
          if (step.kind === 'adopt' && stored !== null) set(adopted(stored));
          else if (step.kind === 'renew') await renew(step.refresh, set);
          else set(signedOut);
        }),

      switchOrg: async (orgId) => {
        try {
          const answer = await apiPost<{ accessToken?: unknown; activeOrg?: Organization }>(
            '/auth/switch-org',
            { orgId },
          );
          const { accessToken, activeOrg } = answer;
          if (typeof accessToken !== 'string' || !activeOrg) return false;
          set((state) => ({
            token: accessToken,
            user: state.user ? { ...state.user, activeOrg } : state.user,
          }));
          return true;
        } catch {
          return false;
        }
      },

      logout: () => {
        const { refresh } = get();
        if (refresh !== null) endServerSession(refresh);
        set({ ...signedOut, ...noSecondFactor });
      },
    }),
    {
      name: AUTH_STORAGE_KEY,
      storage: createJSONStorage(() => safeStorage),
      partialize: (state) => ({ token: state.token, refresh: state.refresh, user: state.user }),
    },
  ),
);

setRefresher(() => useAuthStore.getState().refreshToken());

/** Another tab renewed, signed in or signed out: this tab takes the stored session as it is. */
function adoptOtherTab(event: StorageEvent): void {
  if (event.key !== null && event.key !== AUTH_STORAGE_KEY) return;
  const stored = readStoredSession();
  const { token, refresh } = useAuthStore.getState();
  if ((stored?.token ?? null) === token && (stored?.refresh ?? null) === refresh) return;
  useAuthStore.setState(stored === null ? signedOut : adopted(stored));
}

if (typeof window !== 'undefined') window.addEventListener('storage', adoptOtherTab);
