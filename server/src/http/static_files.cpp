/*
 * Maps request paths onto the console's build directory as a single-page app. resolve_console_dir
 * picks the root. safe_relative turns a decoded request path into a path that cannot climb out of
 * that root. StaticFiles::serve answers with the file itself, a 404 for a missing asset, or
 * index.html for any other path so client routes load the app. file_response adds the content
 * type, the page policy for HTML only, and a cache rule chosen by where the file sits under the
 * root.
 */
#include "http/static_files.h"

#include <map>

namespace orvex::http {
namespace fs = std::filesystem;

// The override wins even when that directory does not exist; the dist fallback is also returned
// without checking that it exists.
fs::path resolve_console_dir(const std::optional<fs::path>& override_dir, const fs::path& exe_dir) {
    if (override_dir) return *override_dir;
    if (fs::is_directory(exe_dir / "console")) return exe_dir / "console";
    return fs::path(ORVEX_SERVER_SOURCE_DIR) / "dist";
}

std::optional<fs::path> safe_relative(std::string_view decoded_path) {
    if (decoded_path.find('\0') != std::string_view::npos ||
        decoded_path.find('\\') != std::string_view::npos) {
        return std::nullopt;
    }
    fs::path out;
    // Iterating a path yields a root element for a leading "/" and an empty element for a trailing
    // slash, and both are skipped: "/assets/app.js" gives "assets/app.js", and "/" gives an empty
    // path that serve answers with the index. "/a/../b" is refused outright rather than
    // normalised.
    for (auto part : fs::path(std::string(decoded_path))) {
        if (part == "..") return std::nullopt;
        if (part.empty() || part == "." || part == "/") continue;
        out /= part;
    }
    return out;
}

std::string mime_type(const fs::path& file) {
    static const std::map<std::string, std::string> types{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/x-icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".md", "text/markdown; charset=utf-8"},
        {".map", "application/json"},
        {".wasm", "application/wasm"},
    };
    // extension() keeps the dot and the lookup is case-sensitive, so "logo.PNG" or a name without
    // an extension gets application/octet-stream.
    auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

namespace {

// The console's page policy, the same as the desktop shell sends for its own scheme
// (desktop/config/app_config.cpp): no other site may frame the console.
constexpr std::string_view kConsolePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: https:; font-src 'self' data:; "
    "connect-src 'self' http://127.0.0.1:* http://localhost:* ws://127.0.0.1:* ws://localhost:* "
    "https://*.kestravane.com https://api.qrserver.com; "
    "object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'; frame-src "
    "'none'; "
    "worker-src 'self' blob:; manifest-src 'self'";

} // namespace

Response StaticFiles::file_response(const fs::path& file, bool is_index) const {
    Response r;
    r.file = file;
    r.headers.emplace_back("Content-Type", mime_type(file));
    r.headers.emplace_back("X-Content-Type-Options", "nosniff");
    if (file.extension() == ".html") {
        r.headers.emplace_back("Content-Security-Policy", std::string(kConsolePolicy));
        r.headers.emplace_back("X-Frame-Options", "DENY");
    }
    // rel looks like "assets/index-abc.js"; the index page always gets no-cache even when reached
    // by a path under assets/, and no-cache makes clients revalidate before reuse.
    auto rel = fs::relative(file, root_).generic_string();
    if (!is_index && rel.starts_with("assets/")) {
        // Vite puts a content hash in every name under assets/.
        r.headers.emplace_back("Cache-Control", "public, max-age=31536000, immutable");
    } else {
        r.headers.emplace_back("Cache-Control", "no-cache");
    }
    return r;
}

Response StaticFiles::serve(const Request& req) const {
    auto rel = safe_relative(req.path);
    if (!rel) return Response::error(400, "Invalid path");
    std::error_code ec;
    auto file = root_ / *rel;
    // An empty rel never serves a file directly. Because ec is passed, an error yields false
    // instead of throwing, so a directory or unreadable path falls through like a missing one.
    if (!rel->empty() && fs::is_regular_file(file, ec)) return file_response(file, false);
    // Client routes have no extension; a missing asset stays a 404.
    if (!rel->empty() && rel->has_extension() && rel->extension() != ".html") {
        return Response::error(404, "Not found");
    }
    auto index = root_ / "index.html";
    // A root without index.html answers 503 for every path that is not an existing file.
    if (!fs::is_regular_file(index, ec)) {
        return Response::error(503, "The console is not built: no index.html in " + root_.string());
    }
    return file_response(index, true);
}

} // namespace orvex::http
