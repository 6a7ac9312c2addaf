/*
 * Compiles a small regular-expression dialect and searches text with it in time bounded by text
 * length times program size. A recursive-descent Parser builds a Node tree of byte sets, anchors,
 * concatenations, alternations and counted repeats; the Compiler flattens it into Inst code with
 * split and jump instructions; found_in then runs every thread in lockstep over the text.
 * Look-arounds, back-references and lettered escapes other than the listed ones are refused, and
 * group depth, repeat counts and program size are capped so oversized patterns fail to compile.
 * Classes are 256-bit byte sets, so matching works on bytes, not characters.
 */
#include "util/text_pattern.h"

#include <bitset>
#include <cctype>
#include <string>
#include <vector>

namespace orvex {
namespace {

using Bytes = std::bitset<256>;
// Counts are expanded into copies of the child, so this bound also limits code growth; "{1001}"
// fails.
constexpr int kMaxCount = 1000;          // largest {n,m} bound taken
// Checked as nodes are emitted; once passed, compile throws the program away.
constexpr std::size_t kMaxCode = 100000; // a pattern compiling to more is refused

// One parse-tree node: `set` holds the bytes a set node accepts, `kids` the parts of a cat or alt
// or the single child of a repeat, and min and max the repeat bounds.
struct Node {
    enum class Kind { set, begin, end, cat, alt, repeat };
    explicit Node(Kind k) : kind(k) {}
    Kind kind;
    Bytes set;
    std::vector<Node> kids;
    int min = 1;
    int max = 1; // -1: no bound
};

Node set_node(Bytes b) {
    Node n(Node::Kind::set);
    n.set = b;
    return n;
}

// Only bytes 0 to 127 are tested, so \d, \w and \s never hold bytes from 128 up and their
// negations always do.
Bytes bytes_where(int (*test)(int)) {
    Bytes b;
    for (int c = 0; c < 128; ++c)
        b[c] = test(c) != 0;
    return b;
}

int is_word(int c) {
    return std::isalnum(c) || c == '_';
}

// Recursive descent over the pattern (ours, short); the text is never walked recursively.
class Parser {
public:
    explicit Parser(std::string_view p) : p_(p) {}

    // Fails unless the whole pattern is consumed; a stray ')' stops cat and is left over, so "a)b"
    // is refused.
    std::optional<Node> all() {
        auto n = alt();
        if (!n || i_ != p_.size()) return std::nullopt;
        return n;
    }

private:
    std::string_view p_;
    std::size_t i_ = 0;
    int depth_ = 0;

    bool more() const { return i_ < p_.size(); }
    char peek() const { return p_[i_]; }

    // Alternatives split by '|'; an empty side is an empty cat, so "a|" matches "a" or the empty
    // string.
    std::optional<Node> alt() {
        Node n(Node::Kind::alt);
        for (;;) {
            auto c = cat();
            if (!c) return std::nullopt;
            n.kids.push_back(std::move(*c));
            if (!more() || peek() != '|') return n;
            ++i_;
        }
    }

    std::optional<Node> cat() {
        Node n(Node::Kind::cat);
        // Stops at '|' or ')' so the enclosing alt or group handles them.
        while (more() && peek() != '|' && peek() != ')') {
            auto a = atom();
            if (!a) return std::nullopt;
            auto q = quantified(std::move(*a));
            if (!q) return std::nullopt;
            n.kids.push_back(std::move(*q));
        }
        return n;
    }

    std::optional<Node> group() {
        // Groups nest at most 32 deep, which bounds the parser's recursion.
        if (++depth_ > 32) return std::nullopt;
        // "(?:" opens a plain group; any other "(?" form is refused. Groups never capture, so
        // "(a)" and "(?:a)" compile alike.
        if (p_.substr(i_, 2) == "?:") {
            i_ += 2;
        } else if (more() && peek() == '?') {
            return std::nullopt; // look-arounds are not taken
        }
        auto inner = alt();
        if (!inner || !more() || peek() != ')') return std::nullopt;
        ++i_;
        --depth_;
        return inner;
    }

    std::optional<Node> atom() {
        // cat calls this only while more() holds, so the read is in range.
        const char c = p_[i_++];
        switch (c) {
        case '^':
            return Node(Node::Kind::begin);
        case '$':
            return Node(Node::Kind::end);
        // '.' takes any byte but line feed and carriage return.
        case '.': {
            Bytes b;
            b.set();
            b.reset('\n');
            b.reset('\r');
            return set_node(b);
        }
        case '[':
            return klass();
        case '(':
            return group();
        case '\\': {
            auto b = escape();
            if (!b) return std::nullopt;
            return set_node(*b);
        }
        // A quantifier with nothing to repeat fails, so "*a" and "a**" are refused while "a*?"
        // passes as lazy.
        case '*':
        case '+':
        case '?':
        case '{':
        case ')':
            return std::nullopt;
        // Any other byte stands for itself, including ']' and '}' outside a class.
        default: {
            Bytes b;
            b.set(static_cast<unsigned char>(c));
            return set_node(b);
        }
        }
    }

    // After a backslash: a class escape, a control escape or a literal punctuation mark.
    std::optional<Bytes> escape() {
        if (!more()) return std::nullopt;
        const char c = p_[i_++];
        Bytes b;
        switch (c) {
        case 'd':
            return bytes_where([](int x) { return std::isdigit(x); });
        case 'D':
            return ~bytes_where([](int x) { return std::isdigit(x); });
        case 'w':
            return bytes_where(is_word);
        case 'W':
            return ~bytes_where(is_word);
        case 's':
            return bytes_where([](int x) { return std::isspace(x); });
        case 'S':
            return ~bytes_where([](int x) { return std::isspace(x); });
        case 'n':
            b.set('\n');
            return b;
        case 'r':
            b.set('\r');
            return b;
        case 't':
            b.set('\t');
            return b;
        case 'f':
            b.set('\f');
            return b;
        case 'v':
            b.set('\v');
            return b;
        default:
            // Escaped punctuation such as \. or \[ stands for itself.
            if (std::isalnum(static_cast<unsigned char>(c))) return std::nullopt; // \b, \1, \x...
            b.set(static_cast<unsigned char>(c));
            return b;
        }
    }

    // One member of a class: a byte (kept in `single` for ranges) or an escaped set.
    std::optional<Bytes> class_atom(int& single) {
        // single stays -1 for class escapes like \d, so they cannot start or end a range.
        single = -1;
        const char c = p_[i_++];
        if (c != '\\') {
            single = static_cast<unsigned char>(c);
            Bytes b;
            b.set(static_cast<std::size_t>(single));
            return b;
        }
        auto b = escape();
        // A one-byte escape such as \t or \] can be a range end; the loop finds which byte it
        // holds.
        if (b && b->count() == 1 &&
            std::string_view("dDwWsS").find(p_[i_ - 1]) == std::string_view::npos) {
            for (int x = 0; x < 256; ++x) {
                if ((*b)[static_cast<std::size_t>(x)]) single = x;
            }
        }
        return b;
    }

    std::optional<Node> klass() {
        Bytes b;
        // Negation is over all 256 bytes, so "[^a]" also matches line breaks and bytes from 128
        // up.
        const bool negated = more() && peek() == '^';
        if (negated) ++i_;
        while (more() && peek() != ']') {
            int lo = -1;
            auto first = class_atom(lo);
            if (!first) return std::nullopt;
            // A '-' right before ']' is literal, so "[a-]" holds 'a' and '-'; a range needs single
            // bytes at both ends and lo <= hi, so "[z-a]" is refused.
            if (lo >= 0 && i_ + 1 < p_.size() && peek() == '-' && p_[i_ + 1] != ']') {
                ++i_;
                int hi = -1;
                if (!class_atom(hi) || hi < lo) return std::nullopt;
                for (int x = lo; x <= hi; ++x)
                    b.set(static_cast<std::size_t>(x));
                continue;
            }
            b |= *first;
        }
        // An unterminated class fails.
        if (!more()) return std::nullopt;
        ++i_;
        return set_node(negated ? ~b : b);
    }

    std::optional<int> number() {
        const auto start = i_;
        int value = 0;
        // Reading stops once the value passes 1000, so long digit runs cannot overflow int:
        // "{99999}" stops after 9999 and fails.
        while (more() && std::isdigit(static_cast<unsigned char>(peek())) && value <= kMaxCount) {
            value = value * 10 + (p_[i_++] - '0');
        }
        if (i_ == start || value > kMaxCount) return std::nullopt;
        return value;
    }

    // "{n}" sets min = max = n, "{n,}" leaves max unbounded and "{n,m}" needs m >= n; "{,3}" or
    // "{2" fail.
    bool counts(int& min, int& max) {
        auto lo = number();
        if (!lo) return false;
        min = max = *lo;
        if (more() && peek() == ',') {
            ++i_;
            max = -1;
            if (more() && peek() != '}') {
                auto hi = number();
                if (!hi || *hi < min) return false;
                max = *hi;
            }
        }
        if (!more() || peek() != '}') return false;
        ++i_;
        return true;
    }

    std::optional<Node> quantified(Node atom) {
        if (!more()) return atom;
        // The defaults min 0 and max unbounded are what '*' uses; '+' raises min and '?' caps max.
        int min = 0;
        int max = -1;
        switch (peek()) {
        case '*':
            ++i_;
            break;
        case '+':
            ++i_;
            min = 1;
            break;
        case '?':
            ++i_;
            max = 1;
            break;
        case '{':
            ++i_;
            if (!counts(min, max)) return std::nullopt;
            break;
        default:
            return atom;
        }
        if (more() && peek() == '?') ++i_; // lazy: finds the same texts
        Node r(Node::Kind::repeat);
        r.min = min;
        r.max = max;
        r.kids.push_back(std::move(atom));
        return r;
    }
};

// One instruction: set consumes a byte found in `set`; split forks to x and y; jump goes to x;
// begin and end test the position; match ends the search.
struct Inst {
    enum class Op { set, begin, end, split, jump, match };
    explicit Inst(Op o, Bytes b = {}) : op(o), set(b) {}
    Op op;
    Bytes set;
    std::size_t x = 0;
    std::size_t y = 0;
};

class Compiler {
public:
    std::vector<Inst> code;
    bool too_big = false;

    void emit(const Node& n) {
        if (code.size() > kMaxCode) {
            too_big = true;
            return;
        }
        switch (n.kind) {
        case Node::Kind::set:
            code.emplace_back(Inst::Op::set, n.set);
            return;
        case Node::Kind::begin:
            code.emplace_back(Inst::Op::begin);
            return;
        case Node::Kind::end:
            code.emplace_back(Inst::Op::end);
            return;
        case Node::Kind::cat:
            for (const auto& k : n.kids)
                emit(k);
            return;
        case Node::Kind::alt:
            return alternatives(n.kids);
        case Node::Kind::repeat:
            return repeat(n);
        }
    }

private:
    std::size_t push(Inst::Op op) {
        code.emplace_back(op);
        return code.size() - 1;
    }

    // For A|B|C this emits split(x to A, y to the next split), A, jump, split, B, jump, C, and
    // every jump is then patched to point past C; a single kid emits just that kid.
    void alternatives(const std::vector<Node>& kids) {
        std::vector<std::size_t> ends;
        for (std::size_t k = 0; k + 1 < kids.size(); ++k) {
            const auto split = push(Inst::Op::split);
            code[split].x = split + 1;
            emit(kids[k]);
            ends.push_back(push(Inst::Op::jump));
            code[split].y = code.size();
        }
        emit(kids.back());
        for (auto e : ends)
            code[e].x = code.size();
    }

    // x{2,4} emits x, x and two optional copies, each behind a split whose y skips to the end;
    // x{2,} emits x, x and a loop of split, x, jump back. Each copy is a fresh emit of the child,
    // so nested counts multiply code size, which kMaxCode bounds.
    void repeat(const Node& n) {
        for (int i = 0; i < n.min && !too_big; ++i)
            emit(n.kids.front());
        if (n.max < 0) {
            const auto loop = push(Inst::Op::split);
            code[loop].x = loop + 1;
            emit(n.kids.front());
            code[push(Inst::Op::jump)].x = loop;
            // y points past the jump and leaves the loop.
            code[loop].y = code.size();
            return;
        }
        std::vector<std::size_t> skips;
        for (int i = n.min; i < n.max && !too_big; ++i) {
            skips.push_back(push(Inst::Op::split));
            code[skips.back()].x = skips.back() + 1;
            emit(n.kids.front());
        }
        for (auto s : skips)
            code[s].y = code.size();
    }
};

} // namespace

// Defined here so the instruction type stays private to this file.
struct TextPattern::Program {
    std::vector<Inst> code;
};

std::optional<TextPattern> TextPattern::compile(std::string_view pattern) {
    auto tree = Parser(pattern).all();
    if (!tree) return std::nullopt;
    Compiler c;
    c.emit(*tree);
    if (c.too_big) return std::nullopt;
    // The match instruction goes last, where the top-level code ends.
    c.code.emplace_back(Inst::Op::match);
    auto program = std::make_shared<Program>();
    program->code = std::move(c.code);
    return TextPattern(std::move(program));
}

// Every thread advances one byte at a time (a Thompson walk): time is text size times pattern
// size and the only stack is an explicit one.
bool TextPattern::found_in(std::string_view text) const {
    const auto& code = program_->code;
    // seen[pc] == generation marks instructions already visited in this step, so each enters a
    // thread list at most once per byte, and an empty loop like "(?:)*" cannot spin.
    std::vector<std::size_t> seen(code.size(), 0);
    std::size_t generation = 1;
    std::vector<std::size_t> stack;
    bool matched = false;
    // Follows split, jump and anchor instructions from `start`, collecting the set instructions
    // that wait for the next byte into `out`; reaching match sets the flag. begin holds only at
    // position 0 and end only at the end of the text, so ^ and $ anchor the whole text, not lines.
    auto closure = [&](std::size_t start, std::size_t pos, std::vector<std::size_t>& out) {
        stack.assign(1, start);
        while (!stack.empty()) {
            const auto pc = stack.back();
            stack.pop_back();
            if (seen[pc] == generation) continue;
            seen[pc] = generation;
            const auto& in = code[pc];
            switch (in.op) {
            case Inst::Op::set:
                out.push_back(pc);
                break;
            case Inst::Op::begin:
                if (pos == 0) stack.push_back(pc + 1);
                break;
            case Inst::Op::end:
                if (pos == text.size()) stack.push_back(pc + 1);
                break;
            case Inst::Op::jump:
                stack.push_back(in.x);
                break;
            case Inst::Op::split:
                stack.push_back(in.y);
                stack.push_back(in.x);
                break;
            case Inst::Op::match:
                matched = true;
                break;
            }
        }
    };
    std::vector<std::size_t> current;
    std::vector<std::size_t> next;
    // Before any byte, threads start at instruction 0 at position 0; an empty text still matches
    // "" or "^$" here.
    closure(0, 0, current);
    // Stops early once any thread reaches match.
    for (std::size_t pos = 0; !matched && pos < text.size(); ++pos) {
        // A new generation clears `seen` for this step without refilling the vector.
        ++generation;
        next.clear();
        const auto byte = static_cast<unsigned char>(text[pos]);
        for (auto pc : current) {
            // A thread whose set holds this byte moves past it; the others die.
            if (code[pc].set[byte]) closure(pc + 1, pos + 1, next);
        }
        // These restarted threads see pos + 1 > 0, so a leading ^ lets through only the thread
        // started at position 0.
        closure(0, pos + 1, next); // a search: a match may start at any byte
        current.swap(next);
    }
    return matched;
}

} // namespace orvex
