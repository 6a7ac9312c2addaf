#pragma once
// Uploaded documents: the bytes under the data directory with a name the server makes, the
// record (display name, kind, size, extracted text) in the database, per user.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::uploads {

inline constexpr std::size_t kMaxUploadBytes = 50ULL << 20;

class UploadsRepo {
public:
    UploadsRepo(store::Db& db, std::filesystem::path dir, std::function<std::int64_t()> now)
        : db_(db), dir_(std::move(dir)), now_(std::move(now)) {}
    // {fileId, filename, sourceType, sizeBytes}; nothing is left behind on error.
    store::Result<nlohmann::json> add(const std::string& user, const std::string& filename,
                                      const std::string& source_type, std::string_view data);
    // The records of the attachments a turn names (by fileId), with `text` when it was read; an
    // error for an id this user did not upload.
    store::Result<nlohmann::json> attachments(const std::string& user,
                                              const nlohmann::json& requested);

private:
    store::Db& db_;
    std::filesystem::path dir_;
    std::function<std::int64_t()> now_;
};

} // namespace orvex::uploads
