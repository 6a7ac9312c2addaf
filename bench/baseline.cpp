// The baseline the shell is measured against: a bare GtkWindow with one WebKitWebView and none
// of the shell's logic. Loads the URL given on the command line and prints, in CLOCK_MONOTONIC
// seconds (the clock Python's time.monotonic() reads):
//   load-finished T   the main resource and its subresources loaded
//   first-paint T     the first window pixels that are not the empty view's white
//   mounted T         the page's #root element has a child (the console mounted)
//   dashboard T       the dashboard painted with its data (only with a session script)
// then keeps running until killed, so its memory can be read at rest.
//   bench_baseline URL [SCRIPT_FILE]   SCRIPT_FILE runs at document start (e.g. stores a session)
#include <cstdio>
#include <ctime>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

struct State {
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    bool painted = false;
    bool mounted = false;
    bool dashboard = false;
    bool want_dashboard = false;
    bool probe_in_flight = false;
};

double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void report(const char* what) {
    std::printf("%s %.6f\n", what, now());
    std::fflush(stdout);
}

// Any sampled pixel that is not white: the page has drawn something.
bool has_content(GdkPixbuf* pixbuf) {
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf),
              channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < h; y += 4)
        for (int x = 0; x < w; x += 4) {
            const guchar* p = pixels + y * stride + x * channels;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) return true;
        }
    return false;
}

gboolean check_paint(gpointer data) {
    auto* s = static_cast<State*>(data);
    GdkWindow* win = gtk_widget_get_window(GTK_WIDGET(s->view));
    if (!win) return G_SOURCE_CONTINUE;
    const int w = gdk_window_get_width(win), h = gdk_window_get_height(win);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(win, 0, 0, w, h);
    if (pixbuf) {
        s->painted = has_content(pixbuf);
        g_object_unref(pixbuf);
    }
    if (s->painted) report("first-paint");
    return s->painted ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

void on_mount_probe(GObject* view, GAsyncResult* result, gpointer data) {
    auto* s = static_cast<State*>(data);
    s->probe_in_flight = false;
    JSCValue* value =
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
    if (!value) return;
    const int stage = jsc_value_to_int32(value);
    if (!s->mounted && stage >= 1) {
        s->mounted = true;
        report("mounted");
    }
    if (!s->dashboard && stage >= 2) {
        s->dashboard = true;
        report("dashboard");
    }
    g_object_unref(value);
}

gboolean check_mount(gpointer data) {
    auto* s = static_cast<State*>(data);
    if (s->mounted && (s->dashboard || !s->want_dashboard)) return G_SOURCE_REMOVE;
    if (s->probe_in_flight) return G_SOURCE_CONTINUE;
    s->probe_in_flight = true;
    static const char script[] = "document.querySelector('[data-testid=agent-summary]')"
                                 " && !document.querySelector('[data-testid=stat-placeholder]') ? 2"
                                 " : document.querySelector('#root > *') ? 1 : 0";
    webkit_web_view_evaluate_javascript(s->view, script, -1, nullptr, nullptr, nullptr,
                                        on_mount_probe, s);
    return G_SOURCE_CONTINUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* s = static_cast<State*>(data);
    if (event == WEBKIT_LOAD_COMMITTED) {
        // Low priority: when a window grab takes longer than the interval on a busy machine, a
        // default-priority timer would always be ready and starve WebKit's own sources.
        g_timeout_add_full(G_PRIORITY_LOW, 20, check_paint, s, nullptr);
        g_timeout_add_full(G_PRIORITY_LOW, 20, check_mount, s, nullptr);
    } else if (event == WEBKIT_LOAD_FINISHED) {
        report("load-finished");
    }
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s URL [SCRIPT_FILE]\n", argv[0]);
        return 2;
    }
    State s;
    // Ephemeral: nothing is written into the user's cache or data directories.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    if (argc == 3) {
        gchar* source = nullptr;
        if (!g_file_get_contents(argv[2], &source, nullptr, nullptr)) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 2;
        }
        WebKitUserScript* script =
            webkit_user_script_new(source, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, script);
        webkit_user_script_unref(script);
        g_free(source);
        s.want_dashboard = true;
    }
    s.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                          "user-content-manager", content, nullptr));
    s.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(s.window), 1280, 800);
    gtk_container_add(GTK_CONTAINER(s.window), GTK_WIDGET(s.view));
    g_signal_connect(s.view, "load-changed", G_CALLBACK(on_load_changed), &s);
    g_signal_connect(s.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(s.view, argv[1]);
    gtk_widget_show_all(s.window);
    gtk_main();
    g_object_unref(content);
    g_object_unref(context);
    return 0;
}
