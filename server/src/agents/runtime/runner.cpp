/*
 * Implements how runners take events and publish results. InlineRunner::pump reads up to 100
 * events after the stored offset and handles each in its own transaction together with the offset
 * advance. CallingRunner::pump takes one event and hands call() to a blocking job. Back on the
 * loop thread, finish() publishes the answer, touches the agent and advances the offset in one
 * transaction. Runner::emit is the shared publishing path, and mutex_ with stopped_ makes stop() a
 * barrier that both pumps and finish check.
 */
#include "agents/runtime/runner.h"

#include <algorithm>

#include "util/time.h"

namespace orvex::agents {
namespace {

// Events taken per pump; a full batch asks for another pump so the loop stays responsive.
constexpr int kBatch = 100;

// Strings are published as their raw text, without JSON quotes; other values are published as
// compact JSON, such as {"a":1}.
std::string text_of(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

void Runner::stop() {
    // Taking the mutex waits for any pump or finish in progress, so nothing is published after
    // stop() returns.
    std::lock_guard lock(mutex_);
    stopped_ = true;
}

store::Result<void> Runner::emit(const std::string& topic, const std::optional<std::string>& key,
                                 const nlohmann::json& value, std::int64_t now_ms) {
    const std::string& to = topic.empty() ? topics_.output : topic;
    if (to.empty()) return {};
    auto published = ctx_.publisher.publish(to, key, text_of(value), std::nullopt, now_ms);
    if (!published) return std::unexpected(published.error());
    return {};
}

std::expected<void, Failure> InlineRunner::pump(std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    if (stopped_ || topics_.input.empty()) return {};
    auto from = ctx_.repo.offset(topics_.id, topics_.input, now_ms);
    if (!from) return std::unexpected("Could not read the agent's offset: " + from.error());
    auto events = ctx_.repo.events_after(topics_.input, *from, kBatch);
    if (!events) return std::unexpected("Could not read the input topic: " + events.error());
    for (const auto& ev : *events) {
        // Handling and the offset advance share one transaction. An event whose handling fails is
        // returned as an error and read again on a later pump.
        auto done = ctx_.db.transaction([&]() -> store::Result<void> {
            // Marker events only move the offset; handle() never sees them.
            if (ev.marker) return ctx_.repo.set_offset(topics_.id, topics_.input, ev.seq, now_ms);
            if (auto ok = handle(ev, now_ms); !ok) return ok;
            return ctx_.repo.set_offset(topics_.id, topics_.input, ev.seq, now_ms);
        });
        // A failure ends the batch, while events already committed in it stay done.
        if (!done) return std::unexpected("Could not process event " + ev.id + ": " + done.error());
        // committed() runs only after the transaction succeeded, and never for markers.
        if (!ev.marker) committed();
    }
    // Touches the agent once per batch, and only when the batch held a real event. A failed touch
    // is ignored.
    if (std::ranges::any_of(*events, [](const auto& ev) { return !ev.marker; }))
        (void)ctx_.repo.touch(topics_.id, now_ms);
    // A full batch may mean more events are waiting. Asking for another pump, instead of looping
    // here, lets other agents take their turn.
    if (events->size() == static_cast<std::size_t>(kBatch) && ctx_.hooks.wake) ctx_.hooks.wake();
    return {};
}

std::expected<void, Failure> CallingRunner::pump(std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    // Without a blocking hook this runner never takes events. in_flight_ allows one call at a
    // time, so events are answered in order.
    if (stopped_ || in_flight_ || topics_.input.empty() || !ctx_.hooks.blocking) return {};
    auto from = ctx_.repo.offset(topics_.id, topics_.input, now_ms);
    if (!from) return std::unexpected("Could not read the agent's offset: " + from.error());
    auto events = ctx_.repo.events_after(topics_.input, *from, 1);
    if (!events) return std::unexpected("Could not read the input topic: " + events.error());
    if (events->empty()) return {};
    // A marker is passed over at once, and a wake is requested so the next event does not wait for
    // the next tick.
    if (events->front().marker) {
        if (auto ok = ctx_.repo.set_offset(topics_.id, topics_.input, events->front().seq, now_ms);
            !ok)
            return std::unexpected("Could not store the agent's offset: " + ok.error());
        if (ctx_.hooks.wake) ctx_.hooks.wake();
        return {};
    }
    in_flight_ = true;
    // shared_from_this keeps the runner alive until the job and finish() have run, even if the
    // runtime has dropped it. This requires the runner to be owned by a shared_ptr.
    ctx_.hooks.blocking([self = shared_from_this(), ev = events->front()] {
        auto answer = self->call(ev);
        // With no on_loop hook the answer is dropped and in_flight_ stays set, so this runner
        // takes no further events.
        if (!self->ctx_.hooks.on_loop) return;
        self->ctx_.hooks.on_loop([self, ev, answer] { self->finish(ev, answer); });
    });
    return {};
}

void CallingRunner::finish(const store::TopicEvent& ev,
                           const std::expected<std::string, Failure>& answer) {
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        // in_flight_ is cleared even for a stopped runner.
        in_flight_ = false;
        // A stopped runner discards the answer, leaving its offset on the event.
        if (stopped_) return;
        if (answer) {
            const auto now = now_ms();
            auto done = ctx_.db.transaction([&]() -> store::Result<void> {
                if (auto ok = emit({}, ev.key, *answer, now); !ok) return ok;
                if (auto ok = ctx_.repo.touch(topics_.id, now); !ok) return ok;
                return ctx_.repo.set_offset(topics_.id, topics_.input, ev.seq, now);
            });
            if (!done)
                failure = "Could not publish the answer to event " + ev.id + ": " + done.error();
        } else {
            failure = answer.error();
        }
    }
    // fail() is called after mutex_ is released, because the runtime's fail calls stop(), which
    // takes the same mutex.
    if (!failure.empty()) {
        ctx_.fail(*this, failure);
        return;
    }
    // Requests a pump so the next event is taken without waiting for the next tick.
    if (ctx_.hooks.wake) ctx_.hooks.wake();
}

} // namespace orvex::agents
