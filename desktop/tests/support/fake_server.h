// A temporary resource directory whose server is the controllable fake server, and a
// temporary data directory; both removed at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvex::testing {

// Lays out a temporary root with app/binaries and data; the fake server script is copied to the
// path where the app looks for its native server, and fake-mode.json is written beside it from
// mode_json.
class FakeInstall {
public:
    explicit FakeInstall(const std::string& mode_json = R"({"health":"ok"})",
                         bool with_server = true) {
        // mkdtemp replaces the XXXXXX in place, so the template has to be a writable array rather
        // than a string literal.
        char tmpl[] = "/tmp/orvex-test-XXXXXX";
        root_ = ::mkdtemp(tmpl);
        std::filesystem::create_directories(root_ / "app" / "binaries");
        std::filesystem::create_directories(root_ / "data");
        // With with_server false, binaries/ stays empty, so server_path() names a file that does
        // not exist.
        if (with_server) {
            std::filesystem::copy_file(std::filesystem::path(ORVEX_TEST_SOURCE_DIR) /
                                           "desktop/tests/fixtures/fake_server.py",
                                       server_path());
            std::ofstream(root_ / "app" / "binaries" / "fake-mode.json") << mode_json;
        }
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~FakeInstall() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    std::filesystem::path resource_dir() const { return root_ / "app"; }
    std::filesystem::path data_dir() const { return root_ / "data"; }
    std::filesystem::path server_path() const {
        return root_ / "app" / "binaries" / "kestravane-orvex-native";
    }
    // The default ofstream mode truncates, so each call replaces the whole mode file rather than
    // appending to it.
    void set_mode(const std::string& mode_json) const {
        std::ofstream(root_ / "app" / "binaries" / "fake-mode.json") << mode_json;
    }
    void remove_server() const { std::filesystem::remove(server_path()); }
    // One entry per start of the fake server: {"args":[...], "cwd": "...", "pid": n}
    std::vector<nlohmann::json> launches() const {
        // A missing launches file yields an empty vector because the stream fails at once. parse
        // with exceptions off returns a discarded value for a bad line, and that line is skipped.
        std::vector<nlohmann::json> out;
        std::ifstream in(data_dir() / "fake-server-launches.jsonl");
        for (std::string line; std::getline(in, line);)
            if (auto j = nlohmann::json::parse(line, nullptr, false); !j.is_discarded())
                out.push_back(j);
        return out;
    }

private:
    std::filesystem::path root_;
};

} // namespace orvex::testing
