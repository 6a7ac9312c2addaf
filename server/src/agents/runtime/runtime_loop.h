#pragma once
// Runs the agent runtime on the server's io_context: a pump as soon as an event is published, a
// tick every 200 ms (window flushes, agents stopped elsewhere), and a small worker pool for the
// HTTP calls of LLM and MCP agents so that they never block the I/O thread.
#include <boost/asio/io_context.hpp>

#include "agents/runtime/runtime.h"

namespace orvex::agents {

void spawn_agent_loop(boost::asio::io_context& io, AgentRuntime& runtime);

} // namespace orvex::agents
