-- Templates saved by users: from the canvas or from a stored pipeline. The id is the name the
-- user gave, as the canvas addresses templates by it.
CREATE TABLE templates (
    id          TEXT PRIMARY KEY,
    org_id      TEXT NOT NULL,
    name        TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    category    TEXT NOT NULL DEFAULT 'Custom',
    nodes       TEXT NOT NULL,                  -- [{"type","label","config"}], secrets left out
    test_cases  TEXT NOT NULL DEFAULT '[]',
    created_by  TEXT NOT NULL DEFAULT '',
    created_at  TEXT NOT NULL
);
