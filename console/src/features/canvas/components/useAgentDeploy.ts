import { create } from 'zustand';

/** A palette agent waiting for its deploy wizard: the engine, where it goes, what it fed from. */
export interface PendingDeploy {
  engine: string;
  /** Canvas point of the drop; null places it by the default rule. */
  point: { x: number; y: number } | null;
  /** The node it was dropped onto. */
  ontoId: string | null;
}

interface DeployState {
  pending: PendingDeploy | null;
  open: (pending: PendingDeploy) => void;
  close: () => void;
}

export const useAgentDeploy = create<DeployState>((set) => ({
  pending: null,
  open: (pending) => set({ pending }),
  close: () => set({ pending: null }),
}));
