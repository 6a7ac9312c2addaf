import { Suspense, type ReactElement } from 'react';
import { Route, Routes } from 'react-router';
import { useAuthStore } from '../lib/session/authStore';
import { RouteFallback } from '../shared/ui/RouteFallback';
import { AppLayout } from './layout/AppLayout';
import { NotFoundPage } from './pages/NotFoundPage';
import { pageModules, type PageName } from './routing/pageModules';
import { PageSlot } from './routing/PageSlot';
import { RequireAuth } from './routing/RequireAuth';
import { DEVELOPERS_PATHS, guardedRoutes } from './routing/routeTable';

/** A page outside the layout and the guard. */
function BarePage({ page }: { page: PageName }): ReactElement {
  const Page = pageModules[page] ?? NotFoundPage;
  return (
    <Suspense fallback={<RouteFallback />}>
      <Page />
    </Suspense>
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
    <div className="min-h-screen bg-slate-950">
      <PageSlot page="DevelopersPage" />
    </div>
  );
}

export function AppRoutes(): ReactElement {
  return (
    <Routes>
      <Route path="/login" element={<BarePage page="LoginPage" />} />
      <Route path="/setup" element={<BarePage page="SetupPage" />} />
      {DEVELOPERS_PATHS.map((path) => (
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
      <Route path="*" element={<NotFoundPage />} />
    </Routes>
  );
}
