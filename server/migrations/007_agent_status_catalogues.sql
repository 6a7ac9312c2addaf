-- Why an agent is in "error" (the provider it could not reach), and the catalogues the agent
-- wizard and operator form read: business domains, uploaded ML models and WASM modules.
ALTER TABLE agents ADD COLUMN status_message TEXT NOT NULL DEFAULT '';

CREATE TABLE pvsc_domains (
    key          TEXT PRIMARY KEY,
    display_name TEXT NOT NULL DEFAULT '',
    pvsc_role    TEXT NOT NULL DEFAULT 'standard',
    sub_domains  TEXT NOT NULL DEFAULT '[]',
    created_at   TEXT NOT NULL
);

CREATE TABLE ml_models (
    name          TEXT PRIMARY KEY,
    runtime       TEXT NOT NULL DEFAULT 'onnx',
    size_bytes    INTEGER NOT NULL DEFAULT 0,
    input_schema  TEXT NOT NULL DEFAULT '{}',
    output_schema TEXT NOT NULL DEFAULT '{}',
    created_at_ms INTEGER NOT NULL
);

CREATE TABLE wasm_modules (
    name          TEXT PRIMARY KEY,
    description   TEXT NOT NULL DEFAULT '',
    version       TEXT NOT NULL DEFAULT '',
    size_bytes    INTEGER NOT NULL DEFAULT 0,
    created_at_ms INTEGER NOT NULL
);
