// JSON <-> YAML without losing a type on the way back: text values are double-quoted on output,
// and only plain (unquoted) scalars are read as null, booleans or numbers. Keys are always texts.
#include <regex>

#include <yaml-cpp/yaml.h>

#include "pipelines/pipeline_yaml.h"

namespace orvex::yaml {
namespace {

using nlohmann::json;

// Bounds that keep an alias-heavy or absurdly nested file from exhausting the server.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxNodes = 200000;

// Identifier-like keys are written bare so the file reads naturally; anything else is quoted.
bool plain_key(const std::string& k) {
    static const std::regex ident("[A-Za-z_][A-Za-z0-9_]*");
    static const std::regex reserved("(?:true|false|null|yes|no|on|off|y|n)", std::regex::icase);
    return std::regex_match(k, ident) && !std::regex_match(k, reserved);
}

void emit(YAML::Emitter& out, const json& v) {
    switch (v.type()) {
    case json::value_t::object:
        if (v.empty()) { out << YAML::Flow << YAML::BeginMap << YAML::EndMap; return; }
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
        if (v.empty()) { out << YAML::Flow << YAML::BeginSeq << YAML::EndSeq; return; }
        out << YAML::BeginSeq;
        for (const auto& item : v) emit(out, item);
        out << YAML::EndSeq;
        return;
    case json::value_t::string: out << YAML::DoubleQuoted << v.get<std::string>(); return;
    case json::value_t::boolean: out << v.get<bool>(); return;
    case json::value_t::null: out << YAML::Null; return;
    default: out << v.dump(); return;  // numbers: JSON's shortest exact form is valid YAML
    }
}

struct Reader {
    std::size_t seen = 0;

    std::expected<json, std::string> scalar(const YAML::Node& n) const {
        const auto& text = n.Scalar();
        if (n.Tag() != "?") return json(text);  // quoted or explicitly tagged: a text
        static const std::regex integer("[-+]?[0-9]+");
        static const std::regex real("[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?");
        if (text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL") return json();
        if (text == "true" || text == "True" || text == "TRUE") return json(true);
        if (text == "false" || text == "False" || text == "FALSE") return json(false);
        if (std::regex_match(text, integer) || std::regex_match(text, real)) {
            auto num = json::parse(text.front() == '+' ? text.substr(1) : text, nullptr, false);
            if (!num.is_discarded() && num.is_number()) return num;
        }
        return json(text);
    }

    std::expected<json, std::string> read(const YAML::Node& n, int depth) {
        if (++seen > kMaxNodes) return std::unexpected("YAML document has too many values");
        if (depth > kMaxDepth) return std::unexpected("YAML document is nested too deeply");
        switch (n.Type()) {
        case YAML::NodeType::Null: return json();
        case YAML::NodeType::Scalar: return scalar(n);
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
                if (!kv.first.IsScalar()) return std::unexpected("YAML mapping keys must be plain texts");
                auto v = read(kv.second, depth + 1);
                if (!v) return v;
                obj[kv.first.Scalar()] = std::move(*v);
            }
            return obj;
        }
        default: return std::unexpected("YAML document holds an undefined value");
        }
    }
};

}  // namespace

std::string to_yaml(const json& doc) {
    YAML::Emitter out;
    out.SetIndent(2);
    emit(out, doc);
    return std::string(out.c_str()) + "\n";
}

std::expected<json, std::string> from_yaml(std::string_view text) {
    if (text.size() > kMaxDocumentBytes) {
        return std::unexpected("YAML document is larger than 1 MiB");
    }
    try {
        const auto root = YAML::Load(std::string(text));
        Reader reader;
        return reader.read(root, 0);
    } catch (const YAML::Exception& e) {
        return std::unexpected("YAML is malformed at line " + std::to_string(e.mark.line + 1) +
                               ", column " + std::to_string(e.mark.column + 1) + ": " + e.msg);
    }
}

}  // namespace orvex::yaml
