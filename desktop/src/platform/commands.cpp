/*
 * Serves the application's own bridge commands, of which orvex_save_file is the only one.
 * save_file checks its arguments and opens a save dialog with a cleaned default name. A
 * SaveChannel, shared with the dialog callback, turns a cancel into a null answer, or spawns a
 * runtime task that writes the file through run_blocking and answers with its path. command_table
 * captures the runtime by reference, so the runtime must outlive the table.
 */
#include "platform/commands.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "core/logging.h"
#include "core/text.h"
#include "platform/save_dialog.h"
#include "runtime/run_blocking.h"

namespace orvex::platform {
namespace {

// The one-shot channel from the dialog back to the command: answering it twice is impossible,
// and dropping it unanswered rejects the call.
class SaveChannel {
public:
    SaveChannel(Runtime& runtime, std::string content, CommandReply reply)
        : runtime_(runtime), content_(std::move(content)), reply_(std::move(reply)) {}
    SaveChannel(const SaveChannel&) = delete;
    SaveChannel& operator=(const SaveChannel&) = delete;
    // Rejects the call if the channel is dropped before the dialog ever delivered a choice.
    ~SaveChannel() {
        if (!answered_)
            reply_(std::unexpected(std::string("save dialog channel dropped: channel closed")));
    }

    void receive(std::optional<std::filesystem::path> chosen) {
        if (answered_) return;
        answered_ = true;
        // A cancelled dialog resolves with null, not an error.
        if (!chosen) return reply_(nlohmann::json(nullptr));
        // The write is blocking work: keep it off the thread that delivered the answer.
        runtime_.spawn("orvex_save_file", [&runtime = runtime_, content = std::move(content_),
                                           reply = reply_, path = std::move(*chosen)] {
            return write_and_answer(runtime, content, path, reply);
        });
    }

private:
    // The parameters are taken by value so they live in the coroutine frame; the lambda given to
    // run_blocking captures them by reference, which holds because the frame stays alive across
    // the co_await.
    static Task<void> write_and_answer(Runtime& runtime, std::string content,
                                       std::filesystem::path path, CommandReply reply) {
        auto written =
            co_await run_blocking(runtime, [&] { return write_text_file(path, content); });
        if (!written) co_return reply(std::unexpected(written.error()));
        orvex::log::get(orvex::log::shell)
            .info("orvex_save_file: wrote {} bytes to {}", content.size(), orvex::quoted(path));
        reply(nlohmann::json(orvex::path_text(path)));
    }

    Runtime& runtime_;
    std::string content_;
    CommandReply reply_;
    bool answered_ = false;
};

// For example, code 13 gives "Permission denied (os error 13)".
std::string system_error_text(int code) {
    return std::error_code(code, std::system_category()).message() + " (os error " +
           std::to_string(code) + ")";
}

} // namespace

// Drops NUL and both slash kinds so the name carries no directory parts, for example "../a/b.json"
// becomes "..ab.json". An empty or all-whitespace result (all_of is true on empty) falls back to
// "pipeline.json".
std::string proposed_save_name(std::string_view default_name) {
    std::string name;
    std::ranges::copy_if(default_name, std::back_inserter(name),
                         [](char c) { return c != '\0' && c != '/' && c != '\\'; });
    const bool blank =
        std::ranges::all_of(name, [](unsigned char c) { return std::isspace(c) != 0; });
    return blank ? std::string("pipeline.json") : name;
}

std::expected<void, std::string> write_text_file(const std::filesystem::path& path,
                                                 std::string_view content) {
    const auto fail = [&](int code) {
        return std::unexpected("write " + orvex::quoted(path) +
                               " failed: " + system_error_text(code));
    };
    // O_TRUNC overwrites an existing file, and the 0666 mode is still reduced by the umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno);
    std::size_t done = 0;
    // Loops because write may be short; EINTR is retried, and errno is saved before close can
    // overwrite it.
    while (done < content.size()) {
        const auto n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            return fail(code);
        }
        done += static_cast<std::size_t>(n);
    }
    // A failing close is reported too, since it can carry a write error that surfaced late.
    if (::close(fd) != 0) return fail(errno);
    return {};
}

void save_file(Runtime& runtime, nlohmann::json args, CommandReply reply) {
    const auto name = string_arg(args, "orvex_save_file", "defaultName");
    if (!name) return reply(std::unexpected(name.error()));
    auto content = string_arg(args, "orvex_save_file", "content");
    if (!content) return reply(std::unexpected(content.error()));
    auto channel = std::make_shared<SaveChannel>(runtime, std::move(*content), std::move(reply));
    // The dialog offers a "Pipeline JSON" filter for the json extension.
    SaveDialogRequest request{
        "Save pipeline as\u2026", proposed_save_name(*name), "Pipeline JSON", {"json"}};
    save_dialog()(std::move(request), [channel](std::optional<std::filesystem::path> chosen) {
        channel->receive(std::move(chosen));
    });
}

CommandTable command_table(Runtime& runtime) {
    CommandTable table;
    table.emplace("orvex_save_file", [&runtime](nlohmann::json args, CommandReply reply) {
        save_file(runtime, std::move(args), std::move(reply));
    });
    return table;
}

} // namespace orvex::platform
