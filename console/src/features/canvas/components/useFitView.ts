import { useReactFlow } from '@xyflow/react';
import { useEffect, useRef } from 'react';
import { useCanvasStore } from './useCanvasStore';

const FIT = { padding: 0.25, duration: 300, minZoom: 0.1, maxZoom: 1.5 };

/** Fits the view when the first nodes appear, and again (briefly) whenever the area resizes. */
export function useFitView(nodeCount: number): React.RefObject<HTMLDivElement | null> {
  const flow = useReactFlow();
  const ref = useRef<HTMLDivElement>(null);
  const fitted = useRef(false);
  useEffect(() => {
    if (nodeCount === 0) {
      fitted.current = false;
      return undefined;
    }
    if (fitted.current) return undefined;
    fitted.current = true;
    const timer = setTimeout(() => void flow.fitView(FIT), 50);
    return () => clearTimeout(timer);
  }, [nodeCount, flow]);
  // A template draft opening or closing changes the whole drawing: fit once it has rendered.
  const draftId = useCanvasStore((s) => s.templateDraft?.id ?? null);
  const seenDraft = useRef(draftId);
  useEffect(() => {
    if (seenDraft.current === draftId) return undefined;
    seenDraft.current = draftId;
    const timer = setTimeout(() => void flow.fitView(FIT), 220);
    return () => clearTimeout(timer);
  }, [draftId, flow]);
  useEffect(() => {
    const el = ref.current;
    if (!el || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(() => {
      if (fitted.current) void flow.fitView({ ...FIT, duration: 200 });
    });
    observer.observe(el);
    return () => observer.disconnect();
  }, [flow]);
  return ref;
}
