/*
 * Decides whether a listening TCP port belongs to our server's process tree. port_holder collects
 * the inodes of sockets listening on the port from /proc/net/tcp and tcp6. process_tree then walks
 * the processes below the root pid, and sockets_of gathers the socket inodes behind their
 * descriptors. judge_port compares the two.
 */
#include "core/port_owner.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvex::procfs {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    // A file that cannot be opened yields empty text, which the parsers turn into no rows, no
    // children and no parent.
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Children through /proc/<pid>/task/*/children; where the kernel lacks that file, through the
// parent pid of every process.
std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> out;
    std::error_code ec;
    bool found = false;
    for (const auto& task :
         fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
        const fs::path file = task.path() / "children";
        if (!fs::exists(file, ec)) continue;
        // One task having the file shows the kernel provides it, so the parent-pid scan below is
        // skipped even when no child is listed.
        found = true;
        for (int child : parse_children(read_text(file)))
            out.push_back(child);
    }
    if (found) return out;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const auto child = parse_children(entry.path().filename().string()); // digits only
        // Non-numeric entries such as self give an empty list and are skipped, as is the process
        // itself.
        if (child.size() != 1 || child[0] == pid) continue;
        const auto ppid = parse_ppid(read_text(entry.path() / "stat"));
        if (ppid && *ppid == pid) out.push_back(child[0]);
    }
    return out;
}

std::unordered_set<std::uint64_t> sockets_of(const std::vector<pid_t>& pids) {
    std::unordered_set<std::uint64_t> out;
    for (pid_t pid : pids) {
        std::error_code ec;
        for (const auto& fd :
             fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "fd", ec)) {
            std::error_code link_ec;
            const auto target = fs::read_symlink(fd.path(), link_ec);
            // Only links of the form socket:[inode] count; other descriptors and links that vanish
            // meanwhile add nothing.
            if (auto inode = link_ec ? std::nullopt : socket_inode(target.string()))
                out.insert(*inode);
        }
    }
    return out;
}

} // namespace

std::vector<pid_t> process_tree(pid_t root) {
    std::vector<pid_t> tree{root};
    // Breadth-first: each appended pid is expanded in turn, and once the list holds 4096 pids no
    // further pid is expanded.
    for (std::size_t i = 0; i < tree.size() && tree.size() < 4096; ++i)
        for (pid_t child : children_of(tree[i]))
            tree.push_back(child);
    return tree;
}

PortHolder port_holder(pid_t root, std::uint16_t port) {
    std::vector<std::uint64_t> listening = listening_inodes(read_text("/proc/net/tcp"), port);
    for (auto inode : listening_inodes(read_text("/proc/net/tcp6"), port))
        listening.push_back(inode);
    // With nothing listening the answer is nobody, without walking the process tree.
    if (listening.empty()) return PortHolder::nobody;
    return judge_port(listening, sockets_of(process_tree(root)));
}

std::string foreign_port_text(std::uint16_t port) {
    return "port " + std::to_string(port) + " is held by another process; not ours";
}

} // namespace orvex::procfs
