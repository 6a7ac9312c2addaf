import { useEffect } from 'react';
import { useTranslation } from 'react-i18next';
import { matchRoutes, useLocation } from 'react-router';
import { pageModules } from './pageModules';
import {
  bareRoutes,
  developersRoute,
  guardedRoutes,
  notFoundTitle,
  type TitledRoute,
} from './routeTable';

interface TitleRoute {
  path: string;
  titled: TitledRoute;
}

const titleRoutes: TitleRoute[] = [...bareRoutes, developersRoute, ...guardedRoutes].flatMap(
  (titled) => titled.paths.map((path) => ({ path, titled })),
);

/** The title key of a path, ranked as the router ranks its routes; unknown pages are not found. */
export function titleOf(pathname: string): { titleKey: string; title: string } {
  const titled = matchRoutes(titleRoutes, pathname)?.[0]?.route.titled;
  if (titled === undefined || pageModules[titled.page] === undefined) return notFoundTitle;
  return titled;
}

/** Names the window after the page on every navigation and language change. */
export function useDocumentTitle(): void {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const { titleKey, title } = titleOf(pathname);
  const text = `${t(titleKey, title)} · ${t('brand.name', 'Orvex')}`;
  useEffect(() => {
    document.title = text;
  }, [text]);
}
