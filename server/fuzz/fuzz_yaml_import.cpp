// An uploaded pipeline file: read or refused with a reason, never a fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pipelines/pipeline_yaml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = orvex::yaml::import_pipeline(text);
    if (!doc && doc.error().empty()) std::abort();
    return 0;
}
