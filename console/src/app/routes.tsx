import { Suspense, type ReactElement, type ReactNode } from 'react';
import { Route, Routes } from 'react-router';
import { useAuthStore } from '../lib/session/authStore';
import { RouteFallback } from '../shared/ui/RouteFallback';
import { AppLayout } from './layout/AppLayout';
import { MAIN_CONTENT_ID } from './layout/SkipLink';
import { NotFoundPage } from './pages/NotFoundPage';
import { pageModules, type PageName } from './routing/pageModules';
import { PageSlot } from './routing/PageSlot';
import { RequireAuth } from './routing/RequireAuth';
import { bareRoutes, developersRoute, guardedRoutes } from './routing/routeTable';
import { useDocumentTitle } from './routing/useDocumentTitle';

/** The one main landmark of a page shown without the layout. */
function BareMain({
  children,
  className,
}: {
  children: ReactNode;
  className?: string;
}): ReactElement {
  return (
    <main id={MAIN_CONTENT_ID} tabIndex={-1} className={`focus:outline-none ${className ?? ''}`}>
      {children}
    </main>
  );
}

/** A page outside the layout and the guard. */
function BarePage({ page }: { page: PageName }): ReactElement {
  const Page = pageModules[page] ?? NotFoundPage;
  return (
    <BareMain>
      <Suspense fallback={<RouteFallback />}>
        <Page />
      </Suspense>
    </BareMain>
  );
}

/** The developer hub is public: inside the layout when signed in, on a bare background otherwise. */
function DevelopersRoute(): ReactElement {
  const signedIn = useAuthStore((state) => state.token !== null && state.user !== null);
  if (signedIn) {
    return (
      <AppLayout>
        <PageSlot page="DevelopersPage" />
      </AppLayout>
    );
  }
  return (
    <BareMain className="min-h-screen bg-slate-950">
      <PageSlot page="DevelopersPage" />
    </BareMain>
  );
}

export function AppRoutes(): ReactElement {
  useDocumentTitle();
  return (
    <Routes>
      {bareRoutes.flatMap((row) =>
        row.paths.map((path) => (
          <Route key={path} path={path} element={<BarePage page={row.page} />} />
        )),
      )}
      {developersRoute.paths.map((path) => (
        <Route key={path} path={path} element={<DevelopersRoute />} />
      ))}
      <Route element={<RequireAuth />}>
        <Route element={<AppLayout />}>
          {guardedRoutes.flatMap((row) =>
            row.paths.map((path) => (
              <Route
                key={path}
                path={path}
                element={
                  row.admin ? (
                    <RequireAuth admin>
                      <PageSlot page={row.page} />
                    </RequireAuth>
                  ) : (
                    <PageSlot page={row.page} />
                  )
                }
              />
            )),
          )}
        </Route>
      </Route>
      <Route
        path="*"
        element={
          <BareMain>
            <NotFoundPage />
          </BareMain>
        }
      />
    </Routes>
  );
}
