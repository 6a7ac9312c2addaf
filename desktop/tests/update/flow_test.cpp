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

// Each test gets a fresh temp directory holding a local HTTPS endpoint, a release key and an
// installed AppImage at 2.7.9. Tests publish a manifest, then drive the update commands through
// settings_ and check the answers, the guard's attempts file, the endpoint's request log and the
// captured shell log.
class GuardedUpdateFlow : public ::testing::Test {
protected:
    void SetUp() override {
        // The endpoint is created first because its CA file feeds SSL_CERT_FILE and its port feeds
        // the manifest URL set below. The variable is overwritten for the whole process, and each
        // SetUp sets it again.
        endpoint_ = std::make_unique<HttpsEndpoint>(tmp_.path());
        ::setenv("SSL_CERT_FILE", endpoint_->ca_file().c_str(), 1);
        // Its public half becomes settings_.pubkey, so every package signed in publish_package
        // verifies unless it is tampered with afterwards.
        key_ = generate_key(tmp_.path(), "release");
        fs::create_directories(tmp_.path() / "app");
        // Only one endpoint is configured: the manifest path that publish_package writes.
        settings_.endpoints = {endpoint_->url("manifests/latest.json")};
        settings_.pubkey = key_.public_base64;
        // 2.7.9 is the baseline every offer is compared against. 2.8.0 is newer, 2.7.8 is older
        // and 2.7.9 is equal.
        settings_.running_version = "2.7.9";
        settings_.bundle_kind = "appimage";
        // The guard directory does not exist yet. Tests use the absence of its attempts file to
        // prove that no attempt was recorded.
        settings_.guard_dir = tmp_.path() / "data" / "update-guard";
        settings_.appimage_path = tmp_.path() / "app" / "Kestravane-Orvex.AppImage";
        // This text and the 0755 mode are what an in-place install must replace and keep. Failing
        // tests check that the file still holds this text.
        write_file(settings_.appimage_path, "the running AppImage 2.7.9");
        fs::permissions(settings_.appimage_path, static_cast<fs::perms>(0755));

        // The pattern gives the level, the logger name in brackets and then the message. Expected
        // log lines are compared against exactly this shape.
        sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
        sink_->set_pattern("%l [%n] %v");
        orvex::log::get(orvex::log::shell).sinks().push_back(sink_);
    }
    // The sink holds a reference to log_, which dies with the fixture while the shell logger lives
    // on. Removing the sink here keeps later log calls from writing into a destroyed stream.
    void TearDown() override { std::erase(orvex::log::get(orvex::log::shell).sinks(), sink_); }

    // Publishes `version` with a package signed by the release key (tampered after signing when
    // asked).
    void publish(const std::string& version, bool tamper = false) {
        // The bytes end with the version, so each published version has distinct contents.
        // InstallsTheAppImageInPlace compares the installed file against package_.
        package_ = "\x7f"
                   "ELF the new AppImage " +
                   version;
        // It is always served under the same name, which is the path package_requested looks for.
        publish_package("Kestravane-Orvex.AppImage", package_, version, tamper);
    }

    // Serves `bytes` as /<name>, signed with minisign's usual trusted comment for that file
    // unless another is given, and advertises it as `version`.
    void publish_package(const std::string& name, const std::string& bytes,
                         const std::string& version, bool tamper = false,
                         const std::string& comment = "") {
        // Files under the endpoint root are served at endpoint_->url(name).
        const fs::path package = endpoint_->root() / name;
        write_file(package, bytes);
        // The signature is made before any tampering. With tamper set, the served file gains a
        // trailing "!", so the signature no longer matches the bytes a client downloads.
        const std::string signature = base64_encode(
            sign_file(package, key_, false,
                      comment.empty() ? "timestamp:1800000000\tfile:" + name : comment));
        if (tamper) write_file(package, bytes + "!");
        // The manifest carries the version with a "v" prefix, for example "v2.8.0". The expected
        // answers and guard messages in these tests show it without the prefix, as 2.8.0.
        nlohmann::json manifest = {
            {"version", "v" + version},
            {"notes", "Release " + version},
            {"pub_date", "2026-12-14T12:00:00Z"},
            {"platforms",
             {{"linux-x86_64", {{"url", endpoint_->url(name)}, {"signature", signature}}}}}};
        fs::create_directories(endpoint_->root() / "manifests");
        // Rewriting latest.json replaces the earlier offer, so one test can publish several
        // versions in turn.
        write_file(endpoint_->root() / "manifests" / "latest.json", manifest.dump());
    }

    // Returns the attempts the guard recorded. A file that does not parse counts as no attempts.
    std::vector<u128> attempts() const {
        auto parsed = parse_attempts_file(read_file(settings_.guard_dir / attempts_file_name));
        return parsed ? *parsed : std::vector<u128>{};
    }
    // Returns true once the endpoint's request log holds a GET for the AppImage path, meaning a
    // download was asked for. Deb packages are served under other names and do not match.
    bool package_requested() const {
        for (const auto& r : endpoint_->requests()) {
            if (r.starts_with("GET /Kestravane-Orvex.AppImage")) return true;
        }
        return false;
    }

    // tmp_ is declared first, so it is constructed first and destroyed last. The server process in
    // endpoint_ is therefore stopped before its working directory goes away.
    TempDir tmp_;
    std::unique_ptr<HttpsEndpoint> endpoint_;
    TestKey key_;
    UpdateSettings settings_;
    std::string package_;
    // log_ is declared before sink_, so sink_, which writes into log_, is destroyed first.
    std::ostringstream log_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

} // namespace

// No offer here passes the guard: one check sees an equal version, one install sees an older one,
// and one check runs with a status marker. The test expects no attempts file and no package
// download afterwards.
TEST_F(GuardedUpdateFlow, AnswersNoUpdateWhenNothingNewerIsOffered) {
    publish("2.7.9");
    EXPECT_EQ(orvex_check_update(settings_), R"({"kind":"no_update"})");
    publish("2.7.8"); // older: never offered, so never downloaded
    EXPECT_EQ(orvex_install_update(settings_), R"({"kind":"no_update"})");
    // With a status marker holding 204 beside the manifest, the check is still expected to answer
    // no_update.
    write_file(endpoint_->root() / "manifests" / "latest.json.status", "204");
    EXPECT_EQ(orvex_check_update(settings_), R"({"kind":"no_update"})");
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
    EXPECT_FALSE(package_requested());
    const auto requests = endpoint_->requests();
    // Worked count: the calls on 108, 110 and 112 each fetch only the manifest, which gives three
    // requests.
    ASSERT_EQ(requests.size(), 3u);
    // A log line holds the method, the path, the requested type and an agent string that ends with
    // the running version.
    EXPECT_EQ(requests[0],
              "GET /manifests/latest.json application/json kestravane-orvex-desktop-updater/2.7.9");
}

TEST_F(GuardedUpdateFlow, ACheckAdmitsTheOfferAndDownloadsNothing) {
    publish("2.8.0");
    // false runs only the check. The offer passes the guard and counts as one attempt, yet the
    // package is never fetched and the outcome still names 2.7.9 to 2.8.0.
    auto outcome = run_guarded_update_check(settings_, false);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, GuardedUpdateOutcome(UpdateInstalled{"2.7.9", "2.8.0"}));
    EXPECT_EQ(attempts().size(), 1u);
    EXPECT_FALSE(package_requested());
    EXPECT_EQ(read_file(settings_.appimage_path), "the running AppImage 2.7.9");
    EXPECT_EQ(log_.str(),
              "info [kestravane_orvex_desktop_lib] updater: running=2.7.9 advertised=2.8.0\n");
    // With one attempt and a limit of three, the breaker is not tripped.
    auto status = nlohmann::json::parse(*orvex_update_guard_status(settings_));
    EXPECT_EQ(status["attempts_in_window"], 1);
    EXPECT_EQ(status["breaker_tripped"], false);
}

TEST_F(GuardedUpdateFlow, BlocksAVersionThatIsAlreadyInstalled) {
    publish("2.8.0");
    // 2.7.9 is still running, so the block comes from the install marker naming 2.8.0, not from
    // the running version.
    ASSERT_TRUE(
        record_install(settings_.guard_dir, "2.8.0").has_value()); // on disk, not yet running
    EXPECT_EQ(
        orvex_install_update(settings_),
        R"({"kind":"blocked_by_guard","message":"Version 2.8.0 is already installed — refusing to reinstall (this would loop)."})");
    publish("2.7.9+build.7"); // newer by semantic-version rules, the same after normalising
    EXPECT_EQ(
        orvex_install_update(settings_),
        R"({"kind":"blocked_by_guard","message":"Version 2.7.9+build.7 is already installed — refusing to reinstall (this would loop)."})");
    // Neither refusal records an attempt or fetches the package.
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
    EXPECT_FALSE(package_requested());
}

TEST_F(GuardedUpdateFlow, TheFourthRunWithinTheWindowIsBlocked) {
    publish("2.8.0");
    // The first three checks are each admitted and recorded. With a limit of three in a 300-second
    // window, the fourth check, seconds later, finds three attempts and is refused without writing
    // a fourth.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(orvex_check_update(settings_),
                  R"({"kind":"update_installed","from":"2.7.9","to":"2.8.0"})")
            << i;
    }
    // Building the expected answer with nlohmann::json keeps its escaping identical to the
    // command's own JSON output.
    const nlohmann::json blocked = {{"kind", "blocked_by_guard"}, {"message", too_many_text}};
    EXPECT_EQ(orvex_check_update(settings_), blocked.dump());
    EXPECT_EQ(attempts().size(), 3u);
    // last_installed_version is null because no install marker was ever written in this test.
    EXPECT_EQ(orvex_update_guard_status(settings_),
              R"({"running_version":"2.7.9","last_installed_version":null,"attempts_in_window":3,)"
              R"("window_seconds":300,"max_attempts":3,"breaker_tripped":true})");
    // The next start of a new version resets the breaker.
    reconcile_on_boot(settings_.guard_dir, "2.8.0");
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
}

TEST_F(GuardedUpdateFlow, FailsTheCheckWhenTheEndpointIsUnreachable) {
    // unused_port gives a loopback port that nothing listens on, so the request fails before the
    // guard decides anything and no attempt is recorded.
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
    // The failure happens before the guard runs, so no attempt is recorded.
    EXPECT_FALSE(fs::exists(settings_.guard_dir / attempts_file_name));
}

TEST_F(GuardedUpdateFlow, ATamperedPackageIsNotInstalledAndItsAttemptStays) {
    // The attempt is recorded before the download, and the failed signature check does not remove
    // it, so it still counts toward the limit. The running AppImage keeps its old contents.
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
    // true also downloads and installs the package.
    auto outcome = run_guarded_update_check(settings_, true);
    ASSERT_TRUE(outcome.has_value()) << outcome.error();
    EXPECT_EQ(*outcome, GuardedUpdateOutcome(UpdateInstalled{"2.7.9", "2.8.0"}));
    // The AppImage path now holds exactly the published bytes.
    EXPECT_EQ(read_file(settings_.appimage_path), package_);
    struct stat st {};
    ASSERT_EQ(::stat(settings_.appimage_path.c_str(), &st), 0);
    // Masking with 07777 drops the file-type bits, leaving only the mode, which must still be 0755
    // after the replacement.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // The first entry in the app directory must be the AppImage. This fails if another file, such
    // as a leftover download, is listed ahead of it.
    EXPECT_EQ(fs::directory_iterator(settings_.appimage_path.parent_path())->path(),
              settings_.appimage_path);
    EXPECT_EQ(attempts().size(), 1u);
    // Two lines are expected: the advertised version from the check, then completion naming both
    // versions.
    EXPECT_EQ(log_.str(),
              "info [kestravane_orvex_desktop_lib] updater: running=2.7.9 advertised=2.8.0\n"
              "info [kestravane_orvex_desktop_lib] updater: install completed, app will restart "
              "from 2.7.9 to 2.8.0\n");
    const auto requests = endpoint_->requests();
    // The last request is the package download, which asks for an octet-stream.
    EXPECT_EQ(requests.back(), "GET /Kestravane-Orvex.AppImage application/octet-stream "
                               "kestravane-orvex-desktop-updater/2.7.9");
}

namespace {

// Stand-ins for dpkg and the elevation tools, first on PATH: dpkg records its arguments.
class FakePackageManager {
public:
    // Builds a bin directory holding a dpkg script that appends its arguments to a record file,
    // and pkexec and sudo scripts that run their arguments, so an elevated dpkg call still reaches
    // the fake. bin is put first on PATH.
    explicit FakePackageManager(const fs::path& dir) : bin_(dir / "bin"), record_(dir / "dpkg") {
        fs::create_directories(bin_);
        write_file(bin_ / "dpkg", "#!/bin/sh\necho \"$@\" >> '" + record_.string() + "'\n");
        for (const char* tool : {"pkexec", "sudo"})
            write_file(bin_ / tool, "#!/bin/sh\nexec \"$@\"\n");
        for (const char* tool : {"dpkg", "pkexec", "sudo"})
            fs::permissions(bin_ / tool, fs::perms::owner_all);
        old_path_ = std::getenv("PATH");
        ::setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
    }
    // Restores the PATH that was saved at construction.
    ~FakePackageManager() { ::setenv("PATH", old_path_.c_str(), 1); }
    // Copying is deleted, so PATH is restored only once.
    FakePackageManager(const FakePackageManager&) = delete;
    FakePackageManager& operator=(const FakePackageManager&) = delete;
    // The record file appears only on the first dpkg call, so an empty string means dpkg never
    // ran.
    std::string calls() const { return fs::exists(record_) ? read_file(record_) : ""; }

private:
    fs::path bin_, record_;
    std::string old_path_;
};

} // namespace

// An old build, correctly signed, advertised as a newer version: its own control file says
// what it is, and it never reaches dpkg. The same package offered as what it is installs.
TEST_F(GuardedUpdateFlow, RefusesADebWhoseControlVersionDiffersFromTheOffer) {
    FakePackageManager dpkg(tmp_.path());
    settings_.bundle_kind = "deb";
    // The deb's control file says 2.8.1, while the manifest offers the same bytes as 99.0.0.
    const std::string old_deb = read_file(build_deb(tmp_.path(), "2.8.1"));
    publish_package("kestravane-orvex-desktop_99.0.0_amd64.deb", old_deb, "99.0.0");
    // The signature is valid, so the refusal comes from comparing the control version with the
    // offer. The attempt is already recorded and dpkg never ran.
    auto refused = orvex_install_update(settings_);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(),
              "download/install failed: the package carries version 2.8.1, but 99.0.0 is offered");
    EXPECT_EQ(dpkg.calls(), "");
    EXPECT_EQ(attempts().size(), 1u);

    // Offered as 2.8.1 under a matching file name, the same bytes pass. dpkg is then called with
    // -i and an absolute path, and this second attempt is still under the limit of three.
    publish_package("kestravane-orvex-desktop_2.8.1_amd64.deb", old_deb, "2.8.1");
    EXPECT_EQ(orvex_install_update(settings_),
              R"({"kind":"update_installed","from":"2.7.9","to":"2.8.1"})");
    EXPECT_TRUE(dpkg.calls().starts_with("-i /")) << dpkg.calls();
}

TEST_F(GuardedUpdateFlow, RefusesATrustedCommentNamingAnotherVersionOrFile) {
    const struct {
        std::string comment;
        std::string error;
    } cases[] = {
        {"timestamp:1800000000\tfile:Kestravane-Orvex.AppImage\tversion:2.7.0",
         "download/install failed: the signed trusted comment names version 2.7.0, but 2.8.0 is "
         "offered"},
        {"timestamp:1800000000\tfile:Kestravane-Orvex_2.7.0.AppImage",
         "download/install failed: the signed trusted comment names the file "
         "Kestravane-Orvex_2.7.0.AppImage, but the package was downloaded as "
         "Kestravane-Orvex.AppImage"},
    };
    // Each case serves a correctly signed package whose trusted comment names another version or
    // another file. Both installs are refused and the AppImage is untouched; the two attempts stay
    // under the limit.
    for (const auto& c : cases) {
        publish_package("Kestravane-Orvex.AppImage",
                        "\x7f"
                        "ELF new",
                        "2.8.0", false, c.comment);
        // Wrapping the text in std::unexpected makes the comparison cover the whole error string.
        EXPECT_EQ(orvex_install_update(settings_), CommandResult(std::unexpected(c.error)));
        EXPECT_EQ(read_file(settings_.appimage_path), "the running AppImage 2.7.9");
    }
}

// The server streams a manifest that never ends, fast or a few bytes a second (above the
// low-speed bound): reading stops at 1 MiB or at the manifest's total time (one second here),
// and the next check works as usual.
TEST_F(GuardedUpdateFlow, AnEndlessManifestEndsWithAClearError) {
    // The lower total time keeps the slow case to about one second.
    settings_.limits.manifest_total_time = std::chrono::seconds{1};
    const fs::path manifest = endpoint_->root() / "manifests" / "latest.json";
    fs::create_directories(manifest.parent_path());
    const struct {
        std::string marker;
        std::string error_start;
    } cases[] = {
        {".endless", "update check failed: the answer from " + settings_.endpoints[0] +
                         " is larger than 1 MiB; stopped reading"},
        {".drip", "update check failed: error sending request for url (" + settings_.endpoints[0] +
                      "): Operation timed out after "},
    };
    for (const auto& c : cases) {
        // An empty marker beside the manifest selects that case, and removing it afterwards
        // returns the manifest to normal serving.
        write_file(manifest.string() + c.marker, "");
        auto result = orvex_check_update(settings_);
        ASSERT_FALSE(result.has_value()) << c.marker;
        EXPECT_TRUE(result.error().starts_with(c.error_start)) << result.error();
        fs::remove(manifest.string() + c.marker);
    }
    // After both failures a normal manifest works, so neither failure leaves state behind.
    publish("2.7.9");
    EXPECT_EQ(orvex_check_update(settings_), R"({"kind":"no_update"})");
}

// The server sends the package's headers, then nothing: the low-speed bound (one second here)
// ends the download and nothing is installed.
TEST_F(GuardedUpdateFlow, AStalledDownloadEndsWithAClearError) {
    // The lower bound ends the stalled download after about one second.
    settings_.limits.low_speed_time = std::chrono::seconds{1};
    publish("2.8.0");
    write_file(endpoint_->root() / "Kestravane-Orvex.AppImage.stall", "");
    auto result = orvex_install_update(settings_);
    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().starts_with("download/install failed: error sending request for "
                                           "url (" +
                                           endpoint_->url("Kestravane-Orvex.AppImage") +
                                           "): Operation too slow"))
        << result.error();
    EXPECT_EQ(read_file(settings_.appimage_path), "the running AppImage 2.7.9");
    // The attempt recorded before the download stays, even though the download failed.
    EXPECT_EQ(attempts().size(), 1u);
}

TEST_F(GuardedUpdateFlow, APackageOverItsCapIsNotRead) {
    // The package is 27 bytes, above the 16-byte cap, so reading stops and nothing is installed.
    settings_.limits.package_max_bytes = 16;
    publish("2.8.0");
    EXPECT_EQ(orvex_install_update(settings_),
              CommandResult(std::unexpected("download/install failed: the answer from " +
                                            endpoint_->url("Kestravane-Orvex.AppImage") +
                                            " is larger than 16 bytes; stopped reading")));
    EXPECT_EQ(read_file(settings_.appimage_path), "the running AppImage 2.7.9");
}

// A plain http endpoint is refused before any request is made, and the error names the URL.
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

// Checks the compiled defaults: one https endpoint, a non-empty key, a guard directory named
// update-guard, a parseable running version, and one of four bundle kinds.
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
