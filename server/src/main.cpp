// kestravane-orvex-native: the stand-in local server the desktop shell starts.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sodium.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/app.h"
#include "build_info.h"
#include "cli/options.h"
#include "net/server.h"

namespace {

// /proc/self/exe gives the real binary even when started through PATH or a symlink. The argv0
// fallback is made absolute against the current directory, so it is right only when argv0 held a
// path. If both fail, the result is empty.
std::filesystem::path exe_dir(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

void init_logging() {
    auto logger = spdlog::stderr_color_mt("orvex-native");
    spdlog::set_default_logger(logger);
    spdlog::set_level(spdlog::level::info);
    // The variable overrides the info level; a name spdlog does not recognise is not rejected
    // here.
    if (const char* level = std::getenv("ORVEX_NATIVE_LOG")) {
        spdlog::set_level(spdlog::level::from_str(level));
    }
}

// Each connection holds a descriptor, and the default soft limit (often 1024) is far below what
// the hard limit allows.
void raise_descriptor_limit() {
    rlimit lim{};
    // Does nothing when the limits cannot be read or the soft limit already equals the hard one; a
    // failed raise only logs a warning.
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0 || lim.rlim_cur >= lim.rlim_max) return;
    lim.rlim_cur = lim.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &lim) != 0) spdlog::warn("could not raise the open file limit");
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Exit codes: 2 for bad arguments, 0 for help or version, 1 for any startup or server failure.
    auto opts = orvex::cli::parse(args);
    if (!opts) {
        std::fprintf(stderr, "kestravane-orvex-native: %s\n%s", opts.error().c_str(),
                     orvex::cli::usage().c_str());
        return 2;
    }
    if (opts->show_help) {
        std::fputs(orvex::cli::usage().c_str(), stdout);
        return 0;
    }
    if (opts->show_version) {
        std::printf("kestravane-orvex-native %s\n", orvex::build::version);
        return 0;
    }
    // A negative result means failure; 1, meaning already initialised, passes.
    if (sodium_init() < 0) {
        std::fputs("kestravane-orvex-native: libsodium failed to initialise\n", stderr);
        return 1;
    }
    init_logging();
    raise_descriptor_limit();
    auto app = orvex::App::create(*opts, exe_dir(argv[0]));
    if (!app) {
        spdlog::error("cannot start: {}", app.error());
        return 1;
    }
    // The callback gets the bound port. The plain stdout line is flushed at once so a process
    // reading the pipe sees it without waiting for a full buffer.
    auto ran = orvex::net::run_server(**app, [](std::uint16_t port) {
        spdlog::info("listening on 127.0.0.1:{}", port);
        // Tests started with --port 0 read the chosen port from here.
        std::printf("listening on 127.0.0.1:%u\n", static_cast<unsigned>(port));
        std::fflush(stdout);
    });
    if (!ran) {
        spdlog::error("{}", ran.error());
        return 1;
    }
    return 0;
}
