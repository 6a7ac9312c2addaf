/*
 * Tests spawn_child, which starts a program with arguments in a working directory and passes its
 * stdout and stderr chunks to an optional callback. The Child handle can wait for exit with a
 * timeout, kill, report whether the process has ended, and expose a pidfd for polling. Start
 * failures come back as error text built from the system's message plus "(os error N)".
 */
#include "runtime/child_process.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <mutex>

#include <poll.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using orvex::platform::spawn_child;

// The callback gets each chunk with a flag for stderr. Both streams are gathered under a lock, so
// the test reads them safely after the kill.
TEST(ChildProcess, RunsInItsWorkingDirectoryAndDrainsBothStreams) {
    std::mutex m;
    std::string out, err;
    auto child =
        spawn_child({"/bin/sh", {"-c", "pwd; echo oops >&2; read line; echo never"}, "/tmp"},
                    [&](std::string_view chunk, bool is_err) {
                        std::lock_guard lock(m);
                        (is_err ? err : out).append(chunk);
                    });
    ASSERT_TRUE(child) << child.error();
    // Standard input stays open and unwritten: the child waits on it until killed.
    EXPECT_FALSE((*child)->wait_exit(300ms));
    ASSERT_TRUE((*child)->kill());
    auto status = (*child)->wait_exit(10s);
    ASSERT_TRUE(status);
    // wait_exit gives the raw wait status, so the usual macros tell a signal death apart from a
    // normal exit.
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGKILL);
    std::lock_guard lock(m);
    EXPECT_EQ(out, "/tmp\n");
    EXPECT_EQ(err, "oops\n");
}

// Killing a child that has already been waited for returns success, and doing it again does too.
TEST(ChildProcess, KillingAnEndedChildIsHarmless) {
    auto child = spawn_child({"/bin/true", {}, "/"});
    ASSERT_TRUE(child);
    ASSERT_TRUE((*child)->wait_exit(10s));
    EXPECT_TRUE((*child)->kill());
    EXPECT_TRUE((*child)->kill());
}

// The pidfd becomes readable (POLLIN) once the child dies, and ended() then reports true before
// wait_exit reaps it.
TEST(ChildProcess, ItsPidfdTurnsReadableWhenItEnds) {
    auto child = spawn_child({"/bin/sleep", {"30"}, "/"});
    ASSERT_TRUE(child);
    ASSERT_GE((*child)->pidfd(), 0); // every kernel this shell supports has pidfd_open
    EXPECT_FALSE((*child)->ended());
    ASSERT_TRUE((*child)->kill());
    pollfd p{(*child)->pidfd(), POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 10000), 1); // the bound only keeps a fault from hanging
    EXPECT_TRUE((*child)->ended());
    EXPECT_TRUE((*child)->wait_exit(10s));
}

// A file with no execute bit fails with EACCES (13). A missing program and a missing working
// directory both fail with ENOENT (2). mkdtemp fills in the XXXXXX of dir in place.
TEST(ChildProcess, StartFailuresCarryTheSystemsText) {
    char dir[] = "/tmp/orvex-child-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    const std::filesystem::path not_executable = std::filesystem::path(dir) / "server";
    std::ofstream(not_executable) << "data";
    std::filesystem::permissions(not_executable, std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_write);
    const struct {
        orvex::platform::ChildSpec spec;
        const char* error;
    } cases[] = {
        {{"/nonexistent/server", {}, "/"}, "No such file or directory (os error 2)"},
        {{not_executable, {}, "/"}, "Permission denied (os error 13)"},
        {{"/bin/true", {}, "/nonexistent-dir"}, "No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) {
        auto child = spawn_child(c.spec);
        ASSERT_FALSE(child) << c.spec.program;
        EXPECT_EQ(child.error(), c.error);
    }
    std::filesystem::remove_all(dir);
}
