/*
 * Registers the update routes: a check that reports the running build as the latest release, and
 * admin routes that list, stage and delete release files in one staging directory. Each handler
 * reads the request, hands the work to the updates staging and downloader helpers, and turns their
 * errors into HTTP answers. One StagingStore is built per registration and captured by value in
 * each admin lambda, so all three admin routes work on the same directory path.
 */
#include "updates/updates_routes.h"

#include "build_info.h"
#include "http/answers.h"
#include "updates/downloader.h"
#include "updates/staging.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

// This stand-in has no release feed: it reports itself as the latest release.
Response update_check() {
    return Response::json(200, {{"updateAvailable", false},
                                {"currentVersion", build::version},
                                {"latestVersion", build::version},
                                {"checkedAt", now_iso()}});
}

// Shared by the listing and the download answer; the modification time is turned from milliseconds
// into ISO text and the path into its native string.
nlohmann::json staged_json(const updates::StagedFile& f) {
    return {{"filename", f.filename},
            {"sizeBytes", f.size_bytes},
            {"modifiedAt", iso_from_ms(f.modified_ms)},
            {"sha256", f.sha256},
            {"path", f.path.string()}};
}

Response list_downloads(const updates::StagingStore& staging) {
    auto files = staging.list();
    // A store that cannot be listed answers with a storage failure, not an empty list.
    if (!files) return http::storage_failure(files.error());
    auto list = nlohmann::json::array();
    for (const auto& f : *files)
        list.push_back(staged_json(f));
    return Response::json(200, {{"downloads", list}});
}

Response download(const updates::StagingStore& staging, const Request& req) {
    auto body = http::read_json_object(req);
    // The read error is already a complete Response and goes back unchanged.
    if (!body) return body.error();
    // Missing or non-string members arrive as empty strings; make_download_request decides whether
    // they are acceptable and its message becomes the 400 text.
    auto request =
        updates::make_download_request(str_member(*body, "assetUrl"), str_member(*body, "filename"),
                                       str_member(*body, "expectedSha256"));
    if (!request) return Response::error(400, request.error());
    auto staged = updates::stage_download(staging, *request);
    // Staging errors carry a Fault kind, which fault_response maps to a status.
    if (!staged) return http::fault_response(staged.error());
    auto doc = staged_json(*staged);
    // The download answer leaves out the modification time that listings include.
    doc.erase("modifiedAt");
    return Response::json(200, doc);
}

Response delete_download(const updates::StagingStore& staging, const Request& req) {
    const auto& name = req.params.at("filename");
    // The name comes straight from the URL path, so it is checked before it reaches the store: a
    // refused name answers 400, a name with nothing stored answers 404.
    if (!updates::is_safe_file_name(name)) return Response::error(400, "Invalid file name");
    if (!staging.remove(name)) return Response::error(404, "No staged download named " + name);
    return Response::no_content();
}

} // namespace

void add_updates_routes(http::Router& r, std::filesystem::path staging_dir) {
    const updates::StagingStore staging(std::move(staging_dir));
    // The check is open at Access::User and answers to both GET and POST; the staging routes below
    // need Access::Admin.
    r.add("GET", "/api/orvex/updates/check", Access::User, [](Request&) { return update_check(); });
    r.add("POST", "/api/orvex/updates/check", Access::User,
          [](Request&) { return update_check(); });
    r.add("GET", "/api/orvex/updates/downloads", Access::Admin,
          [staging](Request&) { return list_downloads(staging); });
    r.add("POST", "/api/orvex/updates/download", Access::Admin,
          [staging](Request& q) { return download(staging, q); });
    r.add("DELETE", "/api/orvex/updates/downloads/{filename}", Access::Admin,
          [staging](Request& q) { return delete_download(staging, q); });
}

} // namespace orvex
