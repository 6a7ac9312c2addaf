// libcurl transfer into a hidden part file beside the target, hashed while it is written, then
// renamed into place only when the transfer and the hash check both succeed.
#include "updates/downloader.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <sodium.h>

namespace orvex::updates {
namespace {

namespace fs = std::filesystem;

// Shared between fetch and the libcurl write callback through CURLOPT_WRITEDATA, so the file and
// the running hash advance together.
struct Sink {
    std::FILE* file = nullptr;
    crypto_hash_sha256_state hash{};
    bool write_failed = false;
};

// Returning anything other than the byte count, here 0, makes libcurl abort the transfer;
// write_failed lets fetch report a disk error rather than curl's generic write error.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (std::fwrite(data, 1, n, sink->file) != n) {
        sink->write_failed = true;
        return 0;
    }
    // Only bytes that reached the file are hashed, so the digest always describes the part file's
    // contents.
    crypto_hash_sha256_update(&sink->hash, reinterpret_cast<unsigned char*>(data), n);
    return n;
}

// Finalizing consumes the state, so this runs once per transfer; 32 digest bytes become 64
// lower-case hex characters plus the NUL that sizeof hex reserves.
std::string hex_digest(crypto_hash_sha256_state& state) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

void configure(CURL* curl, const DownloadRequest& req, const DownloadLimits& limits, Sink& sink,
               char* error_buffer) {
    curl_easy_setopt(curl, CURLOPT_URL, req.asset_url.c_str());
    // Redirects (release hosts use them) may not leave https either.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // Restricting redirect protocols too keeps a redirect from moving the transfer off https.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, limits.max_redirects);
    // An HTTP status of 400 or above then fails the transfer instead of saving the error page as
    // the asset.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for timeouts, which matters when transfers run on threads
    // other than the main one.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connect_timeout_s);
    // Together with the stall time, a transfer slower than 1 byte/s for stall_timeout_s seconds
    // (60 by default) is aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stall_timeout_s);
    // Caps the asset at max_bytes, 2 << 30 = 2,147,483,648 bytes by default.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "kestravane-orvex-native");
    // libcurl writes into this buffer during perform, so it must live in fetch's frame until
    // perform returns.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Same variable as the curl tool: lets an operator (and the tests) name a private CA bundle.
    if (const char* ca = std::getenv("CURL_CA_BUNDLE"); ca && *ca)
        curl_easy_setopt(curl, CURLOPT_CAINFO, ca);
}

std::expected<std::string, std::string> fetch(const DownloadRequest& req,
                                              const DownloadLimits& limits, std::FILE* out) {
    static std::once_flag init;
    // curl_global_init is not safe to run from several threads at once, so call_once makes the
    // first download do it exactly once.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::unexpected("cannot start a transfer");
    Sink sink{out, {}, false};
    crypto_hash_sha256_init(&sink.hash);
    char error_buffer[CURL_ERROR_SIZE] = {};
    configure(curl.get(), req, limits, sink, error_buffer);
    const CURLcode rc = curl_easy_perform(curl.get());
    // Checked before rc because an aborted write also makes rc non-OK; this order reports the disk
    // problem instead of curl's message.
    if (sink.write_failed) return std::unexpected("cannot write the staging file");
    if (rc != CURLE_OK)
        return std::unexpected(error_buffer[0] ? std::string(error_buffer)
                                               : curl_easy_strerror(rc));
    // Flushing and fsyncing before the hash is returned puts the bytes on disk before the rename
    // makes the file visible under its real name.
    if (std::fflush(out) != 0 || ::fsync(fileno(out)) != 0)
        return std::unexpected("cannot write the staging file");
    return hex_digest(sink.hash);
}

} // namespace

Outcome<StagedFile> stage_download(const StagingStore& store, const DownloadRequest& req,
                                   const DownloadLimits& limits) {
    if (auto dir = store.ensure_dir(); !dir)
        return std::unexpected(Fault{Fault::Kind::failed, dir.error()});
    // The leading dot keeps part files out of list and out of any name is_safe_file_name accepts,
    // and mkstemp's XXXXXX gives each download its own name.
    std::string part_name = (store.dir() / ".part-XXXXXX").string();
    const int fd = ::mkstemp(part_name.data());
    if (fd < 0) return std::unexpected(Fault{Fault::Kind::failed, "cannot create a staging file"});
    const fs::path part(part_name);
    // On success fdopen takes over the descriptor; on failure the descriptor is still open, which
    // is why the branch below closes it itself.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> out(::fdopen(fd, "wb"), std::fclose);
    auto discard = [&part] {
        std::error_code ec;
        fs::remove(part, ec);
    };
    if (!out) {
        ::close(fd);
        discard();
        return std::unexpected(Fault{Fault::Kind::failed, "cannot open the staging file"});
    }
    auto hash = fetch(req, limits, out.get());
    // The stream is closed before the part file is removed or renamed.
    out.reset();
    if (!hash) {
        discard();
        return std::unexpected(Fault{Fault::Kind::upstream, "Download failed: " + hash.error()});
    }
    // An empty expected hash skips the check; otherwise both sides are lower-case hex, so plain
    // string equality is enough.
    if (!req.expected_sha256.empty() && *hash != req.expected_sha256) {
        discard();
        return std::unexpected(
            Fault{Fault::Kind::unprocessable, "SHA-256 mismatch: expected " + req.expected_sha256 +
                                                  ", got " + *hash + ". Nothing was kept."});
    }
    std::error_code ec;
    // Renaming within the same folder replaces an existing staged file of that name, so readers
    // see either the old file or the complete new one.
    fs::rename(part, store.dir() / req.filename, ec);
    if (ec) {
        discard();
        return std::unexpected(
            Fault{Fault::Kind::failed, "cannot store " + req.filename + ": " + ec.message()});
    }
    // describe reads size, time and hash back from the renamed file on disk.
    auto staged = store.describe(req.filename);
    if (!staged) return std::unexpected(Fault{Fault::Kind::failed, staged.error()});
    return *staged;
}

} // namespace orvex::updates
