import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { useLocation } from 'react-router';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useAuthStore } from '../../lib/session/authStore';
import { fetchServerLanguage, serverKeys } from '../api/serverInfo';
import { startLiveStream, stopLiveStream, subscribeLiveEvents } from '../../lib/live/liveChannel';
import { cancelScheduledRefresh, scheduleTokenRefresh } from '../../lib/http/tokenRefresh';
import { chooseLanguage, LOCALE_STORAGE_KEY } from '../../lib/language';
import { completeOnboardingTask } from '../../features/onboarding/model/onboarding';
import { readStorage } from '../../lib/storage';
import { dispatchLiveEvent } from '../liveDispatch';

/** The live channel runs while the layout is mounted and feeds the query cache and the chat store. */
export function useLiveChannel(): void {
  const client = useQueryClient();
  useEffect(() => {
    const unsubscribe = subscribeLiveEvents((event) => dispatchLiveEvent(event, client));
    startLiveStream();
    return () => {
      unsubscribe();
      stopLiveStream();
    };
  }, [client]);
}

/** Renews the access token a minute before it expires, rescheduled on every new token. */
export function useTokenRefreshSchedule(): void {
  const token = useAuthStore((state) => state.token);
  useEffect(() => {
    if (token === null) cancelScheduledRefresh();
    else scheduleTokenRefresh(token);
  }, [token]);
}

/** Stored choice first, then the server's setting, then the browser. */
export function useLayoutLanguage(): void {
  const { i18n } = useTranslation();
  const { data: serverLanguage, isFetched } = useQuery({
    queryKey: serverKeys.settings(),
    queryFn: ({ signal }) => fetchServerLanguage(signal),
  });
  useEffect(() => {
    if (!isFetched) return;
    const wanted = chooseLanguage(
      readStorage(LOCALE_STORAGE_KEY),
      serverLanguage ?? null,
      navigator.language,
    );
    if (wanted !== i18n.language) void i18n.changeLanguage(wanted);
  }, [i18n, isFetched, serverLanguage]);
}

export function useOnboardingMarks(): void {
  const { pathname } = useLocation();
  useEffect(() => {
    if (pathname.startsWith('/pipelines/templates')) completeOnboardingTask('visited.templates');
    else if (pathname.startsWith('/help')) completeOnboardingTask('visited.userGuide');
    else if (pathname.startsWith('/settings')) completeOnboardingTask('visited.settings');
  }, [pathname]);
}
