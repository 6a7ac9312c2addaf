import { saveFile } from '../../desktop/saveFile';
import { jsonExportFileName } from '../../canvas/fileNames';
import { buildExportFile, exportText } from '../../canvas/pipelineFile';
import type { CanvasGraph } from '../../canvas/types';

/** Writes the export file; answers whether the user should hear it was exported. */
export async function saveExport(
  name: string,
  description: string,
  graph: CanvasGraph,
): Promise<boolean> {
  const file = buildExportFile(name, description, graph.nodes, graph.edges);
  const result = await saveFile(
    jsonExportFileName(name, new Date()),
    exportText(file),
    'application/json',
  );
  return result.kind !== 'cancelled';
}
