/*
 * Parses the text of /proc files without reading any file itself. Kernel TCP tables become
 * TcpSocket rows, descriptor link targets become socket inodes, and children lists and stat lines
 * become pids. judge_port then rules on ownership from the listening inodes and the caller's own
 * socket set.
 */
#include "core/proc_net.h"

#include <algorithm>
#include <charconv>

namespace orvex::procfs {
namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_space(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_space(line[i]))
            ++i;
        // Runs of spaces, tabs and newlines separate fields, and leading or trailing runs produce
        // no empty field.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <class T> std::optional<T> number(std::string_view text, int base = 10) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be the number: "12a", an empty string or a value too large for T gives
    // none.
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// One row: "  0: 0100007F:2382 00000000:0000 0A ... uid timeout inode ...".
std::optional<TcpSocket> parse_row(std::string_view line) {
    const auto f = fields(line);
    // The header row starts with "sl" rather than "N:", so it is rejected here.
    if (f.size() < 10 || !f[0].ends_with(':')) return std::nullopt;
    const auto colon = f[1].rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // The local address is a hex address, ':' and a hex port, for IPv4 and IPv6 alike;
    // 0100007F:2382 gives port 0x2382 = 9090.
    const auto port = number<std::uint16_t>(f[1].substr(colon + 1), 16);
    const auto state = number<unsigned>(f[3], 16);
    const auto uid = number<std::uint32_t>(f[7]);
    const auto inode = number<std::uint64_t>(f[9]);
    if (!port || !state || !uid || !inode) return std::nullopt;
    return TcpSocket{*port, *state == 0x0A, *uid, *inode};
}

} // namespace

std::vector<TcpSocket> parse_net_tcp(std::string_view text) {
    std::vector<TcpSocket> out;
    while (!text.empty()) {
        // A last line without a trailing newline is still taken whole.
        const auto end = std::min(text.find('\n'), text.size());
        if (auto row = parse_row(text.substr(0, end))) out.push_back(*row);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return out;
}

std::vector<std::uint64_t> listening_inodes(std::string_view text, std::uint16_t port) {
    std::vector<std::uint64_t> out;
    for (const auto& s : parse_net_tcp(text))
        if (s.listening && s.local_port == port) out.push_back(s.inode);
    return out;
}

std::optional<std::uint64_t> socket_inode(std::string_view link) {
    constexpr std::string_view prefix = "socket:[";
    if (!link.starts_with(prefix) || !link.ends_with(']')) return std::nullopt;
    return number<std::uint64_t>(link.substr(prefix.size(), link.size() - prefix.size() - 1));
}

std::vector<int> parse_children(std::string_view text) {
    std::vector<int> out;
    for (auto f : fields(text))
        if (auto pid = number<int>(f); pid && *pid > 0) out.push_back(*pid);
    return out;
}

std::optional<int> parse_ppid(std::string_view stat) {
    // "pid (comm) state ppid ...": comm ends at the last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    // Only the text after the last ')' is split, so a command name such as "a) b" cannot shift the
    // fields: "42 (a) b) S 7 ..." gives state S and parent 7.
    const auto f = fields(stat.substr(close + 1));
    if (f.size() < 2) return std::nullopt;
    return number<int>(f[1]);
}

PortHolder judge_port(const std::vector<std::uint64_t>& listening,
                      const std::unordered_set<std::uint64_t>& our_sockets) {
    if (listening.empty()) return PortHolder::nobody;
    const bool all_ours = std::ranges::all_of(
        listening, [&](std::uint64_t inode) { return our_sockets.contains(inode); });
    return all_ours ? PortHolder::ours : PortHolder::foreign;
}

} // namespace orvex::procfs
