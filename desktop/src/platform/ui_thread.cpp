/*
 * Boxes each function on the heap and hands it to GLib as a one-shot source on the default main
 * context; release frees the box whether it ran or its source was destroyed.
 */
#include "platform/ui_thread.h"

#include <glib.h>

namespace orvex::platform {
namespace {

using Boxed = std::function<void()>;

gboolean run_once(gpointer data) {
    (*static_cast<Boxed*>(data))();
    return G_SOURCE_REMOVE;
}

void release(gpointer data) {
    delete static_cast<Boxed*>(data);
}

} // namespace

void post_to_ui(std::function<void()> fn) {
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, new Boxed(std::move(fn)),
                               release);
}

void post_to_ui_when_idle(std::function<void()> fn) {
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, run_once, new Boxed(std::move(fn)), release);
}

} // namespace orvex::platform
