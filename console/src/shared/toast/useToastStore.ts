import { create } from 'zustand';

export type ToastKind = 'info' | 'success' | 'warning' | 'error';

export interface ToastAction {
  label: string;
  onClick: () => void;
}

export interface ToastOptions {
  action?: ToastAction;
  duration?: number;
}

export interface Toast {
  id: string;
  message: string;
  kind: ToastKind;
  action?: ToastAction;
  duration: number;
}

interface ToastState {
  toasts: Toast[];
  show: (message: string, kind?: ToastKind, options?: ToastOptions) => string;
  dismiss: (id: string) => void;
}

let counter = 0;

export const useToastStore = create<ToastState>()((set) => ({
  toasts: [],
  show: (message, kind = 'info', options = {}) => {
    counter += 1;
    const id = `toast-${counter}-${Date.now()}`;
    const duration = options.duration ?? (options.action ? 9000 : 4000);
    const toast: Toast = {
      id,
      message,
      kind,
      duration,
      ...(options.action ? { action: options.action } : {}),
    };
    set((state) => ({ toasts: [...state.toasts, toast] }));
    return id;
  },
  dismiss: (id) => set((state) => ({ toasts: state.toasts.filter((toast) => toast.id !== id) })),
}));

export function showToast(
  message: string,
  kind: ToastKind = 'info',
  options?: ToastOptions,
): string {
  return useToastStore.getState().show(message, kind, options);
}
