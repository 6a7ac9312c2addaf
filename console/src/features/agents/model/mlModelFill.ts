import { DEFAULT_SETTINGS, type MlPredictSettings } from './streamingTypes';

// Picking an uploaded model fills the input and output fields from its schemas, unless the
// user has typed their own: a field is refilled while it still holds the default or what the
// previously picked model put there.

export interface ModelSchema {
  name: string;
  inputFields: string[];
  outputField?: string;
}

function filledBy(model: ModelSchema | undefined): { inputs?: string; output?: string } {
  if (!model) return {};
  const inputs = model.inputFields.length > 0 ? model.inputFields.join(', ') : undefined;
  return { inputs, output: model.outputField };
}

export function pickModel(
  settings: MlPredictSettings,
  models: readonly ModelSchema[],
  name: string,
): MlPredictSettings {
  const defaults = DEFAULT_SETTINGS.mlPredict;
  const before = filledBy(models.find((model) => model.name === settings.model));
  const after = filledBy(models.find((model) => model.name === name));
  const untouchedInputs = [defaults.inputFields, before.inputs].includes(settings.inputFields);
  const untouchedOutput = [defaults.outputField, before.output].includes(settings.outputField);
  return {
    ...settings,
    model: name,
    inputFields: untouchedInputs && after.inputs ? after.inputs : settings.inputFields,
    outputField: untouchedOutput && after.output ? after.output : settings.outputField,
  };
}
