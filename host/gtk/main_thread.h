// Runs work on the GTK main thread from a command's worker thread and waits for its result;
// GTK, WebKit and the program's libsoup sessions are used from that thread only.
#pragma once

#include <functional>
#include <future>

#include <glib.h>

namespace ovix::host {

template <typename T>
T on_main_thread(std::function<T()> op) {
    if (g_main_context_is_owner(g_main_context_default())) return op();
    struct Call {
        std::function<T()> op;
        std::promise<T> result;
    } call{std::move(op), {}};
    std::future<T> done = call.result.get_future();
    g_main_context_invoke(
        nullptr,
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Call*>(data);
            c->result.set_value(c->op());
            return G_SOURCE_REMOVE;
        },
        &call);
    return done.get();
}

}  // namespace ovix::host
