#include "platform/commands.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include <gtest/gtest.h>

#include "platform/save_dialog.h"

namespace {

namespace fs = std::filesystem;
using orvex::platform::CommandResult;
using orvex::platform::SaveDialogAnswer;
using orvex::platform::SaveDialogRequest;

TEST(SaveName, RemovesSeparatorsAndNulOnly) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"my/pipe\\line.json", "mypipeline.json"},
        {"///", "pipeline.json"},
        {"   ", "pipeline.json"},
        {"", "pipeline.json"},
        {" \t\n", "pipeline.json"},
        {" orders.json", " orders.json"},
        {"orders.json ", "orders.json "},
        {std::string("a\0b.json", 8), "ab.json"},
        {"../../etc/passwd", "....etcpasswd"},
        {"flow", "flow"},
        {"caf\xC3\xA9.json", "caf\xC3\xA9.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::platform::proposed_save_name(c.in), c.out) << c.in;
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("orvex-save-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        orvex::platform::set_save_dialog({});
        fs::remove_all(dir_);
    }

    // Runs the command with a dialog that answers `chosen` (or drops the answer) and waits.
    CommandResult save(nlohmann::json args, std::function<void(SaveDialogAnswer&)> dialog) {
        orvex::platform::set_save_dialog(
            [this, dialog](SaveDialogRequest request, SaveDialogAnswer answer) {
                requests_.push_back(std::move(request));
                dialog(answer);
            });
        auto promise = std::make_shared<std::promise<CommandResult>>();
        auto result = promise->get_future();
        orvex::platform::save_file(runtime_, std::move(args), [promise](CommandResult r) {
            promise->set_value(std::move(r));
        });
        EXPECT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        return result.get();
    }

    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    orvex::platform::Runtime runtime_{1};
    fs::path dir_;
    std::vector<SaveDialogRequest> requests_;
};

TEST_F(SaveFile, WritesTheContentToTheChosenPathAndAnswersThePath) {
    const fs::path target = dir_ / "out.json";
    std::ofstream(target) << "old content that is longer";
    const auto result =
        save({{"defaultName", "my/pipe\\line.json"}, {"content", "{\n  \"nodes\": []\n}"}},
             [&](SaveDialogAnswer& answer) { answer(target); });
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(*result, target.string());
    EXPECT_EQ(read(target), "{\n  \"nodes\": []\n}");
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].title, "Save pipeline as\u2026");
    EXPECT_EQ(requests_[0].proposed_name, "mypipeline.json");
    EXPECT_EQ(requests_[0].filter_name, "Pipeline JSON");
    EXPECT_EQ(requests_[0].extensions, std::vector<std::string>{"json"});
}

TEST_F(SaveFile, EmptyContentCreatesAnEmptyFile) {
    const fs::path target = dir_ / "empty.json";
    const auto result = save({{"defaultName", "x"}, {"content", ""}},
                             [&](SaveDialogAnswer& answer) { answer(target); });
    ASSERT_TRUE(result);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST_F(SaveFile, CancelAnswersNullAndWritesNothing) {
    const auto result = save({{"defaultName", "a.json"}, {"content", "x"}},
                             [](SaveDialogAnswer& answer) { answer(std::nullopt); });
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->is_null());
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(SaveFile, ADialogThatNeverAnswersClosesTheChannel) {
    const auto result =
        save({{"defaultName", "a.json"}, {"content", "x"}}, [](SaveDialogAnswer&) {});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "save dialog channel dropped: channel closed");
}

TEST_F(SaveFile, WriteFailureNamesTheQuotedPathAndTheSystemError) {
    const fs::path missing = dir_ / "no such dir" / "a.json";
    const auto result = save({{"defaultName", "a.json"}, {"content", "x"}},
                             [&](SaveDialogAnswer& answer) { answer(missing); });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              "write \"" + missing.string() + "\" failed: No such file or directory (os error 2)");
    const auto is_dir = orvex::platform::write_text_file(dir_, "x");
    ASSERT_FALSE(is_dir);
    EXPECT_EQ(is_dir.error(),
              "write \"" + dir_.string() + "\" failed: Is a directory (os error 21)");
}

TEST_F(SaveFile, MissingOrMistypedArgumentsRejectWithoutADialog) {
    const struct {
        nlohmann::json args;
        std::string error;
    } cases[] = {
        {{{"content", "x"}},
         "invalid args `defaultName` for command `orvex_save_file`: command orvex_save_file "
         "missing required key defaultName"},
        {{{"defaultName", "a"}},
         "invalid args `content` for command `orvex_save_file`: command orvex_save_file missing "
         "required key content"},
        {{{"defaultName", 3}, {"content", "x"}},
         "invalid args `defaultName` for command `orvex_save_file`: invalid type: number, expected "
         "a string"},
        {{{"defaultName", "a"}, {"content", nullptr}},
         "invalid args `content` for command `orvex_save_file`: invalid type: null, expected a "
         "string"},
    };
    for (const auto& c : cases) {
        const auto result = save(c.args, [](SaveDialogAnswer& answer) { answer(std::nullopt); });
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
    }
    EXPECT_TRUE(requests_.empty());
}

TEST(CommandTable, ServesTheSaveCommandByItsExactName) {
    orvex::platform::Runtime runtime(1);
    const auto table = orvex::platform::command_table(runtime);
    EXPECT_TRUE(table.contains("orvex_save_file"));
    EXPECT_FALSE(table.contains("orvex_Save_File"));
    EXPECT_FALSE(table.contains("orvex_open_url"));
}

} // namespace
