#include "runtime/child_process.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <future>
#include <list>
#include <mutex>
#include <queue>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

namespace orvex::platform {
namespace {

std::string os_error(int err) {
    return fmt::format("{} (os error {})", std::strerror(err), err);
}

struct Pipe {
    int read = -1, write = -1;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void close_all() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
        read = write = -1;
    }
};

struct Started {
    pid_t pid = -1;
    int stdin_fd = -1, stdout_fd = -1, stderr_fd = -1;
};

// Between fork and exec only async-signal-safe calls. Reports a failure as errno on `status`.
[[noreturn]] void exec_child(const ChildSpec& spec, char* const argv[], Pipe& in, Pipe& out,
                             Pipe& err, int status, pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127); // the shell died before the line above took effect
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    int e = 0;
    if (::dup2(in.read, 0) < 0 || ::dup2(out.write, 1) < 0 || ::dup2(err.write, 2) < 0) e = errno;
    if (e == 0 && ::chdir(spec.working_dir.c_str()) != 0) e = errno;
    if (e == 0) {
        ::execv(spec.program.c_str(), argv);
        e = errno;
    }
    (void)!::write(status, &e, sizeof e);
    ::_exit(127);
}

std::expected<Started, std::string> fork_exec(const ChildSpec& spec) {
    std::vector<std::string> strings{spec.program.string()};
    strings.insert(strings.end(), spec.args.begin(), spec.args.end());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    Pipe in, out, err, status;
    if (!in.open() || !out.open() || !err.open() || !status.open()) {
        const int e = errno;
        in.close_all(), out.close_all(), err.close_all(), status.close_all();
        return std::unexpected(os_error(e));
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) exec_child(spec, argv.data(), in, out, err, status.write, parent);
    const int fork_errno = errno;
    ::close(in.read), ::close(out.write), ::close(err.write), ::close(status.write);
    if (pid < 0) {
        ::close(in.write), ::close(out.read), ::close(err.read), ::close(status.read);
        return std::unexpected(os_error(fork_errno));
    }
    int child_errno = 0;
    ssize_t n;
    do
        n = ::read(status.read, &child_errno, sizeof child_errno);
    while (n < 0 && errno == EINTR);
    ::close(status.read);
    if (n > 0) {
        ::close(in.write), ::close(out.read), ::close(err.read);
        ::waitpid(pid, nullptr, 0);
        return std::unexpected(os_error(child_errno));
    }
    return Started{pid, in.write, out.read, err.read};
}

// Children are forked from one thread that lives until the program's static objects are
// destroyed: the kernel sends the parent-death signal when the forking *thread* ends, so the
// children end with the shell. The same owner keeps the threads that drain and reap them, and
// joins them all at exit.
class Spawner {
public:
    static Spawner& instance() {
        static Spawner* s = new Spawner(); // stays: a spawn after stop() is refused, not undefined
        static const StopAtExit stop_at_exit{s};
        return *s;
    }

    std::expected<Started, std::string> run(const ChildSpec& spec) {
        std::packaged_task<std::expected<Started, std::string>()> job(
            [&spec] { return fork_exec(spec); });
        auto result = job.get_future();
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return std::unexpected(std::string("the shell is exiting"));
            jobs_.push(std::move(job));
        }
        cv_.notify_one();
        return result.get();
    }

    // Runs fn(wake_fd) on a thread of its own; wake_fd turns readable when the shell exits.
    void watch(std::function<void(int wake_fd)> fn) {
        std::lock_guard lock(mutex_);
        for (auto it = watchers_.begin(); it != watchers_.end();) { // join the ones that ended
            if (!it->done->load()) {
                ++it;
                continue;
            }
            it->thread.join();
            it = watchers_.erase(it);
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        watchers_.push_back({std::thread([fn = std::move(fn), done, wake = wake_fd_] {
                                 fn(wake);
                                 done->store(true);
                             }),
                             done});
    }

private:
    struct StopAtExit {
        Spawner* spawner;
        ~StopAtExit() { spawner->stop(); }
    };
    struct Watcher {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    Spawner() : wake_fd_(::eventfd(0, EFD_CLOEXEC)), thread_([this] { loop(); }) {}

    // The forking thread ends first (its children get their parent-death signal), then the
    // watchers are woken and joined.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        cv_.notify_one();
        thread_.join();
        const std::uint64_t one = 1;
        (void)!::write(wake_fd_, &one, sizeof one);
        std::list<Watcher> watchers;
        {
            std::lock_guard lock(mutex_);
            watchers.swap(watchers_);
        }
        for (auto& w : watchers)
            w.thread.join();
    }

    void loop() {
        for (;;) {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            auto job = std::move(jobs_.front());
            jobs_.pop();
            lock.unlock();
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::queue<std::packaged_task<std::expected<Started, std::string>()>> jobs_;
    bool stopping_ = false;
    std::list<Watcher> watchers_;
    int wake_fd_;
    std::thread thread_; // last: it starts once everything above exists
};

} // namespace

struct Child::State {
    std::mutex mutex;
    std::condition_variable cv;
    bool reaped = false;
    int status = 0;
};

Child::Child(pid_t pid, int stdin_fd, int pidfd, std::shared_ptr<State> state)
    : pid_(pid), stdin_fd_(stdin_fd), pidfd_(pidfd), state_(std::move(state)) {}

Child::~Child() {
    if (stdin_fd_ >= 0) ::close(stdin_fd_);
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool Child::ended() const {
    if (pidfd_ >= 0) {
        pollfd p{pidfd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    std::lock_guard lock(state_->mutex);
    return state_->reaped;
}

std::expected<void, std::string> Child::kill() {
    std::lock_guard lock(state_->mutex);
    if (state_->reaped) return {};
    if (::kill(pid_, SIGKILL) != 0) return std::unexpected(os_error(errno));
    return {};
}

std::optional<int> Child::wait_exit(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    if (!state_->cv.wait_for(lock, timeout, [&] { return state_->reaped; })) return std::nullopt;
    return state_->status;
}

namespace {

// Passes the child's output to the sink until both pipes close or the shell exits (wake_fd).
void drain(int out_fd, int err_fd, int wake_fd, const OutputSink& sink) {
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    char buf[8192];
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                if (sink) sink(std::string_view(buf, static_cast<std::size_t>(n)), i == 1);
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
        if (fds[2].revents != 0) break;
    }
    for (int i = 0; i < 2; ++i)
        if (fds[i].fd >= 0) ::close(fds[i].fd);
}

// Waits for the exit without reaping, so that kill() never signals a recycled pid.
void reap(pid_t pid, Child::State& state) {
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    std::lock_guard lock(state.mutex);
    int status = 0;
    ::waitpid(pid, &status, 0);
    state.status = status;
    state.reaped = true;
    state.cv.notify_all();
}

} // namespace

std::expected<std::shared_ptr<Child>, std::string> spawn_child(const ChildSpec& spec,
                                                               OutputSink sink) {
    auto started = Spawner::instance().run(spec);
    if (!started) return std::unexpected(started.error());
    // Before the reaper starts, so that the pid cannot have been reaped and reused.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, started->pid, 0));
    auto state = std::make_shared<Child::State>();
    Spawner::instance().watch([s = *started, state, sink = std::move(sink)](int wake_fd) {
        drain(s.stdout_fd, s.stderr_fd, wake_fd, sink);
        reap(s.pid, *state);
    });
    return std::make_shared<Child>(started->pid, started->stdin_fd, pidfd, state);
}

} // namespace orvex::platform
