// Version, the server's own update check and staged downloads, dashboard counters and activity.
#include <charconv>
#include <fstream>

#include <sodium.h>

#include "build_info.h"
#include "routes/app.h"
#include "util/time.h"

namespace orvex {
namespace {

namespace fs = std::filesystem;
using http::Access;
using http::Request;
using http::Response;

// Reads an integer query value and keeps fallback when the value is absent or does not start with
// a number, then clamps it into [lo, hi]. For example, limit=9999 with range 1..500 gives 500, and
// "12abc" reads as 12.
std::int64_t int_query(const Request& req, const std::string& name, std::int64_t fallback,
                       std::int64_t lo, std::int64_t hi) {
    auto text = req.query_value(name);
    std::int64_t v = fallback;
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), v);
    return std::clamp(v, lo, hi);
}

Response version() {
    return Response::json(200, {{"version", build::version},
                                {"dev", build::dev},
                                {"buildTimestamp", build::timestamp}});
}

// This stand-in has no release feed: it reports itself as the latest release.
Response update_check() {
    return Response::json(200, {{"updateAvailable", false},
                                {"currentVersion", build::version},
                                {"latestVersion", build::version},
                                {"checkedAt", now_iso()}});
}

std::string file_sha256(const fs::path& file) {
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    std::ifstream in(file, std::ios::binary);
    std::array<char, 65536> buf{};
    // Reads in 64 KiB chunks. The gcount check lets the last, partial chunk be hashed even though
    // that read sets the stream's fail state.
    while (in.read(buf.data(), buf.size()) || in.gcount() > 0) {
        crypto_hash_sha256_update(&st, reinterpret_cast<unsigned char*>(buf.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&st, digest.data());
    // The buffer leaves room for the NUL that sodium_bin2hex writes, which pop_back then drops,
    // leaving 64 hex digits.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

bool safe_file_name(const std::string& name) {
    // Rejects empty names, names over 255 bytes, names starting with a dot (which covers "." and
    // ".."), and any name containing a slash, a backslash or a NUL.
    return !name.empty() && name.size() <= 255 && name.front() != '.' &&
           name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

Response downloads(App& app) {
    auto dir = app.data_dir / "updates";
    auto list = nlohmann::json::array();
    std::error_code ec;
    // Because an error code is passed, a missing or unreadable updates directory yields an empty
    // list instead of an exception.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        // The file time is converted to system time and then to epoch milliseconds for the ISO
        // timestamp.
        auto mtime = std::chrono::file_clock::to_sys(entry.last_write_time());
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(mtime.time_since_epoch());
        list.push_back({{"filename", entry.path().filename().string()},
                        {"sizeBytes", entry.file_size()},
                        {"modifiedAt", iso_from_ms(ms.count())},
                        {"sha256", file_sha256(entry.path())},
                        {"path", entry.path().string()}});
    }
    return Response::json(200, {{"downloads", list}});
}

Response delete_download(App& app, const Request& req) {
    const auto& name = req.params.at("filename");
    if (!safe_file_name(name)) return Response::error(400, "Invalid file name");
    std::error_code ec;
    // fs::remove returns false both when the file is absent and, with ec set, when removal fails;
    // both cases answer 404.
    if (!fs::remove(app.data_dir / "updates" / name, ec)) {
        return Response::error(404, "No staged download with that name");
    }
    return Response::no_content();
}

Response events(App& app, const Request& req) {
    // Returns at most 500 events, 50 by default.
    auto list = app.activity.recent(int_query(req, "limit", 50, 1, 500));
    if (!list) return Response::error(500, "Could not read events");
    // Topic statistics are computed for the current time, and a failure in either read turns the
    // whole answer into a 500.
    auto topics = app.topics.stats(now_ms());
    if (!topics) return Response::error(500, "Could not read topic statistics");
    return Response::json(200, {{"events", *list}, {"topics", *topics}});
}

}  // namespace

void add_system_routes(App& app) {
    auto& r = app.router;
    // Only the version is public; listing and deleting staged downloads need Admin, and the other
    // routes need User.
    r.add("GET", "/api/orvex/version", Access::Public, [](Request&) { return version(); });
    r.add("GET", "/api/orvex/updates/check", Access::User, [](Request&) { return update_check(); });
    r.add("POST", "/api/orvex/updates/check", Access::User, [](Request&) { return update_check(); });
    r.add("GET", "/api/orvex/updates/downloads", Access::Admin,
          [&app](Request&) { return downloads(app); });
    // This route never stages a download; it always answers 503.
    r.add("POST", "/api/orvex/updates/download", Access::Admin, [](Request&) {
        return Response::error(503, "Server-side update downloads are not enabled on this server");
    });
    r.add("DELETE", "/api/orvex/updates/downloads/{filename}", Access::Admin,
          [&app](Request& q) { return delete_download(app, q); });
    r.add("GET", "/api/orvex/stats", Access::User,
          [&app](Request&) { return Response::json(200, app.stats()); });
    r.add("GET", "/api/orvex/events", Access::User, [&app](Request& q) { return events(app, q); });
}

}  // namespace orvex
