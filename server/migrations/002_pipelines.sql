-- Pipelines: the saved document, its lifecycle and every saved version of its graph.
CREATE TABLE pipelines (
    id                    TEXT PRIMARY KEY,
    org_id                TEXT NOT NULL,
    name                  TEXT NOT NULL,
    description           TEXT NOT NULL DEFAULT '',
    graph                 TEXT NOT NULL,                  -- {"nodes":[...],"edges":[...]}
    agent_ids             TEXT NOT NULL DEFAULT '[]',     -- JSON array
    topics                TEXT NOT NULL DEFAULT '[]',     -- JSON array
    lifecycle_state       TEXT NOT NULL DEFAULT 'draft',
    last_failure_reason   TEXT,
    pending_failure       TEXT,                           -- a deploy that will settle as failed
    deployed_version      INTEGER,
    state_changed_ms      INTEGER NOT NULL,
    last_state_changed_at TEXT NOT NULL,
    created_at            TEXT NOT NULL
);

CREATE TABLE pipeline_versions (
    pipeline_id TEXT NOT NULL REFERENCES pipelines(id) ON DELETE CASCADE,
    version     INTEGER NOT NULL,
    note        TEXT NOT NULL DEFAULT '',
    author      TEXT NOT NULL DEFAULT '',
    graph       TEXT NOT NULL,
    created_at  TEXT NOT NULL,
    PRIMARY KEY (pipeline_id, version)
);
