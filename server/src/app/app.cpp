/*
 * Builds the App at start-up. create first makes the data directory private and sets an owner-only
 * umask. It then loads or creates the keys, opens and migrates the database, constructs the App
 * and registers its routes, and finally seals any plain credentials left in stored drafts. The
 * constructor wires every repository and service to the shared Db and to each other. Several of
 * them hold lambdas that capture this, for sealing with keys, reading the chat clock or publishing
 * agent changes, so the App lives on the heap behind create's unique_ptr.
 */
#include "app/app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include "store/migrate.h"
#include "util/time.h"

namespace orvex {
namespace fs = std::filesystem;

// Deploying and stopping a pipeline last this long before they settle.
constexpr std::int64_t kSettleMs = 300;

// Members are built in their declaration order in app.h, not in the order of this list. Services
// handed other members, such as sessions, dashboard, publisher and chat, are declared after those
// members there.
App::App(const cli::Options& opts, std::unique_ptr<store::Db> database, auth::Keys k,
         fs::path console_dir)
    : options(opts), data_dir(opts.data_dir), db(std::move(database)), keys(std::move(k)),
      users(*db), tokens(*db), settings(*db), agents(*db), activity(*db), approvals(*db),
      pipelines(
          *db, [] { return now_ms(); }, kSettleMs,
          [this](std::string_view plain) { return keys.seal(plain); }),
      drafts(*db, [this](std::string_view plain) { return keys.seal(plain); }), templates(*db),
      packs(*db), plugins(*db, keys), topics(*db), schedules_repo(*db), trajectories(*db),
      sessions(users, tokens, keys, opts.access_token_seconds), dashboard(agents, activity, bus),
      publisher(*db, topics, trajectories, bus),
      uploads(*db, data_dir / "uploads", [this] { return chat_now(); }),
      chat({*db, agents, activity, pipelines, settings, keys, uploads,
            [this] { return chat_now(); }, [this] { dashboard.publish_agents_changed(); }}),
      statics(std::move(console_dir)) {
    // Every token the router asks about is resolved by sessions.
    router.set_authenticator(
        [this](std::string_view token) { return sessions.authenticate(token); });
}

std::int64_t App::chat_now() const {
    // schedule_clock is only set by add_routes, so until then the chat reads the wall clock.
    return schedule_clock ? schedule_clock->now_ms() : now_ms();
}

namespace {

// Creates dir if missing and makes it owner-only when it is ours: the database, its -wal and
// -shm files, the key and staged updates live below it.
bool ensure_private_dir(const fs::path& dir) {
    // The error_code overload reports failure as false instead of throwing.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return false;
    // Permissions are tightened only on a directory owned by the effective user that grants group
    // or other bits; a directory owned by someone else is left alone and still counts as ready.
    if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0) ::chmod(dir.c_str(), 0700);
    return true;
}

} // namespace

std::expected<std::unique_ptr<App>, std::string> App::create(const cli::Options& opts,
                                                             const fs::path& exe_dir) {
    // Everything the server writes (SQLite's side files included) is for its user alone.
    ::umask(077);
    if (!ensure_private_dir(opts.data_dir)) {
        return std::unexpected("cannot create data directory " + opts.data_dir.string());
    }
    // A plugins directory that cannot be prepared does not stop start-up.
    if (opts.plugins_dir) (void)ensure_private_dir(*opts.plugins_dir);
    auto keys = auth::Keys::load_or_create(opts.data_dir);
    if (!keys) return std::unexpected(keys.error());
    auto db = store::Db::open(opts.data_dir / "orvex.db");
    if (!db) return std::unexpected(db.error());
    auto version = store::migrate(**db);
    if (!version) return std::unexpected(version.error());
    ::chmod((opts.data_dir / "orvex.db").c_str(), 0600);
    auto console = http::resolve_console_dir(opts.console_dir, exe_dir);
    // new is used because the constructor is private and out of make_unique's reach.
    std::unique_ptr<App> app(new App(opts, std::move(*db), std::move(*keys), console));
    // Routes are added before sealing, and add_routes also fills agent_runtime and the schedule
    // clock.
    add_routes(*app);
    // A failure to seal only warns, and start-up goes on; a count of zero logs nothing.
    if (auto sealed = app->drafts.seal_stored_secrets(); !sealed) {
        spdlog::warn("could not seal the credentials of stored drafts: {}", sealed.error());
    } else if (*sealed > 0) {
        spdlog::info("sealed the credentials of {} stored drafts", *sealed);
    }
    spdlog::info("schema version {}, console from {}", *version, console.string());
    return app;
}

} // namespace orvex
