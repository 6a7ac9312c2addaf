import { Suspense, type ReactElement } from 'react';
import { useLocation } from 'react-router';
import { ErrorBoundary } from '../../shared/ui/ErrorBoundary';
import { RouteFallback } from '../../shared/ui/RouteFallback';
import { NotFoundPage } from '../pages/NotFoundPage';
import { pageModules, type PageName } from './pageModules';

/** One page inside the layout: its own error boundary and a spinner while its module loads. */
export function PageSlot({ page }: { page: PageName }): ReactElement {
  const { pathname } = useLocation();
  const Page = pageModules[page] ?? NotFoundPage;
  return (
    <ErrorBoundary key={pathname}>
      <Suspense fallback={<RouteFallback />}>
        <Page />
      </Suspense>
    </ErrorBoundary>
  );
}
