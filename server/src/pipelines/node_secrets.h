#pragma once
// Credentials in pipeline nodes' settings (`config`): every key the connector catalogue types
// "password" (authSecret, password, secretAccessKey, botToken...). They are stored sealed, read
// back as the mask, and a mask (or an empty value) written back keeps what is stored.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::pipelines {

inline constexpr std::string_view kSecretMask = "********";
// Stored values carry this prefix before the sealed text.
inline constexpr std::string_view kSealedPrefix = "sealed:";

using Sealer = std::function<std::string(std::string_view plain)>;

bool is_secret_key(std::string_view key);

// `nodes` ready to store: new secret values sealed, a mask or empty value replaced by the
// stored (sealed) value of the node with the same id in `stored`, or dropped when there is none.
nlohmann::json seal_node_secrets(nlohmann::json nodes, const nlohmann::json& stored,
                                 const Sealer& seal);

// `nodes` of a canvas draft ready to store: as seal_node_secrets against the draft stored before,
// except that a mask with nothing sealed behind it in the draft stays the mask: the canvas read
// it from the deployed pipeline, and deploying the draft resolves it there.
nlohmann::json seal_draft_secrets(nlohmann::json nodes, const nlohmann::json& stored,
                                  const Sealer& seal);

// `stored` (a pipeline's nodes as stored) with the sealed secrets of `draft` (the same user's
// draft of it, as stored) laid over it by node id: what a mask from a canvas that read the draft
// stands for. A draft's value that is not sealed (a mask, nothing) does not replace anything.
nlohmann::json overlay_draft_secrets(nlohmann::json stored, const nlohmann::json& draft);

// Nodes stored before their secrets were sealed: every secret value in clear sealed (dropped
// without `seal`); sealed values, masks and empty values stay. Answers whether any changed.
bool seal_clear_secrets(nlohmann::json& nodes, const Sealer& seal);

// `nodes` to answer: every stored secret as the mask.
nlohmann::json mask_node_secrets(nlohmann::json nodes);

} // namespace orvex::pipelines
