-- Canvas drafts kept per user, installed MCP plugins with their sealed configuration, and the
-- workspace's packs (active lens, history, custom packs).
CREATE TABLE pipeline_drafts (
    user_id     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    draft_key   TEXT NOT NULL,                 -- the loaded pipeline id, or "__new__"
    doc         TEXT NOT NULL,                 -- {"nodes","edges","name","description","loadedPipelineId"}
    updated_at  TEXT NOT NULL,
    PRIMARY KEY (user_id, draft_key)
);

CREATE TABLE mcp_plugins (
    plugin_id     TEXT PRIMARY KEY,
    record        TEXT NOT NULL,               -- the install record: descriptive members and tools
    config        TEXT NOT NULL DEFAULT '{}',  -- field values; secret fields sealed
    last_test_ok  INTEGER,                     -- NULL until tested
    last_error    TEXT,
    installed_at  TEXT NOT NULL
);

CREATE TABLE workspace_packs (
    org_id     TEXT NOT NULL,
    pack_id    TEXT NOT NULL,
    is_active  INTEGER NOT NULL,
    position   INTEGER NOT NULL,               -- order among the active packs
    used_ms    INTEGER NOT NULL,               -- last activation, for the history
    PRIMARY KEY (org_id, pack_id)
);

CREATE TABLE custom_packs (
    id          TEXT PRIMARY KEY,
    org_id      TEXT NOT NULL,
    doc         TEXT NOT NULL,                 -- {"name","description","industries","plugins"}
    created_at  TEXT NOT NULL
);
