// What the desktop:// handler does per request, in process: lookup in the embedded table,
// Brotli decompression, MIME type and, for HTML, the content-security-policy with fresh nonces.
// The floor is a plain copy of the same decompressed bytes.
#include <cstring>
#include <string>

#include <benchmark/benchmark.h>

#include "bundle/asset.h"
#include "bundle/table.h"
#include "config/app_config.h"

namespace {

using orvex::bundle::embedded_console;

// The largest JavaScript module of the console, by decompressed size.
std::string largest_module_path() {
    // Decompresses every .js entry to compare sizes, and skips any that fail to decode. The strict
    // comparison keeps the first of equal-sized modules in table order. An empty result means no
    // .js entry decoded, and main then leaves out the module benchmarks.
    std::string best;
    std::size_t best_size = 0;
    for (const auto& entry : embedded_console().entries) {
        if (!entry.key.ends_with(".js")) continue;
        const auto bytes = orvex::bundle::brotli_decompress(entry.brotli);
        if (bytes && bytes->size() > best_size) {
            best_size = bytes->size();
            best = std::string(entry.key);
        }
    }
    return best;
}

void serve(benchmark::State& state, const std::string& path) {
    // The policy is read once, outside the timed loop. Each iteration times the whole get_asset
    // path, including fresh nonces for HTML.
    const std::string_view policy = orvex::config::app_config().csp;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto asset = orvex::bundle::get_asset(embedded_console(), path, policy);
        if (!asset) {
            // The library requires the function to leave the loop right after SkipWithError, hence
            // the return.
            state.SkipWithError(asset.error().c_str());
            return;
        }
        bytes = asset->bytes.size();
        benchmark::DoNotOptimize(asset->bytes.data());
    }
    // `bytes` holds the last iteration's size. For example, 1000 iterations of a 50000-byte page
    // report 50000000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(path);
}

void copy(benchmark::State& state, const std::string& path) {
    // An empty policy skips the CSP step, and decompression happens once here, so the loop below
    // times only the copy.
    const auto asset = orvex::bundle::get_asset(embedded_console(), path, "");
    if (!asset) {
        state.SkipWithError(asset.error().c_str());
        return;
    }
    // Allocated once so that no allocation is timed.
    std::string out(asset->bytes.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), asset->bytes.data(), asset->bytes.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the copied memory count as observed, so the memcpy cannot be dropped as a dead
        // store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * asset->bytes.size()));
    state.counters["bytes"] = static_cast<double>(asset->bytes.size());
    state.SetLabel(path);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string module = largest_module_path();
    benchmark::RegisterBenchmark("serve/index", serve, std::string("/index.html"));
    benchmark::RegisterBenchmark("memcpy/index", copy, std::string("/index.html"));
    // Empty only when largest_module_path found no decodable .js entry.
    if (!module.empty()) {
        benchmark::RegisterBenchmark("serve/largest_module", serve, module);
        benchmark::RegisterBenchmark("memcpy/largest_module", copy, module);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
