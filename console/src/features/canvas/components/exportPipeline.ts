import { saveFile } from '../../../desktop/saveFile';
import { jsonExportFileName } from '../model/fileNames';
import { buildExportFile, exportText } from '../model/pipelineFile';
import type { CanvasGraph } from '../model/types';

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
