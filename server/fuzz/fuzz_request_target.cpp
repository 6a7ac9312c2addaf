// Request target → decoded path and query: never faults, and a split path is always absolute.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "http/message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view target(reinterpret_cast<const char*>(data), size);
    const auto split = orvex::http::split_target(target);
    if (split && (split->path.empty() || split->path.front() != '/')) std::abort();
    (void)orvex::http::percent_decode(target, true);
    return 0;
}
