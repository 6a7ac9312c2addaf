-- Which agent each agent box of a pipeline's drawing stands for, so that a renamed box keeps its
-- agent and a removed box lets go of it: {"<node id>": {"agentId": "...", "created": true}}, where
-- `created` marks an agent that a deploy made for the box.
ALTER TABLE pipelines ADD COLUMN agent_bindings TEXT NOT NULL DEFAULT '{}';
