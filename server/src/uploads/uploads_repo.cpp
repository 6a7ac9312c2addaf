/*
 * Stores an upload as a file named by a fresh UUID under the uploads directory, then records its
 * metadata and extracted text in the uploads table, and reads those records back as chat
 * attachments for one user. The file is written before the row is inserted and removed again if
 * either the write or the insert fails.
 */
#include "uploads/uploads_repo.h"

#include <fstream>

#include "uploads/extract.h"
#include "util/ids.h"

namespace orvex::uploads {

using nlohmann::json;
namespace fs = std::filesystem;

store::Result<json> UploadsRepo::add(const std::string& user, const std::string& filename,
                                     const std::string& source_type, std::string_view data) {
    std::error_code ec;
    // Run on each add, so a directory that does not exist yet is not an error.
    fs::create_directories(dir_, ec);
    if (ec) return std::unexpected("cannot create the uploads directory: " + ec.message());
    const auto id = new_uuid();
    const auto path = dir_ / id;
    {
        // The inner scope closes the stream before the database insert.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            // Removal errors land in ec and are not reported.
            fs::remove(path, ec);
            return std::unexpected("cannot write the upload");
        }
    }
    // Text stays SQL NULL for kinds extract_text does not read; attachments uses that to leave
    // `text` out.
    store::Value text = nullptr;
    if (auto t = extract_text(source_type, data)) text = std::move(*t);
    const auto size = static_cast<std::int64_t>(data.size());
    auto done = db_.exec("INSERT INTO uploads (id, user_id, filename, source_type, size_bytes, "
                         "stored_name, text, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                         {id, user, filename, source_type, size, id, text, now_()});
    if (!done) {
        fs::remove(path, ec);
        return std::unexpected(done.error());
    }
    return json{
        {"fileId", id}, {"filename", filename}, {"sourceType", source_type}, {"sizeBytes", size}};
}

store::Result<json> UploadsRepo::attachments(const std::string& user, const json& requested) {
    auto out = json::array();
    // A value that is not an array yields no attachments rather than an error.
    if (!requested.is_array()) return out;
    for (const auto& a : requested) {
        const auto id = a.is_object() ? a.value("fileId", std::string{}) : std::string{};
        // Entries with no fileId, an empty one, or that are not objects are skipped.
        if (id.empty()) continue;
        // Matching user_id as well means another user's file id reads as unknown.
        auto rows = db_.query("SELECT * FROM uploads WHERE id = ? AND user_id = ?", {id, user});
        if (!rows) return std::unexpected(rows.error());
        // One unknown id fails the whole list.
        if (rows->empty()) return std::unexpected("Unknown attachment " + id);
        const auto& r = rows->front();
        json record{{"fileId", id},
                    {"filename", r.str("filename")},
                    {"sourceType", r.str("source_type")},
                    {"sizeBytes", r.i64("size_bytes")}};
        if (!r.is_null("text")) record["text"] = r.str("text");
        out.push_back(std::move(record));
    }
    return out;
}

} // namespace orvex::uploads
