/*
 * Compiles condition text into an immutable tree and evaluates it against JSON events. tokenize
 * splits the text into tokens that end with an `end` sentinel. Parser applies recursive descent:
 * OR lists of AND lists of clauses, with parentheses re-entering the top level. A `matches` clause
 * gets its RE2 compiled once at parse time and stored in its node. Condition keeps the root as a
 * shared pointer to const, so copies share one tree. matches walks the tree, and each clause finds
 * its field through find_field, which falls back to the event's "payload" object.
 */
#include "agents/engine/condition.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

#include <re2/re2.h>

namespace orvex::agents {

using nlohmann::json;

// Comparison operators a clause can use. The symbol and word spellings map to these in op_from.
enum class Op { eq, ne, gt, lt, ge, le, contains, starts_with, ends_with, matches, in, exists };

// One tree node. all and any use `children`. A clause uses path, op and value, and `regex` is set
// only for Op::matches. A default-built node is `always`.
struct Condition::Node {
    enum class Kind { always, never, all, any, clause } kind = Kind::always;
    std::vector<std::shared_ptr<const Node>> children;
    std::string path;
    Op op = Op::eq;
    json value;
    std::shared_ptr<const re2::RE2> regex;
};

namespace {

using Node = Condition::Node;
using NodePtr = std::shared_ptr<const Node>;

// A lexical token. The `end` kind appears exactly once, as the last token, so the parser can
// always peek safely.
struct Token {
    enum class Kind { word, text, symbol, end } kind = Kind::end;
    std::string text;
};

// Characters that end a word and form symbols. '.' and '-' are not in the set, so "a.b.c" stays
// one path and "-5" one word.
bool is_symbol_char(char c) {
    return std::string_view("()[],'\"<>=!&|").find(c) != std::string_view::npos;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Accepts only a full, non-empty match. "7x" and "+5" give nullopt, since from_chars rejects a
// leading '+'.
std::optional<double> parse_number(std::string_view s) {
    double d = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return d;
}

// Splits the text into words, quoted texts and operator symbols.
std::expected<std::vector<Token>, std::string> tokenize(std::string_view in) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < in.size()) {
        char c = in[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"' || c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            for (; j < in.size() && in[j] != c; ++j) {
                // A backslash as the last character is kept as-is, and the text is then reported
                // as unterminated.
                if (in[j] == '\\' && j + 1 < in.size()) ++j;
                text += in[j];
            }
            if (j >= in.size()) return std::unexpected("unterminated quoted text");
            out.push_back({Token::Kind::text, std::move(text)});
            i = j + 1;
        } else if (is_symbol_char(c)) {
            // Two-character operators are tried first, so ">=" is one token and not ">" followed
            // by "=". A lone '&' or '|' becomes a symbol that no rule accepts.
            std::string_view two = in.substr(i, 2);
            if (two == ">=" || two == "<=" || two == "==" || two == "!=" || two == "&&" ||
                two == "||") {
                out.push_back({Token::Kind::symbol, std::string(two)});
                i += 2;
            } else {
                out.push_back({Token::Kind::symbol, std::string(1, c)});
                ++i;
            }
        } else {
            std::size_t j = i;
            while (j < in.size() && !std::isspace(static_cast<unsigned char>(in[j])) &&
                   !is_symbol_char(in[j]))
                ++j;
            out.push_back({Token::Kind::word, std::string(in.substr(i, j - i))});
            i = j;
        }
    }
    // The sentinel is appended even for blank input, which is how Condition::parse recognises
    // blank text as a single token.
    out.push_back({Token::Kind::end, ""});
    return out;
}

// Symbol operators must match exactly, while word operators match case-insensitively ("CONTAINS",
// "StartsWith"). A single '=' is treated as equality.
std::optional<Op> op_from(const Token& t) {
    if (t.kind == Token::Kind::symbol) {
        if (t.text == "==" || t.text == "=") return Op::eq;
        if (t.text == "!=") return Op::ne;
        if (t.text == ">") return Op::gt;
        if (t.text == "<") return Op::lt;
        if (t.text == ">=") return Op::ge;
        if (t.text == "<=") return Op::le;
        return std::nullopt;
    }
    if (t.kind != Token::Kind::word) return std::nullopt;
    std::string w = lower(t.text);
    if (w == "contains") return Op::contains;
    if (w == "starts_with" || w == "startswith") return Op::starts_with;
    if (w == "ends_with" || w == "endswith") return Op::ends_with;
    if (w == "matches") return Op::matches;
    if (w == "in") return Op::in;
    if (w == "exists") return Op::exists;
    return std::nullopt;
}

// Precedence comes from the call chain parse_any → parse_all → parse_clause. As a result, "a = 1
// or b = 2 and c = 3" parses as a = 1 or (b = 2 and c = 3).
class Parser {
public:
    explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    std::expected<NodePtr, ConditionError> parse() {
        auto root = parse_any();
        // The whole input must be consumed. For example, in "a = 1 b = 2" the stray "b" is
        // reported.
        if (root && peek().kind != Token::Kind::end)
            return fail("unexpected '" + peek().text + "'");
        return root;
    }

private:
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;

    const Token& peek() const { return tokens_[pos_]; }
    // Stops at the final token and never moves past it. Once the end is reached, every later call
    // returns the `end` sentinel.
    const Token& next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
    static std::unexpected<ConditionError> fail(std::string detail) {
        return std::unexpected(ConditionError{ConditionError::Kind::syntax, std::move(detail)});
    }
    // Recognises a joiner either as a case-insensitive word ("AND") or as its exact symbol ("&&").
    bool at_word(std::string_view word, std::string_view symbol) const {
        const Token& t = peek();
        return (t.kind == Token::Kind::word && lower(t.text) == word) ||
               (t.kind == Token::Kind::symbol && t.text == symbol);
    }

    std::expected<NodePtr, ConditionError> parse_list(Node::Kind kind, std::string_view word,
                                                      std::string_view symbol) {
        // With only one item, that child is returned directly and no all or any wrapper node is
        // created.
        auto first = kind == Node::Kind::any ? parse_all() : parse_clause();
        if (!first) return first;
        if (!at_word(word, symbol)) return first;
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children.push_back(*first);
        while (at_word(word, symbol)) {
            next();
            auto more = kind == Node::Kind::any ? parse_all() : parse_clause();
            if (!more) return more;
            node->children.push_back(*more);
        }
        return node;
    }
    std::expected<NodePtr, ConditionError> parse_any() {
        return parse_list(Node::Kind::any, "or", "||");
    }
    std::expected<NodePtr, ConditionError> parse_all() {
        return parse_list(Node::Kind::all, "and", "&&");
    }

    std::expected<NodePtr, ConditionError> parse_clause();
    std::expected<json, ConditionError> parse_value();
    std::expected<json, ConditionError> parse_scalar();
};

// Reads one literal. Number-looking words without '.', 'e' or 'E' that lie strictly within ±1e15
// become integers: "42" gives 42, while "4.0" and "1e3" stay doubles.
std::expected<json, ConditionError> Parser::parse_scalar() {
    const Token& t = next();
    if (t.kind == Token::Kind::text) return json(t.text);
    if (t.kind != Token::Kind::word) {
        return fail(t.kind == Token::Kind::end ? "a value is missing"
                                               : "unexpected '" + t.text + "'");
    }
    if (auto n = parse_number(t.text)) {
        bool whole = t.text.find_first_of(".eE") == std::string::npos && *n > -1e15 && *n < 1e15;
        if (whole) return json(static_cast<std::int64_t>(*n));
        return json(*n);
    }
    std::string w = lower(t.text);
    if (w == "true" || w == "false") return json(w == "true");
    if (w == "null") return json(nullptr);
    // Any other unquoted word is text, so `status = active` compares against "active".
    return json(t.text); // a bare word is text
}

// A list holds scalars only, since a nested '[' reaches parse_scalar and is rejected. "[]" gives
// an empty list. A missing comma, or input that ends before ']', is a syntax error.
std::expected<json, ConditionError> Parser::parse_value() {
    if (!(peek().kind == Token::Kind::symbol && peek().text == "[")) return parse_scalar();
    next();
    json list = json::array();
    while (!(peek().kind == Token::Kind::symbol && peek().text == "]")) {
        auto item = parse_scalar();
        if (!item) return item;
        list.push_back(*item);
        if (peek().kind == Token::Kind::symbol && peek().text == ",")
            next();
        else if (!(peek().kind == Token::Kind::symbol && peek().text == "]"))
            return fail("a list needs ',' between items and a closing ']'");
    }
    next();
    return list;
}

// Parses either a parenthesised group or a single "path op value" clause.
std::expected<NodePtr, ConditionError> Parser::parse_clause() {
    const Token& t = next();
    if (t.kind == Token::Kind::symbol && t.text == "(") {
        auto inner = parse_any();
        if (!inner) return inner;
        if (!(peek().kind == Token::Kind::symbol && peek().text == ")")) return fail("missing ')'");
        next();
        return inner;
    }
    if (t.kind != Token::Kind::word) {
        return fail(t.kind == Token::Kind::end ? "a clause is missing"
                                               : "unexpected '" + t.text + "'");
    }
    auto node = std::make_shared<Node>();
    std::string w = lower(t.text);
    // "true" or "false" counts as a literal only when no operator follows, so a field named true
    // can still be tested with "true = 1".
    if ((w == "true" || w == "false") && !op_from(peek())) {
        node->kind = w == "true" ? Node::Kind::always : Node::Kind::never;
        return node;
    }
    node->kind = Node::Kind::clause;
    // The path keeps its original case, because field lookup is case-sensitive.
    node->path = t.text;
    auto op = op_from(next());
    if (!op) return fail("'" + node->path + "' needs an operator");
    node->op = *op;
    if (*op == Op::exists) return node;
    auto value = parse_value();
    if (!value) return std::unexpected(value.error());
    // IN and a list must appear together: "x in 3" and "x = [1]" are both rejected.
    if ((*op == Op::in) != value->is_array()) {
        return fail(*op == Op::in ? "IN needs a [list]" : "a [list] goes only with IN");
    }
    node->value = std::move(*value);
    if (*op == Op::matches) {
        // A value that is not text is turned back into JSON text, so `matches 42` uses the pattern
        // "42".
        std::string pattern =
            node->value.is_string() ? node->value.get<std::string>() : node->value.dump();
        if (pattern.size() > max_regex_length) {
            return std::unexpected(ConditionError{
                ConditionError::Kind::regex,
                "pattern longer than " + std::to_string(max_regex_length) + " characters"});
        }
        // RE2 logging is turned off so bad user patterns do not reach the logs. The memory cap of
        // 1 << 20 bytes (1 MiB) makes an oversized pattern fail to compile and be reported as a
        // regex error.
        re2::RE2::Options options;
        options.set_log_errors(false);
        options.set_max_mem(1 << 20);
        auto re = std::make_shared<const re2::RE2>(pattern, options);
        if (!re->ok())
            return std::unexpected(ConditionError{ConditionError::Kind::regex, re->error()});
        node->regex = std::move(re);
    }
    return node;
}

// Text counts as a number only when the whole string parses. "7" gives 7, while " 7" and "7 kg"
// give nullopt.
std::optional<double> as_number(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return parse_number(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::string text_of(const json& v) {
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Equality that lets a number meet its text ("7" == 7), as event payloads often carry both.
bool loose_equal(const json& a, const json& b) {
    if (a.is_number() != b.is_number()) {
        auto x = as_number(a);
        auto y = as_number(b);
        return x && y && *x == *y;
    }
    // Two numbers are compared as doubles, so int 3 equals 3.0.
    if (a.is_number()) return a.get<double>() == b.get<double>();
    return a == b;
}

// -1, 0, 1; nullopt when the two do not order (text against an object, ...).
std::optional<int> order(const json& a, const json& b) {
    // If either side is a number, both are compared numerically: field "10" > 9 is true. Two texts
    // compare byte by byte, so "10" < "9" there.
    if (a.is_number() || b.is_number()) {
        auto x = as_number(a);
        auto y = as_number(b);
        if (!x || !y) return std::nullopt;
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    if (a.is_string() && b.is_string()) {
        int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return std::nullopt;
}

bool clause_holds(const Node& c, const json* v) {
    // `exists` is the only operator that is true for a present value and false for a null one.
    if (c.op == Op::exists) return v != nullptr && !v->is_null();
    // A missing field fails every other operator, including `!=`. "x != 1" is therefore false when
    // x is absent.
    if (v == nullptr) return false;
    switch (c.op) {
    case Op::eq:
        return loose_equal(*v, c.value);
    case Op::ne:
        return !loose_equal(*v, c.value);
    case Op::gt:
        return order(*v, c.value) == 1;
    case Op::lt:
        return order(*v, c.value) == -1;
    case Op::ge:
        // An unordered pair counts as failing, because value_or supplies a result that fails the
        // test. The same holds for `<=` below.
        return order(*v, c.value).value_or(-1) >= 0;
    case Op::le:
        return order(*v, c.value).value_or(1) <= 0;
    // On an array this checks loose membership of the value. On text it is a substring test with
    // the value as text, so `contains 5` holds for "a5".
    case Op::contains:
        if (v->is_array()) {
            return std::ranges::any_of(*v, [&](const json& e) { return loose_equal(e, c.value); });
        }
        return v->is_string() && text_of(*v).find(text_of(c.value)) != std::string::npos;
    case Op::starts_with:
        return v->is_string() && text_of(*v).starts_with(text_of(c.value));
    case Op::ends_with:
        return v->is_string() && text_of(*v).ends_with(text_of(c.value));
    case Op::matches:
        // Only scalars are matched, after conversion to text: 42 becomes "42" and null becomes
        // "null". PartialMatch is unanchored, so "abc" matches "xabcx".
        return !v->is_structured() && re2::RE2::PartialMatch(text_of(*v), *c.regex);
    case Op::in:
        return std::ranges::any_of(c.value, [&](const json& e) { return loose_equal(*v, e); });
    case Op::exists:
        break;
    }
    return false;
}

// all and any stop at the first decisive child.
bool holds(const Node& n, const json& event) {
    switch (n.kind) {
    case Node::Kind::always:
        return true;
    case Node::Kind::never:
        return false;
    case Node::Kind::all:
        return std::ranges::all_of(n.children, [&](const NodePtr& c) { return holds(*c, event); });
    case Node::Kind::any:
        return std::ranges::any_of(n.children, [&](const NodePtr& c) { return holds(*c, event); });
    case Node::Kind::clause:
        return clause_holds(n, find_field(event, n.path));
    }
    return false;
}

// Follows dot-separated steps: object steps by key and array steps by index, as in "items.0.id".
// An index must parse as a number within the array's bounds. A scalar met before the path ends
// gives nullptr.
const json* walk(const json& root, std::string_view path) {
    const json* at = &root;
    while (true) {
        std::size_t dot = path.find('.');
        std::string step(path.substr(0, dot));
        if (at->is_object()) {
            auto it = at->find(step);
            if (it == at->end()) return nullptr;
            at = &*it;
        } else if (at->is_array()) {
            auto index = parse_number(step);
            if (!index || *index < 0 || *index >= static_cast<double>(at->size())) return nullptr;
            at = &(*at)[static_cast<std::size_t>(*index)];
        } else {
            return nullptr;
        }
        if (dot == std::string_view::npos) return at;
        path.remove_prefix(dot + 1);
    }
}

} // namespace

// The whole path is tried from the event root first. Only if that fails, and the first step is not
// a top-level key, is it retried under "payload". For {"type":"t","payload":{"temp":5}}, "temp"
// gives 5, but "type.x" does not fall back.
const json* find_field(const json& event, std::string_view path) {
    if (path.empty()) return nullptr;
    if (const json* v = walk(event, path)) return v;
    std::string_view first = path.substr(0, path.find('.'));
    if (event.is_object() && !event.contains(first)) {
        auto payload = event.find("payload");
        // The fallback applies only when "payload" is an object; otherwise the field is missing.
        if (payload != event.end() && payload->is_object()) return walk(*payload, path);
    }
    return nullptr;
}

std::expected<Condition, ConditionError> Condition::parse(std::string_view text) {
    auto tokens = tokenize(text);
    if (!tokens)
        return std::unexpected(ConditionError{ConditionError::Kind::syntax, tokens.error()});
    // A lone sentinel means the text was empty or only whitespace. The default node is `always`,
    // so such a condition matches every event.
    if (tokens->size() == 1) return Condition(std::make_shared<Node>()); // blank means "true"
    auto root = Parser(std::move(*tokens)).parse();
    if (!root) return std::unexpected(root.error());
    return Condition(std::move(*root));
}

// root_ is never null, because both successful paths in parse build a node.
bool Condition::matches(const json& event) const {
    return holds(*root_, event);
}

} // namespace orvex::agents
