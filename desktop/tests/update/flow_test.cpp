// The guarded update flow end to end against a local HTTPS update endpoint whose certificate
// authority is trusted through SSL_CERT_FILE, with a release key made by minisign.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>
#include <spdlog/sinks/ostream_sink.h>
#include <sys/stat.h>

#include "core/logging.h"
#include "https_endpoint.h"
#include "test_support.h"
#include "update/commands.h"
#include "update/flow.h"
#include "update/guard.h"
#include "update/minisign.h"
#include "update/semver.h"

namespace fs = std::filesystem;
using namespace orvex::update;
using namespace orvex::update::testing;

namespace {

const std::string too_many_text = "Auto-update has failed 3 times in the last 5 minutes. Please "
                                  "download the latest build manually from "
                                  "https://kestravane.com/orvex/releases";

class GuardedUpdateFlow : public ::testing::Test {
protected:
    void SetUp() override {
        endpoint_ = std::make_unique<HttpsEndpoint>(tmp_.path());
        ::setenv("SSL_CERT_FILE", endpoint_->ca_file().c_str(), 1);
        key_ = generate_key(tmp_.path(), "release");
        fs::create_directories(tmp_.path() / "app");
        settings_.endpoints = {endpoint_->url("manifests/latest.json")};
        settings_.pubkey = key_.public_base64;
        settings_.running_version = "2.7.9";
        settings_.bundle_kind = "appimage";
        settings_.guard_dir = tmp_.path() / "data" / "update-guard";
        settings_.appimage_path = tmp_.path() / "app" / "Kestravane-Orvex.AppImage";
        write_file(settings_.appimage_path, "the running AppImage 2.7.9");
        fs::permissions(settings_.appimage_path, static_cast<fs::perms>(0755));

        sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
        sink_->set_pattern("%l [%n] %v");
        orvex::log::get(orvex::log::shell).sinks().push_back(sink_);
    }
    void TearDown() override { std::erase(orvex::log::get(orvex::log::shell).sinks(), sink_); }

    // Publishes `version` with a package signed by the release key (tampered after signing when
    // asked).
    void publish(const std::string& version, bool tamper = false) {
        const fs::path package = endpoint_->root() / "Kestravane-Orvex.AppImage";
        package_ = "\x7f"
                   "ELF the new AppImage " +
                   version;
        write_file(package, package_);
        const std::string signature = base64_encode(sign_file(package, key_));
        if (tamper) write_file(package, package_ + "!");
        nlohmann::json manifest = {
            {"version", "v" + version},
            {"notes", "Release " + version},
            {"pub_date", "2026-12-14T12:00:00Z"},
            {"platforms",
             {{"linux-x86_64",
               {{"url", endpoint_->url("Kestravane-Orvex.AppImage")}, {"signature", signature}}}}}};
        fs::create_directories(endpoint_->root() / "manifests");
        write_file(endpoint_->root() / "manifests" / "latest.json", manifest.dump());
    }

    std::vector<u128> attempts() const {
        auto parsed = parse_attempts_file(read_file(settings_.guard_dir / attempts_file_name));
        return parsed ? *parsed : std::vector<u128>{};
    }
    bool package_requested() const {
        for (const auto& r : endpoint_->requests()) {
            if (r.starts_with("GET /Kestravane-Orvex.AppImage")) return true;
        }
        return false;
    }

    TempDir tmp_;
    std::unique_ptr<HttpsEndpoint> endpoint_;
    TestKey key_;
    UpdateSettings settings_;
    std::string package_;
    std::ostringstream log_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

} // namespace

TEST_F(GuardedUpdateFlow, AnswersNoUpdateWhenNothingNewerIsOffered) {
    publish("2.7.9");
    EXPECT_EQ(orvex_check_update(settings_), R"({"kind":"no_update"})");
    publish("2.7.8"); // older: never offered, so never downloaded
    EXPECT_EQ(orvex_install_update(settings_), R"({"kind":"no_update"})");
    write_file(endpoint_->root() / "manifests" / "latest.json.status", "204");
    EXPECT_EQ(orvex_check_update(settings_), R"({"kind":"no_update"})");
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
    EXPECT_FALSE(package_requested());
    const auto requests = endpoint_->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0],
              "GET /manifests/latest.json application/json kestravane-orvex-desktop-updater/2.7.9");
}

TEST_F(GuardedUpdateFlow, ACheckAdmitsTheOfferAndDownloadsNothing) {
    publish("2.8.0");
    auto outcome = run_guarded_update_check(settings_, false);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, GuardedUpdateOutcome(UpdateInstalled{"2.7.9", "2.8.0"}));
    EXPECT_EQ(attempts().size(), 1u);
    EXPECT_FALSE(package_requested());
    EXPECT_EQ(read_file(settings_.appimage_path), "the running AppImage 2.7.9");
    EXPECT_EQ(log_.str(),
              "info [kestravane_orvex_desktop_lib] updater: running=2.7.9 advertised=2.8.0\n");
    auto status = nlohmann::json::parse(*orvex_update_guard_status(settings_));
    EXPECT_EQ(status["attempts_in_window"], 1);
    EXPECT_EQ(status["breaker_tripped"], false);
}

TEST_F(GuardedUpdateFlow, BlocksAVersionThatIsAlreadyInstalled) {
    publish("2.8.0");
    ASSERT_TRUE(
        record_install(settings_.guard_dir, "2.8.0").has_value()); // on disk, not yet running
    EXPECT_EQ(
        orvex_install_update(settings_),
        R"({"kind":"blocked_by_guard","message":"Version 2.8.0 is already installed — refusing to reinstall (this would loop)."})");
    publish("2.7.9+build.7"); // newer by semantic-version rules, the same after normalising
    EXPECT_EQ(
        orvex_install_update(settings_),
        R"({"kind":"blocked_by_guard","message":"Version 2.7.9+build.7 is already installed — refusing to reinstall (this would loop)."})");
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
    EXPECT_FALSE(package_requested());
}

TEST_F(GuardedUpdateFlow, TheFourthRunWithinTheWindowIsBlocked) {
    publish("2.8.0");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(orvex_check_update(settings_),
                  R"({"kind":"update_installed","from":"2.7.9","to":"2.8.0"})")
            << i;
    }
    const nlohmann::json blocked = {{"kind", "blocked_by_guard"}, {"message", too_many_text}};
    EXPECT_EQ(orvex_check_update(settings_), blocked.dump());
    EXPECT_EQ(attempts().size(), 3u);
    EXPECT_EQ(orvex_update_guard_status(settings_),
              R"({"running_version":"2.7.9","last_installed_version":null,"attempts_in_window":3,)"
              R"("window_seconds":300,"max_attempts":3,"breaker_tripped":true})");
    // The next start of a new version resets the breaker.
    reconcile_on_boot(settings_.guard_dir, "2.8.0");
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
}

TEST_F(GuardedUpdateFlow, FailsTheCheckWhenTheEndpointIsUnreachable) {
    settings_.endpoints = {"https://127.0.0.1:" + std::to_string(unused_port()) +
                           "/manifests/latest.json"};
    auto result = orvex_check_update(settings_);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("update check failed: error sending request for url (" +
                                           settings_.endpoints[0] + "): "))
        << result.error();
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
}

TEST_F(GuardedUpdateFlow, RefusesAnEndpointWhoseCertificateIsNotTrusted) {
    publish("2.8.0");
    ::setenv("SSL_CERT_FILE", "/etc/ssl/certs/ca-certificates.crt", 1);
    ::setenv("SSL_CERT_DIR", "/nonexistent", 1);
    auto result = run_guarded_update_check(settings_, false);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("update check failed: ")) << result.error();
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
}

TEST_F(GuardedUpdateFlow, ATamperedPackageIsNotInstalledAndItsAttemptStays) {
    publish("2.8.0", /*tamper=*/true);
    auto result = orvex_install_update(settings_);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "download/install failed: the package's signature is not valid: the "
                              "signature does not match the package");
    EXPECT_TRUE(package_requested());
    EXPECT_EQ(attempts().size(), 1u);
    EXPECT_EQ(read_file(settings_.appimage_path), "the running AppImage 2.7.9");
}

TEST_F(GuardedUpdateFlow, InstallsTheAppImageInPlace) {
    publish("2.8.0");
    auto outcome = run_guarded_update_check(settings_, true);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, GuardedUpdateOutcome(UpdateInstalled{"2.7.9", "2.8.0"}));
    EXPECT_EQ(read_file(settings_.appimage_path), package_);
    struct stat st {};
    ASSERT_EQ(::stat(settings_.appimage_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    EXPECT_EQ(fs::directory_iterator(settings_.appimage_path.parent_path())->path(),
              settings_.appimage_path);
    EXPECT_EQ(attempts().size(), 1u);
    EXPECT_EQ(log_.str(),
              "info [kestravane_orvex_desktop_lib] updater: running=2.7.9 advertised=2.8.0\n"
              "info [kestravane_orvex_desktop_lib] updater: install completed, app will restart "
              "from 2.7.9 to 2.8.0\n");
    const auto requests = endpoint_->requests();
    EXPECT_EQ(requests.back(), "GET /Kestravane-Orvex.AppImage application/octet-stream "
                               "kestravane-orvex-desktop-updater/2.7.9");
}

TEST(GuardedUpdateFlowSettings, RefusesAPlainHttpEndpoint) {
    TempDir tmp;
    UpdateSettings settings;
    settings.endpoints = {"http://127.0.0.1:9/latest.json"};
    settings.running_version = "2.7.9";
    settings.guard_dir = tmp.path();
    auto result = orvex_check_update(settings);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(
        result.error(),
        "updater unavailable: the update endpoint `http://127.0.0.1:9/latest.json` does not use "
        "https, and insecure transport is not allowed");
}

TEST(GuardedUpdateFlowSettings, DefaultsComeFromTheCompiledConfiguration) {
    const UpdateSettings s = default_update_settings();
    ASSERT_EQ(s.endpoints.size(), 1u);
    EXPECT_TRUE(s.endpoints[0].starts_with("https://")) << s.endpoints[0];
    EXPECT_FALSE(s.pubkey.empty());
    EXPECT_EQ(s.guard_dir.filename(), "update-guard");
    EXPECT_TRUE(parse_semver(s.running_version).has_value()) << s.running_version;
    EXPECT_TRUE(s.bundle_kind == "deb" || s.bundle_kind == "rpm" || s.bundle_kind == "appimage" ||
                s.bundle_kind == "unknown")
        << s.bundle_kind;
}
