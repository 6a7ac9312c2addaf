/*
 * Accepts a document upload: takes the "file" part of the multipart body, enforces the size limit
 * and the accepted kinds, stores it through UploadsRepo and answers 201 with the stored record.
 */
#include "uploads/uploads_routes.h"

#include "http/answers.h"
#include "uploads/extract.h"
#include "uploads/multipart.h"

namespace orvex {
namespace {

using http::Request;
using http::Response;

Response upload(uploads::UploadsRepo& repo, const Request& q) {
    auto part = uploads::file_part(q.header("content-type"), q.body, "file");
    if (!part) return Response::error(400, part.error());
    // Checked once the whole body is in memory; more than kMaxUploadBytes (50 MiB) answers 413.
    if (part->data.size() > uploads::kMaxUploadBytes)
        return Response::error(413, "File exceeds the 50 MB upload limit");
    const auto name = uploads::display_name(part->filename);
    // The kind comes from the cleaned display name, so "dir/a.TXT" is judged as "a.TXT".
    const auto kind = uploads::source_type_of(name);
    if (!kind)
        return Response::error(415,
                               "Only PDF, DOCX, DOC, HTML, TXT, MD and RTF files are accepted");
    auto stored = repo.add(q.user->id, name, *kind, part->data);
    if (!stored) return http::storage_failure("Could not store the upload", stored.error());
    return Response::json(201, *stored);
}

} // namespace

void add_uploads_routes(http::Router& router, uploads::UploadsRepo& uploads) {
    router.add("POST", "/api/orvex/uploads", http::Access::User,
               [&uploads](Request& q) { return upload(uploads, q); });
}

} // namespace orvex
