-- Accounts, organisations and sign-in sessions.
CREATE TABLE users (
    id            TEXT PRIMARY KEY,
    username      TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    roles         TEXT NOT NULL,              -- JSON array of role names
    active_org_id TEXT,
    totp_secret   TEXT,                       -- sealed, base32 inside
    totp_enabled  INTEGER NOT NULL DEFAULT 0,
    created_at    TEXT NOT NULL
);

CREATE TABLE organizations (
    id            TEXT PRIMARY KEY,
    name          TEXT NOT NULL,
    slug          TEXT NOT NULL,
    parent_org_id TEXT REFERENCES organizations(id),
    created_at    TEXT NOT NULL
);

CREATE TABLE memberships (
    user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    org_id  TEXT NOT NULL REFERENCES organizations(id) ON DELETE CASCADE,
    role    TEXT NOT NULL,
    PRIMARY KEY (user_id, org_id)
);

-- Refresh tokens are stored as SHA-256 hashes; a family shares one sign-in.
CREATE TABLE refresh_tokens (
    token_hash TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    family_id  TEXT NOT NULL,
    org_id     TEXT,
    expires_at INTEGER NOT NULL,
    used       INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE INDEX refresh_tokens_family ON refresh_tokens(family_id);

-- One JSON document per settings section; secrets inside are sealed.
CREATE TABLE settings (
    section TEXT PRIMARY KEY,
    doc     TEXT NOT NULL
);

CREATE TABLE agents (
    id           TEXT PRIMARY KEY,
    org_id       TEXT,
    name         TEXT NOT NULL,
    description  TEXT NOT NULL DEFAULT '',
    status       TEXT NOT NULL DEFAULT 'stopped',
    engine_type  TEXT NOT NULL DEFAULT 'rule-based',
    input_topic  TEXT NOT NULL DEFAULT '',
    output_topic TEXT NOT NULL DEFAULT '',
    config       TEXT NOT NULL DEFAULT '{}',
    system       INTEGER NOT NULL DEFAULT 0,
    created_at   TEXT NOT NULL,
    last_active  TEXT
);

-- The activity feed of the dashboard.
CREATE TABLE activity (
    id         TEXT PRIMARY KEY,
    agent_id   TEXT,
    agent_name TEXT NOT NULL DEFAULT '',
    message    TEXT NOT NULL,
    type       TEXT NOT NULL,
    created_ms INTEGER NOT NULL
);
CREATE INDEX activity_created ON activity(created_ms);

CREATE TABLE approvals (
    id           TEXT PRIMARY KEY,
    status       TEXT NOT NULL DEFAULT 'pending',
    notes        TEXT,
    requested_at TEXT NOT NULL,
    resolved_at  TEXT,
    channel      TEXT,
    contact      TEXT,
    decided_by   TEXT,
    feedback     TEXT,
    draft_json   TEXT
);
CREATE INDEX approvals_status ON approvals(status, requested_at);
