// Health probes of the local server over loopback HTTP.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "runtime/runtime.h"

namespace orvex::sidecar {

using std::chrono::milliseconds;

// One GET with a total time limit; the status code, or none on any failure (no connection,
// time-out, an address that is not a valid http address). The body is not read.
platform::Task<std::optional<unsigned>> http_get_status(std::string url, milliseconds timeout);

// "{base}/api/orvex/version" answered with 2xx.
platform::Task<bool> probe_health(const std::string& base_url, milliseconds timeout);

struct HealthTiming {
    milliseconds request_timeout{800};
    milliseconds retry_pause{200};
};

// Polls the health address until it answers 2xx or the deadline has passed (checked before
// each attempt). Logs how long it took either way.
platform::Task<bool> wait_for_health(std::string base_url, std::chrono::nanoseconds deadline,
                                     HealthTiming timing = {});

} // namespace orvex::sidecar
