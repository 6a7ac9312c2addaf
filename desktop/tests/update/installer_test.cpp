/*
 * Exercises the update installer through its public functions. A table fixes the exact command
 * line system_install_command builds for each bundle kind and each combination of root, pkexec and
 * terminal. The system-install tests check that elevation and format checks refuse bad input, and
 * that a dpkg found first on PATH receives a staged copy of the package. The AppImage tests
 * replace a file in a temporary directory, either directly or from a gzipped tar. They check the
 * file's content and mode and that no temporary entries remain.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>

#include "test_support.h"
#include "update/installer.h"

namespace fs = std::filesystem;
using namespace orvex::update;
using namespace orvex::update::testing;

namespace {

// Views the string's bytes without copying them, so the string must outlive the span. A temporary
// argument is only good until the end of the full expression it appears in.
std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    // Masking with 07777 keeps the permission bits plus setuid, setgid and sticky and drops the
    // file-type bits, so a regular file at 0755 yields 0755. If stat fails, st stays zeroed and
    // the result is 0.
    return st.st_mode & 07777;
}

bool has_leftovers(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        // Any entry whose name starts with this prefix counts as left behind by an install, so a
        // clean run leaves only the target and the test's own files.
        if (e.path().filename().string().starts_with(".orvex-update-")) return true;
    }
    return false;
}

// A minimal ar archive holding only the debian-binary member. It passes the Debian format check in
// these tests but is refused by the RPM check.
const std::string deb_bytes =
    std::string("!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n");

} // namespace

// Elevation is {is_root, has_pkexec, has_terminal}.
TEST(SystemInstall, ElevatesTheRightWay) {
    const fs::path p = "/tmp/orvex-update-x/update.deb";
    using V = std::vector<std::string>;
    const std::string no_prompt = "cannot ask for the administrator password: pkexec is not "
                                  "installed and sudo needs a terminal";
    const std::string not_system = "only deb and rpm packages are installed by a package manager";
    // Each row pairs a bundle kind and elevation with the exact argument vector or error. For
    // example {false, false, true} on a deb has no pkexec but a terminal, so sudo wraps dpkg -i.
    const struct {
        BundleKind kind;
        Elevation elevation;
        std::expected<V, std::string> expected;
    } cases[] = {
        {BundleKind::deb, {true, true, true}, V{"dpkg", "-i", p}},
        {BundleKind::rpm, {true, false, false}, V{"rpm", "-U", p}},
        // No terminal: the desktop's prompt, never a sudo that cannot ask.
        {BundleKind::deb, {false, true, false}, V{"pkexec", "dpkg", "-i", p}},
        {BundleKind::rpm, {false, true, false}, V{"pkexec", "rpm", "-U", p}},
        {BundleKind::deb, {false, false, false}, std::unexpected(no_prompt)},
        {BundleKind::rpm, {false, false, false}, std::unexpected(no_prompt)},
        // A terminal: pkexec still first, sudo only as the fallback there.
        {BundleKind::deb, {false, true, true}, V{"pkexec", "dpkg", "-i", p}},
        {BundleKind::deb, {false, false, true}, V{"sudo", "dpkg", "-i", p}},
        {BundleKind::rpm, {false, false, true}, V{"sudo", "rpm", "-U", p}},
        {BundleKind::appimage, {false, true, true}, std::unexpected(not_system)},
        {BundleKind::unknown, {true, true, true}, std::unexpected(not_system)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(system_install_command(c.kind, p, c.elevation), c.expected)
            << static_cast<int>(c.kind) << c.elevation.is_root << c.elevation.has_pkexec
            << c.elevation.has_terminal;
    }
    EXPECT_EQ(parse_bundle_kind("deb"), BundleKind::deb);
    EXPECT_EQ(parse_bundle_kind("appimage"), BundleKind::appimage);
    EXPECT_EQ(parse_bundle_kind("msi"), BundleKind::unknown);
}

// Without a way to ask for the password the package manager never runs.
TEST(SystemInstall, RefusesWhenNothingCanAskForThePassword) {
    // A well-formed deb with no way to elevate, so the elevation check alone decides the result.
    auto r = install_system_package(BundleKind::deb, bytes_of(deb_bytes), {false, false, false});
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "cannot ask for the administrator password: pkexec is not installed and "
                         "sudo needs a terminal");
}

TEST(SystemInstall, RefusesAPackageOfTheWrongFormat) {
    // Root elevation is given so that only the format check can fail: bytes starting with MZ are
    // no deb, and the deb bytes are no RPM.
    EXPECT_EQ(
        install_system_package(BundleKind::deb, bytes_of("MZ not a deb"), {true, false, false})
            .error(),
        "the update package is not a Debian package");
    EXPECT_EQ(
        install_system_package(BundleKind::rpm, bytes_of(deb_bytes), {true, false, false}).error(),
        "the update package is not an RPM package");
    EXPECT_EQ(
        install_package(BundleKind::unknown, {}, bytes_of(deb_bytes), {}).error(),
        "this copy was not installed from a package that can be updated (unknown bundle kind)");
}

// A stand-in dpkg on PATH records how it was called and what it was given.
TEST(SystemInstall, RunsThePackageManagerOnATemporaryCopy) {
    TempDir tmp;
    fs::create_directory(tmp.path() / "bin");
    const fs::path script = tmp.path() / "bin" / "dpkg";
    const fs::path record = tmp.path() / "record";
    // The fake dpkg writes its arguments to the record file and copies its second argument, the
    // package path after -i, beside it with a .pkg suffix. It exits with FAKE_DPKG_STATUS, default
    // 0. The copy lets the test see the staged bytes after the installer has removed them.
    write_file(script, "#!/bin/sh\necho \"$@\" > '" + record.string() + "'\ncp \"$2\" '" +
                           record.string() + ".pkg'\nexit ${FAKE_DPKG_STATUS:-0}\n");
    fs::permissions(script, fs::perms::owner_all);
    // Prepending the script's directory makes the PATH lookup of dpkg find the fake first. The
    // variable stays changed for the rest of the process.
    const std::string path = (tmp.path() / "bin").string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);

    ASSERT_TRUE(install_system_package(BundleKind::deb, bytes_of(deb_bytes), {true, false, false})
                    .has_value());
    std::string args = read_file(record);
    ASSERT_TRUE(args.starts_with("-i /")) << args;
    // Drops the leading "-i " and the newline that echo adds: "-i /t/update.deb\n" has 17
    // characters, and substr(3, 13) leaves /t/update.deb.
    const fs::path staged = args.substr(3, args.size() - 4);
    EXPECT_EQ(staged.filename(), "update.deb");
    EXPECT_EQ(read_file(record.string() + ".pkg"), deb_bytes);
    EXPECT_FALSE(fs::exists(staged.parent_path())); // cleaned up

    ::setenv("FAKE_DPKG_STATUS", "2", 1);
    // With FAKE_DPKG_STATUS set to 2 the same install fails, and the error quotes the whole
    // command line in backticks followed by the exit status.
    auto failed =
        install_system_package(BundleKind::deb, bytes_of(deb_bytes), {true, false, false});
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().starts_with("`dpkg -i /")) << failed.error();
    EXPECT_TRUE(failed.error().ends_with("/update.deb` exited with status 2")) << failed.error();
}

TEST(AppImageInstall, ReplacesTheRunningFileKeepingItsPermissions) {
    TempDir tmp;
    const fs::path appimage = tmp.path() / "Kestravane-Orvex.AppImage";
    // Two modes show that the mode is carried over rather than set to a fixed value. Each pass
    // first restores the old content and mode.
    for (const mode_t mode : {mode_t{0755}, mode_t{0750}}) {
        write_file(appimage, "old AppImage");
        fs::permissions(appimage, static_cast<fs::perms>(mode));
        // The literal is split so the hex escape ends at 7f and the E and F after it are not read
        // as more hex digits. to_string gives the mode's decimal value, 493 for 0755 and 488 for
        // 0750, so each pass installs different bytes.
        const std::string fresh = "\x7f"
                                  "ELF new AppImage " +
                                  std::to_string(mode);
        auto r = install_appimage(appimage, bytes_of(fresh));
        ASSERT_TRUE(r.has_value()) << r.error();
        EXPECT_EQ(read_file(appimage), fresh);
        EXPECT_EQ(mode_of(appimage), mode);
        EXPECT_FALSE(has_leftovers(tmp.path()));
    }
}

TEST(AppImageInstall, TakesTheAppImageOutOfAGzippedTarArchive) {
    TempDir tmp;
    const fs::path appimage = tmp.path() / "Kestravane-Orvex.AppImage";
    write_file(appimage, "old");
    fs::permissions(appimage, static_cast<fs::perms>(0755));
    const fs::path src = tmp.path() / "src";
    fs::create_directory(src);
    write_file(src / "README", "not this one");
    write_file(src / "Kestravane-Orvex_2.8.0_amd64.AppImage", "the new AppImage");
    const fs::path tarball = tmp.path() / "update.tar.gz";
    // README is stored first in the archive, so the installer must pick the AppImage member rather
    // than simply the first entry.
    ASSERT_EQ(run({"tar", "-czf", tarball.string(), "-C", src.string(), "README",
                   "Kestravane-Orvex_2.8.0_amd64.AppImage"})
                  .exit_code,
              0);
    auto r = install_appimage(appimage, bytes_of(read_file(tarball)));
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(read_file(appimage), "the new AppImage");
    EXPECT_EQ(mode_of(appimage), 0755u);

    // Rebuilt with only the README, the archive holds no AppImage; the install must fail and leave
    // the previous content in place.
    fs::remove(src / "Kestravane-Orvex_2.8.0_amd64.AppImage");
    ASSERT_EQ(run({"tar", "-czf", tarball.string(), "-C", src.string(), "README"}).exit_code, 0);
    EXPECT_EQ(install_appimage(appimage, bytes_of(read_file(tarball))).error(),
              "the update archive holds no AppImage");
    EXPECT_EQ(read_file(appimage), "the new AppImage"); // untouched
}

TEST(AppImageInstall, FailsWithoutTheRunningAppImage) {
    TempDir tmp;
    const fs::path missing = tmp.path() / "gone.AppImage";
    // The target does not exist, so the install must fail, quoting the path, without creating the
    // file or leaving a temporary entry.
    auto r = install_appimage(missing, bytes_of("new"));
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(
        r.error().starts_with("cannot find the running AppImage \"" + missing.string() + "\": "))
        << r.error();
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(has_leftovers(tmp.path()));
}
