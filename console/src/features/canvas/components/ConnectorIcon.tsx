import type { ReactElement } from 'react';
import {
  Bell,
  Cloud,
  Database,
  FolderOpen,
  Globe,
  LayoutDashboard,
  Mail,
  PenLine,
  Radio,
  Send,
  Webhook,
  Workflow,
} from 'lucide-react';

const ICONS: Record<string, typeof Mail> = {
  'file-folder': FolderOpen,
  email: Mail,
  webhook: Webhook,
  mqtt: Radio,
  manual: PenLine,
  postgres: Database,
  kafka: Workflow,
  s3: Cloud,
  http: Globe,
  telegram: Send,
  dashboard: LayoutDashboard,
};

export function ConnectorIcon({ kind }: { kind: string }): ReactElement {
  const Icon = ICONS[kind] ?? Bell;
  return <Icon aria-hidden="true" className="h-4 w-4 shrink-0 text-slate-300" />;
}
