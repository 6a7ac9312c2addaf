#include "core/log_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/logging.h"
#include "runtime/child_process.h"
#include "runtime/output_log.h"

namespace fs = std::filesystem;
using orvex::log::PrivateFileSink;

namespace {

struct TempDir {
    fs::path root;
    TempDir() {
        char tmpl[] = "/tmp/orvex-logs-XXXXXX";
        root = ::mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

void write_record(spdlog::sinks::sink& sink, std::string_view text) {
    sink.log(spdlog::details::log_msg("t", spdlog::level::info, text));
}

// The targets of a process's open descriptors.
std::vector<std::string> open_files(pid_t pid) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        out.push_back(fs::read_symlink(fd.path(), ec).string());
    return out;
}

// One 61-byte record as the pattern "%v" writes it.
std::string line_of(char c) {
    std::string line(60, c);
    line.push_back('\n');
    return line;
}

} // namespace

TEST(LogFiles, DirectoryAndFilesAreTheOwnersOnly) {
    TempDir tmp;
    const fs::path dir = tmp.root / "data" / "logs";
    fs::create_directories(dir);
    ::chmod(dir.c_str(), 0755); // left wider by an older version
    ::close(::open((dir / "old.log").c_str(), O_CREAT | O_WRONLY, 0644));
    ::chmod((dir / "old.log").c_str(), 0644);

    ASSERT_TRUE(orvex::log::make_private_dir(dir));
    EXPECT_EQ(mode_of(dir), 0700u);
    ASSERT_TRUE(orvex::log::make_private_dir(tmp.root / "fresh"));
    EXPECT_EQ(mode_of(tmp.root / "fresh"), 0700u);

    const mode_t old_mask = ::umask(0); // the files' mode must not depend on the umask
    auto fresh = PrivateFileSink::open(dir / "orvex-desktop.log", 1024, 2);
    auto old = PrivateFileSink::open(dir / "old.log", 1024, 2);
    ::umask(old_mask);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(old);
    EXPECT_EQ(mode_of(dir / "orvex-desktop.log"), 0600u);
    EXPECT_EQ(mode_of(dir / "old.log"), 0600u);

    // The server's output log is made the same way.
    auto sink = orvex::sidecar::server_output_sink(tmp.root / "server-logs");
    ASSERT_TRUE(sink);
    sink("line\n", false);
    EXPECT_EQ(mode_of(tmp.root / "server-logs"), 0700u);
    EXPECT_EQ(mode_of(tmp.root / "server-logs" / "orvex-server.log"), 0600u);
}

TEST(LogFiles, AChildProcessDoesNotHoldTheLogFile) {
    TempDir tmp;
    // The shell's own log, as the shell adds it (it stays for the rest of this program).
    const fs::path log = tmp.root / "logs" / "orvex-desktop.log";
    orvex::log::add_file(tmp.root / "logs", "orvex-desktop.log");
    orvex::log::get(orvex::log::shell).info("before the child");
    EXPECT_EQ(mode_of(tmp.root / "logs"), 0700u);
    EXPECT_EQ(mode_of(log), 0600u);
    EXPECT_GT(fs::file_size(log), 0u);
    // Control: a descriptor opened without close-on-exec is inherited, so the check can see one.
    const fs::path inherited = tmp.root / "inherited";
    const int plain = ::open(inherited.c_str(), O_CREAT | O_WRONLY, 0600);

    auto child = orvex::platform::spawn_child({"/bin/sleep", {"30"}, tmp.root});
    ::close(plain);
    ASSERT_TRUE(child);
    const auto files = open_files((*child)->pid());
    (void)(*child)->kill();
    EXPECT_NE(std::find(files.begin(), files.end(), inherited.string()), files.end());
    EXPECT_EQ(std::find(files.begin(), files.end(), log.string()), files.end());
}

TEST(LogFiles, RotateBySizeKeepingTheNewestFiles) {
    TempDir tmp;
    const fs::path log = tmp.root / "a.log";
    auto sink = PrivateFileSink::open(log, 100, 2);
    ASSERT_TRUE(sink);
    (*sink)->set_pattern("%v");
    for (char c : std::string("abcde"))
        write_record(**sink, std::string(60, c)); // 61 bytes a line: one line per file

    auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(log), line_of('e'));
    EXPECT_EQ(read(tmp.root / "a.log.1"), line_of('d'));
    EXPECT_EQ(read(tmp.root / "a.log.2"), line_of('c'));
    EXPECT_FALSE(fs::exists(tmp.root / "a.log.3"));
    EXPECT_EQ(mode_of(log), 0600u);
}
