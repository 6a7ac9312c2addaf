import { useEffect, type ReactElement } from 'react';
import { useTranslation } from 'react-i18next';
import { X } from 'lucide-react';
import {
  useToastStore,
  type Toast,
  type ToastKind,
  type ToastOptions,
} from '../../shared/toast/useToastStore';

declare global {
  interface Window {
    __orvexShowToast?: (message: string, kind?: ToastKind, options?: ToastOptions) => string;
  }
}

const kindStyle: Record<ToastKind, string> = {
  info: 'border-sky-500/40 bg-slate-900 text-slate-100',
  success: 'border-emerald-500/40 bg-emerald-950 text-emerald-100',
  warning: 'border-amber-500/40 bg-amber-950 text-amber-100',
  error: 'border-rose-500/40 bg-rose-950 text-rose-100',
};

function ToastCard({ toast }: { toast: Toast }): ReactElement {
  const { t } = useTranslation();
  const dismiss = useToastStore((state) => state.dismiss);
  useEffect(() => {
    const timer = setTimeout(() => dismiss(toast.id), toast.duration);
    return () => clearTimeout(timer);
  }, [dismiss, toast.id, toast.duration]);
  return (
    <li>
      <div
        role={toast.kind === 'error' ? 'alert' : 'status'}
        className={`flex items-start gap-3 rounded-lg border px-4 py-3 text-sm shadow-lg ${kindStyle[toast.kind]}`}
      >
        <span className="flex-1">{toast.message}</span>
        {toast.action ? (
          <button
            type="button"
            onClick={() => {
              toast.action?.onClick();
              dismiss(toast.id);
            }}
            className="font-medium underline"
          >
            {toast.action.label}
          </button>
        ) : null}
        <button
          type="button"
          onClick={() => dismiss(toast.id)}
          aria-label={t('toast.dismiss', 'Dismiss notification')}
          className="opacity-70 hover:opacity-100"
        >
          <X aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
    </li>
  );
}

/** Bottom-right, newest last; also reachable from code outside the view tree. */
export function ToastArea(): ReactElement {
  const toasts = useToastStore((state) => state.toasts);
  useEffect(() => {
    window.__orvexShowToast = (message, kind, options) =>
      useToastStore.getState().show(message, kind, options);
    return () => {
      delete window.__orvexShowToast;
    };
  }, []);
  return (
    <ol
      aria-live="polite"
      className="pointer-events-none fixed right-4 bottom-4 z-50 flex w-80 flex-col gap-2 [&>li]:pointer-events-auto"
    >
      {toasts.map((toast) => (
        <ToastCard key={toast.id} toast={toast} />
      ))}
    </ol>
  );
}
