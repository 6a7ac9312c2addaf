import type { ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { Drawer } from '../../shared/ui/Drawer';
import { Sidebar } from './Sidebar';

interface Props {
  onClose: () => void;
  onOpenAbout: () => void;
}

/** The side bar as a modal drawer on narrow screens. */
export default function MobileMenu({ onClose, onOpenAbout }: Props): ReactElement {
  const { t } = useTranslation();
  return (
    <Drawer
      title={t('sidebar.menu', 'Menu')}
      side="left"
      hideTitle
      closeLabel={t('sidebar.closeMenu', 'Close menu')}
      className="md:hidden"
      onClose={onClose}
    >
      <aside className="h-full" aria-label={t('sidebar.label', 'Sidebar')}>
        <Sidebar collapsed={false} onNavigate={onClose} onOpenAbout={onOpenAbout} />
      </aside>
    </Drawer>
  );
}
