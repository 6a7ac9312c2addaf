-- Every configuration an agent has had, numbered per agent; config is the agent snapshot
-- (name, description, engine, inputTopic, outputTopic, config) as JSON text.
CREATE TABLE agent_revisions (
    agent_id   TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
    revision   INTEGER NOT NULL,
    note       TEXT NOT NULL,
    config     TEXT NOT NULL,
    created_ms INTEGER NOT NULL,
    PRIMARY KEY (agent_id, revision)
);

-- Who did what to which resource ("agent:{id}", ...); kept after the resource is gone.
CREATE TABLE audit_log (
    seq        INTEGER PRIMARY KEY AUTOINCREMENT,
    id         TEXT NOT NULL UNIQUE,
    action     TEXT NOT NULL,
    resource   TEXT NOT NULL,
    user_id    TEXT NOT NULL,
    username   TEXT NOT NULL,
    success    INTEGER NOT NULL,
    detail     TEXT NOT NULL,
    created_ms INTEGER NOT NULL
);
CREATE INDEX audit_log_by_resource ON audit_log(resource, seq);
