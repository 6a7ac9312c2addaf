// A schedule's cron expression: parsed or refused with a reason, never a fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "schedules/cron.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto spec = orvex::schedules::parse_cron(text);
    if (!spec && spec.error().empty()) std::abort();
    return 0;
}
