/*
 * Tests the tray's menu logic without GTK. These cover the menu_entries table and id dispatch
 * through handle_menu_event, what bring_main_window_forward asks of a window and the kick
 * notifier, and how an update result becomes one log line and perhaps a dialog. Fakes record calls
 * in order: Recorder for TrayActions, FakeWindow for window requests (optionally throwing on one),
 * and a ShowDialog lambda that appends DialogCall values. The process-wide LogCapture is cleared
 * per fixture and per case so whole lines can be compared exactly.
 */
#include "tray/tray_menu.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/window.h"
#include "runtime/notifier.h"
#include "runtime/runtime.h"
#include "support/log_capture.h"
#include "support/run_task.h"
#include "update/guard.h"

namespace orvex::tray {
namespace {

using namespace std::chrono_literals;

// Records what the handlers asked for, in order.
struct Recorder {
    std::vector<std::string> calls;
    // The lambdas capture this, so the Recorder must outlive every use of the actions it returns.
    TrayActions actions() {
        return {
            .open_main_window = [this] { calls.push_back("open"); },
            .spawn_update_check = [this] { calls.push_back("spawn_update_check"); },
            .request_exit = [this](int code) { calls.push_back("exit " + std::to_string(code)); },
        };
    }
};

// What a click on each row does, by the text the user reads; the rows' order on screen is
// checked on the real menu (tray_gui_test).
TEST(TrayMenu, EachRowDoesWhatItsLabelSays) {
    const std::map<std::string_view, std::vector<std::string>> by_label = {
        {"Open Orvex", {"open"}},
        {"Check for updates", {"spawn_update_check"}},
        {"Quit Orvex", {"exit 0"}}};
    std::set<std::string_view> seen;
    // Separators have no action and are skipped. Each row gets a fresh Recorder, so calls holds
    // that row's effect alone.
    for (const MenuEntry& entry : menu_entries) {
        if (entry.separator) continue;
        Recorder recorder;
        handle_menu_event(entry.id, recorder.actions());
        const auto expected = by_label.find(entry.label);
        ASSERT_NE(expected, by_label.end()) << "unexpected row " << entry.label;
        EXPECT_EQ(recorder.calls, expected->second) << entry.label;
        // insert's second member is false for a label already seen, which catches a duplicated
        // row.
        EXPECT_TRUE(seen.insert(entry.label).second) << "row twice: " << entry.label;
    }
    // Together with the lookup above, this makes rows and actions match one to one.
    EXPECT_EQ(seen.size(), by_label.size()); // every action has its row
}

// Ids must match exactly. A different case ("Open"), a row's label text, the tray id and the empty
// id all do nothing.
TEST(TrayMenu, EachIdDoesItsOneThingAndOtherIdsNothing) {
    const struct {
        std::string_view id;
        std::vector<std::string> expected;
    } cases[] = {
        {"open", {"open"}},   {"check_updates", {"spawn_update_check"}},
        {"quit", {"exit 0"}}, {"", {}},
        {"Open", {}},         {"Open Orvex", {}},
        {"main-tray", {}},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        handle_menu_event(c.id, recorder.actions());
        EXPECT_EQ(recorder.calls, c.expected) << "id '" << c.id << "'";
    }
}

// Nothing is deduplicated at the menu level: each click calls spawn_update_check again.
TEST(TrayMenu, ChoosingCheckAgainStartsAnotherTask) {
    Recorder recorder;
    handle_menu_event("check_updates", recorder.actions());
    handle_menu_event("check_updates", recorder.actions());
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"spawn_update_check", "spawn_update_check"}));
}

// A main window that records requests; `failing` names a request that throws.
class FakeWindow : public WindowOps {
public:
    FakeWindow(bool exists, std::string failing = {})
        : exists_(exists), failing_(std::move(failing)) {}
    bool exists() override { return exists_; }
    void eval(std::string) override { record("eval"); }
    void show() override { record("show"); }
    void unminimize() override { record("unminimize"); }
    void focus() override { record("focus"); }
    std::vector<std::string> calls;

private:
    // The call is recorded before the throw, so a failing request still appears in calls.
    void record(std::string call) {
        calls.push_back(call);
        if (call == failing_) throw std::runtime_error(call + " failed");
    }
    bool exists_;
    std::string failing_;
};

class TrayBringForward : public ::testing::Test {
protected:
    // True when a kick is pending (the supervisor would probe at once).
    bool kicked() { return orvex::testing::run_task(runtime_, kick_.wait_for(5s)); }
    platform::Runtime runtime_{1};
    platform::Notifier kick_;
};

TEST_F(TrayBringForward, AHiddenMinimisedWindowIsShownRestoredFocusedAndTheSupervisorWoken) {
    FakeWindow window(true);
    bring_main_window_forward(window, kick_);
    EXPECT_EQ(window.calls, (std::vector<std::string>{"show", "unminimize", "focus"}));
    EXPECT_TRUE(kicked());
}

TEST_F(TrayBringForward, AFailingRequestDoesNotStopTheNextOnesNorTheKick) {
    // Each request is made to fail in turn. All three are still attempted, in the same order, and
    // the notifier is still kicked.
    for (const std::string failing : {"show", "unminimize", "focus"}) {
        FakeWindow window(true, failing);
        bring_main_window_forward(window, kick_);
        EXPECT_EQ(window.calls, (std::vector<std::string>{"show", "unminimize", "focus"}))
            << failing;
        EXPECT_TRUE(kicked()) << failing;
    }
}

TEST_F(TrayBringForward, WithoutAWindowOnlyTheSupervisorIsWoken) {
    // exists() is false, so no other window method may be called.
    FakeWindow window(false);
    bring_main_window_forward(window, kick_);
    EXPECT_TRUE(window.calls.empty());
    EXPECT_TRUE(kicked());
}

struct DialogCall {
    std::string title;
    std::string message;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of dialog calls.
    friend bool operator==(const DialogCall&, const DialogCall&) = default;
};

class TrayUpdateResult : public ::testing::Test {
protected:
    ShowDialog dialog() {
        return [this](std::string title, std::string message) {
            dialogs.push_back({std::move(title), std::move(message)});
        };
    }
    std::shared_ptr<orvex::testing::LogCapture> capture = orvex::testing::LogCapture::install();
    std::vector<DialogCall> dialogs;
};

TEST_F(TrayUpdateResult, EachOutcomeGivesItsRecordAndOnlyTheGuardsRefusalADialog) {
    // The expected text comes from the guard's own error type, so the test follows its wording
    // rather than copying it.
    const std::string too_many =
        update::UpdateGuardError{update::TooManyAttempts{3, update::releases_page}}.message();
    const struct {
        std::expected<update::GuardedUpdateOutcome, std::string> result;
        std::string line;
        std::vector<DialogCall> dialogs;
    } cases[] = {
        {update::NoUpdate{}, "info kestravane_orvex_desktop_lib: no update available", {}},
        {update::UpdateInstalled{"2.7.9", "2.8.0"},
         "info kestravane_orvex_desktop_lib: update installed: 2.7.9 -> 2.8.0",
         {}},
        {update::BlockedByGuard{too_many},
         "warning kestravane_orvex_desktop_lib: update blocked by guard: " + too_many,
         {{"Orvex Desktop \u2014 update blocked", too_many}}},
        {std::unexpected("updater unavailable: no update endpoints are configured"),
         "warning kestravane_orvex_desktop_lib: update check failed: updater unavailable: no "
         "update endpoints are configured",
         {}},
    };
    // Log and dialogs are cleared per case, so each result must produce exactly one line.
    for (const auto& c : cases) {
        capture->clear();
        dialogs.clear();
        report_update_result(c.result, dialog());
        EXPECT_EQ(capture->lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(dialogs, c.dialogs) << c.line;
    }
}

TEST_F(TrayUpdateResult, TheTaskReportsAnUnusableUpdaterAsAFailedCheck) {
    // Default settings have no endpoint, so the task must report a failed check as a warning and
    // show no dialog.
    update::UpdateSettings settings; // no endpoint, no key: the updater cannot be made
    settings.running_version = "2.7.9";
    settings.bundle_kind = "deb";
    run_tray_update_task(settings, dialog());
    const auto failed = capture->matching("update check failed: updater unavailable: ");
    ASSERT_EQ(failed.size(), 1u) << ::testing::PrintToString(capture->lines());
    // rfind with position 0 is a prefix test; it yields 0 only when the line starts with the
    // warning prefix.
    EXPECT_EQ(failed[0].rfind("warning kestravane_orvex_desktop_lib: ", 0), 0u) << failed[0];
    EXPECT_TRUE(dialogs.empty());
}

} // namespace
} // namespace orvex::tray
