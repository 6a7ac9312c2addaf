// JSON <-> YAML without losing a type on the way back: text values are double-quoted on output,
// and only plain (unquoted) scalars are read as null, booleans or numbers. Keys are always texts.
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include <yaml-cpp/yaml.h>

#include "pipelines/pipeline_yaml.h"

namespace orvex::yaml {
namespace {

using nlohmann::json;

// Bounds that keep an alias-heavy or absurdly nested file from exhausting the server.
constexpr int kMaxDepth = 64;
// `seen` counts each visit, so a node reached through several aliases counts once for every
// reference.
constexpr std::size_t kMaxNodes = 200000;

// Identifier-like keys are written bare so the file reads naturally; anything else is quoted.
bool plain_key(const std::string& k) {
    // For example, "node_1" is written bare, while "1st", "my-key", "" and "Yes" are quoted. "Yes"
    // is quoted because its lowered form is in the reserved list, which would otherwise read back
    // as a boolean or null.
    auto word_char = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    if (k.empty() || std::isdigit(static_cast<unsigned char>(k.front())) ||
        !std::all_of(k.begin(), k.end(),
                     [&](char c) { return word_char(static_cast<unsigned char>(c)); })) {
        return false;
    }
    static constexpr std::array<std::string_view, 9> reserved{"true", "false", "null", "yes", "no",
                                                              "on",   "off",   "y",    "n"};
    std::string low(k);
    for (auto& c : low)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::find(reserved.begin(), reserved.end(), low) == reserved.end();
}

std::size_t digits_from(std::string_view t, std::size_t i) {
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i;
    return i;
}

// [-+]? then digits with an optional point ("1", "1.", "1.5", ".5") and an optional exponent.
bool number_text(std::string_view t) {
    // Worked cases: "+1.5e3", "1." and ".5" pass; ".", "-" and "1e" fail, and "1e" fails because
    // the exponent has no digits.
    std::size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    const std::size_t whole_end = digits_from(t, i);
    std::size_t end = whole_end;
    if (end < t.size() && t[end] == '.') end = digits_from(t, end + 1);
    if (whole_end == i && end <= i + 1) return false; // no digit before or after the point
    if (end < t.size() && (t[end] == 'e' || t[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < t.size() && (t[e] == '-' || t[e] == '+')) ++e;
        const std::size_t exp_end = digits_from(t, e);
        if (exp_end == e) return false;
        end = exp_end;
    }
    return end == t.size();
}

void emit(YAML::Emitter& out, const json& v) {
    switch (v.type()) {
    case json::value_t::object:
        // Empty containers are written in flow form as {} and [], so they read back as empty
        // containers and not as null.
        if (v.empty()) {
            out << YAML::Flow << YAML::BeginMap << YAML::EndMap;
            return;
        }
        out << YAML::BeginMap;
        for (const auto& [k, item] : v.items()) {
            out << YAML::Key;
            if (!plain_key(k)) out << YAML::DoubleQuoted;
            out << k << YAML::Value;
            emit(out, item);
        }
        out << YAML::EndMap;
        return;
    case json::value_t::array:
        if (v.empty()) {
            out << YAML::Flow << YAML::BeginSeq << YAML::EndSeq;
            return;
        }
        out << YAML::BeginSeq;
        for (const auto& item : v)
            emit(out, item);
        out << YAML::EndSeq;
        return;
    case json::value_t::string:
        // Texts are always quoted, so the reader sees a non-plain tag and never turns "true" or
        // "12" into a boolean or a number.
        out << YAML::DoubleQuoted << v.get<std::string>();
        return;
    case json::value_t::boolean:
        out << v.get<bool>();
        return;
    case json::value_t::null:
        out << YAML::Null;
        return;
    default:
        // Covers integers, unsigned values and floats.
        out << v.dump();
        return; // numbers: JSON's shortest exact form is valid YAML
    }
}

// A single Reader is used per document, so `seen` counts across the whole recursive read.
struct Reader {
    std::size_t seen = 0;

    std::expected<json, std::string> scalar(const YAML::Node& n) const {
        const auto& text = n.Scalar();
        // Plain scalars carry the "?" tag; quoted ones carry "!" or an explicit tag and always
        // stay texts.
        if (n.Tag() != "?") return json(text); // quoted or explicitly tagged: a text
        if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL")
            return json();
        if (text == "true" || text == "True" || text == "TRUE") return json(true);
        if (text == "false" || text == "False" || text == "FALSE") return json(false);
        if (number_text(text)) {
            // The leading '+' is stripped because JSON does not accept it. Text that number_text
            // accepts but JSON rejects, such as "1." or ".5", parses as discarded and falls
            // through to text.
            auto num = json::parse(text.front() == '+' ? text.substr(1) : text, nullptr, false);
            if (!num.is_discarded() && num.is_number()) return num;
        }
        return json(text);
    }

    std::expected<json, std::string> read(const YAML::Node& n, int depth) {
        // Both limits are checked before the node is read, and an error ends the whole read.
        if (++seen > kMaxNodes) return std::unexpected("YAML document has too many values");
        if (depth > kMaxDepth) return std::unexpected("YAML document is nested too deeply");
        switch (n.Type()) {
        case YAML::NodeType::Null:
            return json();
        case YAML::NodeType::Scalar:
            return scalar(n);
        case YAML::NodeType::Sequence: {
            auto arr = json::array();
            for (const auto& item : n) {
                auto v = read(item, depth + 1);
                if (!v) return v;
                arr.push_back(std::move(*v));
            }
            return arr;
        }
        case YAML::NodeType::Map: {
            auto obj = json::object();
            for (const auto& kv : n) {
                if (!kv.first.IsScalar())
                    return std::unexpected("YAML mapping keys must be plain texts");
                auto v = read(kv.second, depth + 1);
                if (!v) return v;
                // If a key appears twice, the later value overwrites the earlier one.
                obj[kv.first.Scalar()] = std::move(*v);
            }
            return obj;
        }
        default:
            return std::unexpected("YAML document holds an undefined value");
        }
    }
};

} // namespace

std::string to_yaml(const json& doc) {
    YAML::Emitter out;
    out.SetIndent(2);
    emit(out, doc);
    // A final newline is added to what the emitter produced.
    return std::string(out.c_str()) + "\n";
}

std::expected<json, std::string> from_yaml(std::string_view text) {
    // The size check runs before any parsing.
    if (text.size() > kMaxDocumentBytes) {
        return std::unexpected("YAML document is larger than 1 MiB");
    }
    try {
        const auto root = YAML::Load(std::string(text));
        Reader reader;
        return reader.read(root, 0);
    } catch (const YAML::Exception& e) {
        // The mark's line and column are zero-based, so 1 is added to each for the message.
        return std::unexpected("YAML is malformed at line " + std::to_string(e.mark.line + 1) +
                               ", column " + std::to_string(e.mark.column + 1) + ": " + e.msg);
    }
}

} // namespace orvex::yaml
