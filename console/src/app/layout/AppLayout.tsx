import { lazy, Suspense, useState, type ReactElement, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Outlet } from 'react-router';
import { Menu } from 'lucide-react';
import { useOnboarding } from '../../features/onboarding/hooks/useOnboarding';
import { EarlyAccessBanner } from './EarlyAccessBanner';
import { ServerUpdateBanner } from './ServerUpdateBanner';
import { Sidebar } from './Sidebar';
import { MAIN_CONTENT_ID, SkipLink } from './SkipLink';
import { ToastArea } from './ToastArea';
import {
  useLayoutLanguage,
  useLiveChannel,
  useOnboardingMarks,
  useTokenRefreshSchedule,
} from './useLayoutEffects';
import { useSidebarCollapsed } from './useSidebarCollapsed';

// Opened on demand only, so they and the dialog primitive stay out of the entry module.
const AboutModal = lazy(() => import('./about/AboutModal'));
const MobileMenu = lazy(() => import('./MobileMenu'));
const WelcomeModal = lazy(async () => ({
  default: (await import('../../features/onboarding/components/WelcomeModal')).WelcomeModal,
}));

function NarrowHeader({ onOpenMenu }: { onOpenMenu: () => void }): ReactElement {
  const { t } = useTranslation();
  return (
    <header className="flex items-center gap-2 border-b border-slate-800 bg-slate-900 px-3 py-2 md:hidden">
      <img src="/kestravane-logo-icon.png" alt="" className="h-7 w-7" />
      <span className="flex-1 font-semibold text-white">{t('brand.name', 'Orvex')}</span>
      <button
        type="button"
        onClick={onOpenMenu}
        aria-label={t('sidebar.openMenu', 'Open menu')}
        className="rounded-md p-1.5 text-slate-300 hover:bg-slate-800"
      >
        <Menu aria-hidden="true" className="h-5 w-5" />
      </button>
    </header>
  );
}

/** The frame around every signed-in page: side bar, banners, toasts and the live channel. */
export function AppLayout({ children }: { children?: ReactNode }): ReactElement {
  const { t } = useTranslation();
  const [collapsed, toggleCollapsed] = useSidebarCollapsed();
  const [menuOpen, setMenuOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const { isFirstLaunch } = useOnboarding();
  useLiveChannel();
  useTokenRefreshSchedule();
  useLayoutLanguage();
  useOnboardingMarks();
  const openAbout = (): void => {
    setMenuOpen(false);
    setAboutOpen(true);
  };
  return (
    <div className="flex h-full min-h-screen bg-slate-950 text-slate-100">
      <SkipLink />
      <aside className="hidden md:block" aria-label={t('sidebar.label', 'Sidebar')}>
        <Sidebar
          collapsed={collapsed}
          onToggleCollapsed={toggleCollapsed}
          onNavigate={() => undefined}
          onOpenAbout={openAbout}
        />
      </aside>
      {menuOpen ? (
        <Suspense fallback={null}>
          <MobileMenu onClose={() => setMenuOpen(false)} onOpenAbout={openAbout} />
        </Suspense>
      ) : null}
      <div className="flex min-w-0 flex-1 flex-col">
        <NarrowHeader onOpenMenu={() => setMenuOpen(true)} />
        <EarlyAccessBanner />
        <ServerUpdateBanner />
        <main
          id={MAIN_CONTENT_ID}
          tabIndex={-1}
          className="min-w-0 flex-1 overflow-y-auto focus:outline-none"
        >
          {children ?? <Outlet />}
        </main>
      </div>
      <ToastArea />
      {isFirstLaunch ? (
        <Suspense fallback={null}>
          <WelcomeModal />
        </Suspense>
      ) : null}
      {aboutOpen ? (
        <Suspense fallback={null}>
          <AboutModal onClose={() => setAboutOpen(false)} />
        </Suspense>
      ) : null}
    </div>
  );
}
