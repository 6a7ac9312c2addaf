// The live channel: the event stream (SSE) and the socket (/ws) with its chat frames.
// Bus messages arrive on worker threads and are posted to the session's I/O thread, where a
// queue and a wake-up timer feed one writer.
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include <spdlog/spdlog.h>

#include "http/guard.h"
#include "net/beast.h"
#include "util/ids.h"
#include "util/json_body.h"

namespace orvex::net {
namespace {

// The longest idle wait in next_text. When it passes with nothing queued, the event stream writes
// a comment line, while the socket writer sends nothing.
constexpr auto kKeepAlive = std::chrono::seconds(15);
// What one subscriber may have waiting; past it the subscriber has stopped reading and is dropped
// rather than growing the server.
constexpr std::size_t kMaxQueuedBytes = 4U << 20;

// One session's outgoing texts. Touched on the session's I/O thread only.
struct Outbox {
    // Both timers are bound to the session's executor. Their handlers therefore run on the same
    // I/O thread as push, pop and close, which is why the struct needs no lock.
    explicit Outbox(asio::any_io_executor ex) : wake(ex), expiry(ex) {}
    std::deque<std::string> queue;
    // The sum of the sizes of the texts in queue. push adds to it, pop subtracts, and close zeroes
    // it.
    std::size_t queued_bytes = 0;
    // Its deadline only bounds an idle wait. push cancels it, which ends the writer's wait in
    // next_text early so the writer finds the new text.
    asio::steady_timer wake;
    asio::steady_timer expiry; // the access token's end
    // Once set it stays set. push becomes a no-op, and the reader and writer loops stop on it.
    bool closed = false;
    std::function<void()> close_transport; // set while the session runs
    // The turn in flight per conversation; chat_stop raises its flag, which ends the provider call.
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> turns;

    // The text that crosses the limit is still counted and then dropped by close. For example,
    // with 10 bytes below 4 MiB waiting, a 20-byte text closes the subscriber instead of waking
    // the writer.
    void push(std::string text) {
        if (closed) return;
        queued_bytes += text.size();
        queue.push_back(std::move(text));
        if (queued_bytes > kMaxQueuedBytes) {
            spdlog::info("live subscriber dropped: {} bytes waiting unread", queued_bytes);
            return close();
        }
        wake.cancel();
    }

    // Requires a non-empty queue; next_text checks this before calling.
    std::string pop() {
        auto text = std::move(queue.front());
        queue.pop_front();
        queued_bytes -= text.size();
        return text;
    }

    // close can be called more than once. Raising every turn's flag stops the provider calls on
    // the workers, and cancelling the timers resumes any waiter. The transport closer is taken out
    // with exchange, so it runs at most once even if closing the transport calls close again.
    void close() {
        if (closed) return;
        closed = true;
        queue.clear();
        queued_bytes = 0;
        wake.cancel();
        expiry.cancel();
        for (auto& [_, cancel] : turns)
            cancel->store(true);
        if (auto end = std::exchange(close_transport, nullptr)) end();
    }
};

// Ends the session when its access token does: a live channel must not outlast its sign-in.
void close_at_expiry(const std::shared_ptr<Outbox>& box, std::optional<std::int64_t> exp) {
    // A token without exp leaves the session open until something else closes it.
    if (!exp) return;
    // The time left is exp, as seconds since the epoch, minus the current time. A token that has
    // already expired gives a negative duration, and the timer then fires at once.
    const auto left =
        std::chrono::seconds(*exp) - std::chrono::system_clock::now().time_since_epoch();
    box->expiry.expires_after(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(left));
    // The weak pointer keeps a pending wait from holding the Outbox alive. Cancellation by close
    // arrives as an error and does nothing.
    box->expiry.async_wait([weak = std::weak_ptr<Outbox>(box)](const beast::error_code& ec) {
        auto b = weak.lock();
        if (ec || !b) return;
        spdlog::debug("live session closed: its access token expired");
        b->close();
    });
}

// The `exp` claim of the token the request signed in with (already verified by then).
std::optional<std::int64_t> token_expiry(const http::Request& req) {
    // The token comes from an "Authorization: Bearer" header, or else from the token query
    // parameter.
    auto token = req.header("authorization");
    token = token.starts_with("Bearer ") ? token.substr(7) : req.query_value("token");
    // The claims are the part between the first and the last dot. For "a.b.c" that is the span
    // from 2 with length 1, giving "b". With fewer than two dots there is no expiry.
    const auto first = token.find('.');
    const auto last = token.rfind('.');
    if (first == std::string::npos || first == last) return std::nullopt;
    auto claims = parse_json_object(
        base64url_decode(std::string_view(token).substr(first + 1, last - first - 1)));
    // A missing or non-integer exp means no expiry, not an error.
    if (!claims || !claims->contains("exp") || !(*claims)["exp"].is_number_integer())
        return std::nullopt;
    return (*claims)["exp"].get<std::int64_t>();
}

// Clears the transport hook when the session's frame ends, so a late close never touches it.
struct TransportHook {
    std::shared_ptr<Outbox> box;
    // The hook is cleared before close so the closer, which may refer to this frame's stream, is
    // not called. Since hook is declared before sub, the subscription is released first.
    ~TransportHook() {
        box->close_transport = nullptr;
        box->close();
    }
};

// Subscribes `box` to the bus for the life of the guard.
struct Subscription {
    // The bus calls this lambda on worker threads. It only formats the text and posts push to the
    // session's executor, so the Outbox itself is touched only on the I/O thread.
    Subscription(live::EventBus& bus, std::shared_ptr<Outbox> box, bool sse)
        : bus_(bus),
          id_(bus.subscribe([box, sse, ex = box->wake.get_executor()](const live::LiveMessage& m) {
              // Topic events go to event-stream subscribers only.
              if (m.topic_event && !sse) return;
              // The socket gets the bare JSON. The event stream gets a data line, preceded by a
              // named event line for topic events, and each message ends with the blank line that
              // closes an SSE message.
              std::string text = !sse            ? m.json
                                 : m.topic_event ? "event: orvex-event\ndata: " + m.json + "\n\n"
                                                 : "data: " + m.json + "\n\n";
              // The posted handler holds the Outbox alive. If the session has already ended, push
              // finds it closed and drops the text.
              asio::post(ex,
                         [box, text = std::move(text)]() mutable { box->push(std::move(text)); });
          })) {}
    // Messages posted before unsubscribing can still arrive. They meet a closed Outbox, because
    // TransportHook is destroyed right after this guard.
    ~Subscription() { bus_.unsubscribe(id_); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

private:
    live::EventBus& bus_;
    int id_;
};

// Called on a worker. The agents entry is left out when listing fails, while stats is always
// included.
std::vector<std::string> snapshot(App& app) {
    std::vector<std::string> out;
    if (auto agents = app.agents.list())
        out.push_back(nlohmann::json{{"type", "agents"}, {"data", *agents}}.dump());
    out.push_back(nlohmann::json{{"type", "stats"}, {"data", app.dashboard.stats()}}.dump());
    return out;
}

// Sent before any protocol switch, with keep-alive off. A write error is ignored because the
// caller ends the session anyway.
asio::awaitable<void> write_http_error(beast::tcp_stream& stream, const BeastRequest& req,
                                       int status, const std::string& message) {
    bhttp::response<bhttp::string_body> res{static_cast<bhttp::status>(status), req.version()};
    res.set(bhttp::field::content_type, "application/json");
    res.keep_alive(false);
    res.body() = nlohmann::json{{"error", message}}.dump();
    res.prepare_payload();
    beast::error_code ec;
    stream.expires_after(kWriteTimeout);
    co_await bhttp::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
}

// Waits for the next queued text, or for the keep-alive period (empty result).
asio::awaitable<std::optional<std::string>> next_text(Outbox& box) {
    // A push that happens while the writer is busy finds no wait pending. Because the queue is
    // checked before waiting, the text is not missed.
    if (box.queue.empty()) {
        box.wake.expires_after(kKeepAlive);
        beast::error_code ec;
        co_await box.wake.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }
    // Still empty after the wait means either the keep-alive period passed or close cleared the
    // queue.
    if (box.queue.empty()) co_return std::nullopt;
    co_return box.pop();
}

} // namespace

asio::awaitable<void> run_event_stream(beast::tcp_stream& stream, const BeastRequest& breq,
                                       ServerContext& ctx) {
    auto req = to_request(breq);
    auto user =
        req ? ctx.app.router.authenticate(*req, true) : std::unexpected(std::string("bad target"));
    if (!user) {
        co_await write_http_error(stream, breq, 401, user.error());
        co_return;
    }
    // The Outbox is bound to this coroutine's executor, which is the I/O thread.
    auto box = std::make_shared<Outbox>(co_await asio::this_coro::executor);
    // The lambda captures stream by reference, so TransportHook clears it when this function
    // returns.
    box->close_transport = [&stream] { stream.close(); };
    TransportHook hook{box};
    close_at_expiry(box, token_expiry(*req));
    // The subscription starts before the snapshot is taken, so anything published meanwhile is
    // queued, ahead of the snapshot texts.
    Subscription sub(ctx.app.bus, box, true);
    auto initial = co_await on_workers(ctx, [&] { return snapshot(ctx.app); });
    for (auto& text : initial)
        box->push("data: " + text + "\n\n");
    // Only the header is serialized. The body is then written raw as SSE text, and with keep-alive
    // off the connection ends with the stream.
    bhttp::response<bhttp::empty_body> res{bhttp::status::ok, breq.version()};
    res.set(bhttp::field::content_type, "text/event-stream");
    res.set(bhttp::field::cache_control, "no-cache");
    for (const auto& [k, v] : http::cors_headers(breq[bhttp::field::origin]))
        res.set(k, v);
    res.keep_alive(false);
    bhttp::response_serializer<bhttp::empty_body> sr(res);
    beast::error_code ec;
    stream.expires_after(kWriteTimeout);
    co_await bhttp::async_write_header(stream, sr, asio::redirect_error(asio::use_awaitable, ec));
    // The first write tells the client to wait 3000 ms before reconnecting.
    std::string text = "retry: 3000\n\n";
    while (!ec && !box->closed) {
        // Each write has kWriteTimeout, and the timeout is removed between writes so a quiet wait
        // in next_text does not trip it. Closing the transport fails a pending write and ends the
        // loop.
        stream.expires_after(kWriteTimeout);
        co_await asio::async_write(stream, asio::buffer(text),
                                   asio::redirect_error(asio::use_awaitable, ec));
        stream.expires_never();
        if (ec || box->closed) break;
        auto next = co_await next_text(*box);
        // An empty wait result becomes an SSE comment line, which clients ignore.
        text = next ? std::move(*next) : std::string(": keep-alive\n\n");
    }
}

namespace {

using WebSocket = beast::websocket::stream<beast::tcp_stream>;

// This is the socket's only writer, so writes never overlap while the reader loop runs on its own.
asio::awaitable<void> socket_writer(std::shared_ptr<WebSocket> ws, std::shared_ptr<Outbox> box) {
    beast::error_code ec;
    // The socket's own time-outs only watch what the peer sends; this one watches our writes.
    asio::steady_timer write_limit(co_await asio::this_coro::executor);
    while (!box->closed) {
        auto next = co_await next_text(*box);
        // On a keep-alive timeout nothing is sent on the socket, and continue checks closed again.
        if (!next || box->closed) continue;
        ws->text(true);
        write_limit.expires_after(kWriteTimeout);
        // If the write outlasts kWriteTimeout, the timer closes the Outbox, which closes the TCP
        // layer and fails the write. Cancelling the timer makes its handler see an error and do
        // nothing.
        write_limit.async_wait([box](const beast::error_code& e) {
            if (!e) box->close();
        });
        co_await ws->async_write(asio::buffer(*next),
                                 asio::redirect_error(asio::use_awaitable, ec));
        write_limit.cancel();
        if (ec) box->close();
    }
}

nlohmann::json chat_error(const std::string& session, const std::string& error) {
    return {{"type", "chat_error"}, {"sessionId", session}, {"error", error}};
}

// Runs one turn on a worker; each piece the provider streams is posted to this socket as it
// arrives. chat_done (and chat_action when an action waits) follow the last piece.
asio::awaitable<void> stream_chat(ServerContext& ctx, std::shared_ptr<Outbox> box,
                                  nlohmann::json frame, chat::ChatUser user) {
    const auto session = str_member(frame, "sessionId");
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    // operator[] adds an empty slot for a new session. An existing turn for the same session gets
    // its flag raised before it is replaced.
    if (auto& slot = box->turns[session]) slot->store(true); // a new turn replaces the old one
    box->turns[session] = cancel;
    auto ex = box->wake.get_executor();
    // This runs on the worker during the turn, so it only formats and posts each piece.
    const llm::PieceSink on_piece = [box, ex, session](const std::string& piece) {
        auto text =
            nlohmann::json{{"type", "chat_token"}, {"sessionId", session}, {"content", piece}}
                .dump();
        asio::post(ex, [box, text = std::move(text)]() mutable { box->push(std::move(text)); });
    };
    // The lambda's references stay valid because this frame stays suspended until the worker is
    // done.
    auto reply = co_await on_workers(
        ctx, [&] { return ctx.app.chat.turn(user, frame, on_piece, cancel.get()); });
    // The entry is removed only if it still holds this turn's flag, because a newer turn for the
    // same session may have replaced it.
    if (auto it = box->turns.find(session); it != box->turns.end() && it->second == cancel)
        box->turns.erase(it);
    // A failed turn gets chat_error and no chat_done.
    if (!reply) {
        box->push(chat_error(session, reply.error().message).dump());
        co_return;
    }
    box->push(nlohmann::json{{"type", "chat_done"},
                             {"sessionId", session},
                             {"messageId", (*reply)["messageId"]},
                             {"toolCalls", (*reply)["toolCalls"]}}
                  .dump());
    // chat_action is sent only when the reply carries an actionId.
    if (!reply->contains("actionId")) co_return;
    box->push(nlohmann::json{{"type", "chat_action"},
                             {"sessionId", session},
                             {"actionId", (*reply)["actionId"]},
                             {"toolName", (*reply)["toolName"]},
                             {"confirmationMessage", (*reply)["confirmationMessage"]},
                             {"riskLevel", (*reply)["riskLevel"]},
                             {"toolCallCount", (*reply)["toolCallCount"]}}
                  .dump());
}

asio::awaitable<void> confirm_chat(ServerContext& ctx, std::shared_ptr<Outbox> box,
                                   nlohmann::json frame, chat::ChatUser user) {
    auto outcome = co_await on_workers(ctx, [&] {
        // A frame without confirmed counts as declined.
        return ctx.app.chat.confirm(user, str_member(frame, "actionId"),
                                    frame.value("confirmed", false));
    });
    auto result = outcome.result;
    result["type"] = "chat_confirm_result";
    result["sessionId"] = str_member(frame, "sessionId");
    result["actionId"] = str_member(frame, "actionId");
    // Any status other than 200 also marks the result failed, whatever else the result holds.
    if (outcome.http_status != 200) result["status"] = "failed";
    // Clients always get an array here, even when confirm returned none.
    if (!result.contains("toolCalls")) result["toolCalls"] = nlohmann::json::array();
    box->push(result.dump());
}

void on_frame(ServerContext& ctx, const std::shared_ptr<Outbox>& box, const std::string& text,
              const http::AuthUser& user) {
    auto frame = parse_json_object(text);
    // Unparsable text gets an error frame that carries no sessionId.
    if (!frame)
        return box->push(nlohmann::json{{"type", "error"}, {"error", frame.error()}}.dump());
    const auto type = str_member(*frame, "type");
    const auto session = str_member(*frame, "sessionId");
    auto ex = box->wake.get_executor();
    const chat::ChatUser who{user.id, user.org_id};
    // A chat frame needs a sessionId. With an empty one it falls through every branch and is
    // ignored.
    if (type == "chat" && !session.empty()) {
        // The turn is detached so the reader keeps reading. This lets several turns and a
        // chat_stop be handled while one is still running.
        asio::co_spawn(ex, stream_chat(ctx, box, *frame, who), asio::detached);
    } else if (type == "chat_stop") {
        // An unknown session is ignored. stream_chat removes the entry when its turn ends.
        if (auto it = box->turns.find(session); it != box->turns.end()) it->second->store(true);
    } else if (type == "chat_confirm") {
        asio::co_spawn(ex, confirm_chat(ctx, box, *frame, who), asio::detached);
    } else if (!session.empty()) {
        box->push(nlohmann::json{
            {"type", "chat_error"}, {"sessionId", session}, {"error", "Unknown message type"}}
                      .dump());
    }
}

} // namespace

asio::awaitable<void> run_websocket(beast::tcp_stream stream, BeastRequest breq,
                                    ServerContext& ctx) {
    auto req = to_request(breq);
    auto user =
        req ? ctx.app.router.authenticate(*req, true) : std::unexpected(std::string("bad target"));
    if (!user) {
        co_await write_http_error(stream, breq, 401, user.error());
        co_return;
    }
    // Shared with the writer, which may still be finishing a write when the reader stops.
    auto ws = std::make_shared<WebSocket>(std::move(stream));
    // Beast's suggested server time-outs cover the handshake and an idle peer.
    ws->set_option(beast::websocket::stream_base::timeout::suggested(beast::role_type::server));
    // A larger message fails the read, which ends the reader loop.
    ws->read_message_max(256 * 1024);
    // Subscribed before the handshake answer, so nothing published after it is missed.
    auto box = std::make_shared<Outbox>(co_await asio::this_coro::executor);
    // The weak pointer keeps the hook from holding the socket alive. Closing the TCP layer fails
    // any pending read or write.
    box->close_transport = [weak = std::weak_ptr<WebSocket>(ws)] {
        if (auto w = weak.lock()) beast::get_lowest_layer(*w).close();
    };
    TransportHook hook{box};
    close_at_expiry(box, token_expiry(*req));
    Subscription sub(ctx.app.bus, box, false);
    auto initial = co_await on_workers(ctx, [&] { return snapshot(ctx.app); });
    // These wait in the queue until the writer starts after the handshake.
    for (auto& text : initial)
        box->push(std::move(text));
    beast::error_code ec;
    co_await ws->async_accept(breq, asio::redirect_error(asio::use_awaitable, ec));
    // On a handshake failure the function returns, and TransportHook closes the Outbox.
    if (ec) co_return;
    // The writer holds its own shared pointers. When the reader exits, the hook's close wakes the
    // writer and ends its loop.
    asio::co_spawn(box->wake.get_executor(), socket_writer(ws, box), asio::detached);
    beast::flat_buffer buffer;
    while (!box->closed) {
        co_await ws->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) break;
        on_frame(ctx, box, beast::buffers_to_string(buffer.data()), *user);
        // The whole buffer is consumed, so each read starts empty.
        buffer.consume(buffer.size());
    }
}

} // namespace orvex::net
