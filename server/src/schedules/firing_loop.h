#pragma once
// Runs Firing::tick on the server's io_context: at the earliest pending run, and at least
// twice a second so that schedules created meanwhile are picked up.
#include <boost/asio/io_context.hpp>

#include "schedules/firing.h"

namespace orvex::schedules {

void spawn_firing_loop(boost::asio::io_context& io, Firing& firing);

} // namespace orvex::schedules
