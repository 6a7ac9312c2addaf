-- Topics and their events, schedules that publish to them, and the trajectories the monitor reads.
CREATE TABLE topics (
    name       TEXT PRIMARY KEY,
    created_ms INTEGER NOT NULL
);

CREATE TABLE topic_events (
    seq          INTEGER PRIMARY KEY AUTOINCREMENT,
    id           TEXT NOT NULL UNIQUE,
    topic        TEXT NOT NULL REFERENCES topics(name) ON DELETE CASCADE,
    event_key    TEXT,
    value        TEXT NOT NULL,
    timestamp_ms INTEGER NOT NULL
);
CREATE INDEX topic_events_by_topic ON topic_events(topic, timestamp_ms);

CREATE TABLE schedules (
    id          TEXT PRIMARY KEY,
    name        TEXT NOT NULL,
    pipeline_id TEXT,
    topic       TEXT NOT NULL,
    kind        TEXT NOT NULL,
    expression  TEXT NOT NULL,
    timezone    TEXT NOT NULL,
    payload     TEXT,
    status      TEXT NOT NULL DEFAULT 'active',   -- active | paused
    next_run_ms INTEGER,                          -- NULL: nothing left to run
    last_run_ms INTEGER,
    run_count   INTEGER NOT NULL DEFAULT 0,
    created_ms  INTEGER NOT NULL
);
CREATE INDEX schedules_due ON schedules(status, next_run_ms);

CREATE TABLE trajectories (
    id           TEXT PRIMARY KEY,
    pipeline_id  TEXT NOT NULL,
    event_id     TEXT NOT NULL,
    outcome      TEXT NOT NULL,
    duration_ms  INTEGER NOT NULL,
    replay_mode  TEXT,
    hops         TEXT NOT NULL,                   -- JSON array
    created_ms   INTEGER NOT NULL
);
CREATE INDEX trajectories_by_pipeline ON trajectories(pipeline_id, created_ms);
