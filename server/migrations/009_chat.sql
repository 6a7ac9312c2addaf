-- Agent chat: conversations per user, their messages, actions waiting for an answer, uploads.
CREATE TABLE chat_sessions (
    id         TEXT PRIMARY KEY,
    user_id    TEXT NOT NULL,
    agent_id   TEXT NOT NULL DEFAULT '',
    title      TEXT NOT NULL DEFAULT '',
    created_ms INTEGER NOT NULL,
    updated_ms INTEGER NOT NULL,
    -- Raised on every change, so the order holds when changes share a millisecond.
    touched    INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX chat_sessions_user ON chat_sessions(user_id, touched);

CREATE TABLE chat_messages (
    seq            INTEGER PRIMARY KEY AUTOINCREMENT,
    id             TEXT NOT NULL UNIQUE,
    session_id     TEXT NOT NULL REFERENCES chat_sessions(id) ON DELETE CASCADE,
    role           TEXT NOT NULL,
    content        TEXT NOT NULL,
    attachments    TEXT NOT NULL DEFAULT '[]',
    tool_calls     TEXT NOT NULL DEFAULT '[]',
    pending_action TEXT,
    feedback       TEXT,
    is_error       INTEGER NOT NULL DEFAULT 0,
    created_ms     INTEGER NOT NULL
);
CREATE INDEX chat_messages_session ON chat_messages(session_id, seq);

CREATE TABLE chat_actions (
    id         TEXT PRIMARY KEY,
    session_id TEXT NOT NULL,
    user_id    TEXT NOT NULL,
    org_id     TEXT NOT NULL DEFAULT '',
    tool       TEXT NOT NULL,
    args       TEXT NOT NULL,
    status     TEXT NOT NULL DEFAULT 'pending',
    created_ms INTEGER NOT NULL
);

CREATE TABLE uploads (
    id          TEXT PRIMARY KEY,
    user_id     TEXT NOT NULL,
    filename    TEXT NOT NULL,
    source_type TEXT NOT NULL,
    size_bytes  INTEGER NOT NULL,
    stored_name TEXT NOT NULL,
    text        TEXT,
    created_ms  INTEGER NOT NULL
);
