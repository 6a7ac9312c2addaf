import { useState } from 'react';
import { useAuthStore } from '../../../../lib/session/authStore';
import type { Message } from '../../../../lib/message';
import {
  ADMIN_ERRORS,
  isSetupCompletedError,
  registrationFailure,
  validateAdmin,
} from './setupRules';

export interface AdminFields {
  username: string;
  password: string;
  confirmPassword: string;
  workspaceName: string;
}

interface Outcomes {
  onCreated: () => void;
  onAlreadyCompleted: () => void;
}

interface CreateAdmin {
  error: Message | null;
  busy: boolean;
  create: (fields: AdminFields) => Promise<void>;
}

export function useCreateAdmin({ onCreated, onAlreadyCompleted }: Outcomes): CreateAdmin {
  const register = useAuthStore((state) => state.register);
  const [error, setError] = useState<Message | null>(null);
  const [busy, setBusy] = useState(false);

  const create = async (fields: AdminFields): Promise<void> => {
    const invalid = validateAdmin(fields.username, fields.password, fields.confirmPassword);
    setError(invalid);
    if (invalid !== null) return;
    setBusy(true);
    try {
      const workspace = fields.workspaceName.trim();
      await register(fields.username.trim(), fields.password, workspace || undefined);
      if (useAuthStore.getState().token === null) setError(ADMIN_ERRORS.refused);
      else onCreated();
    } catch (failure) {
      const message = failure instanceof Error ? failure.message : String(failure);
      if (isSetupCompletedError(message)) onAlreadyCompleted();
      else setError(registrationFailure(message));
    } finally {
      setBusy(false);
    }
  };

  return { error, busy, create };
}
