-- Where each agent stands in its input topic, and the state its engine keeps between events.
-- last_seq is the topic_events.seq of the last event the agent has fully processed.
CREATE TABLE agent_offsets (
    agent_id   TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
    topic      TEXT NOT NULL,
    last_seq   INTEGER NOT NULL,
    updated_ms INTEGER NOT NULL,
    PRIMARY KEY (agent_id, topic)
);

-- Key/value state of a running agent: scope 'rule' holds what set_state actions wrote, scope
-- 'window' one row per key with that key's open windows, and scope 'watermark' the latest time a
-- streaming agent has seen (key '') and whether its events carry their own time (key 'eventTime').
CREATE TABLE agent_state (
    agent_id   TEXT NOT NULL REFERENCES agents(id) ON DELETE CASCADE,
    scope      TEXT NOT NULL,
    key        TEXT NOT NULL,
    value_json TEXT NOT NULL,
    updated_ms INTEGER NOT NULL,
    PRIMARY KEY (agent_id, scope, key)
);
