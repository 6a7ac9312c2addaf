// A request body read as the routes read it, then written as a pipeline file and imported again
// (both walk the value recursively): nothing the body reader accepts may fault on the way.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pipelines/pipeline_yaml.h"
#include "util/json_body.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    auto doc = orvex::parse_json_object(body);
    if (!doc) return 0;
    if (!doc->is_object()) std::abort();
    (void)doc->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto text = orvex::yaml::to_yaml(*doc);
    (void)orvex::yaml::from_yaml(text);
    (void)orvex::yaml::import_pipeline(text);
    return 0;
}
