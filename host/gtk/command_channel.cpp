#include "gtk/command_channel.h"

#include <malloc.h>

#include <string>

#include "app_config.h"
#include "app_origin.h"
#include "command_dispatcher.h"
#include "gtk/gtk_desktop.h"
#include "gtk/shell_scripts.h"
#include "render_queue.h"

namespace ovix::host {

namespace {

// In the shell's page: the channel object. A request goes out as a DOM event to the program's
// own world and its answer comes back as one; the page world never holds the handler.
const char* const kPageWorldScript = R"js(
(function () {
  'use strict';
  if (window !== window.top || location.href.split('#')[0] !== @SHELL_PAGE@) return;
  var doc = document;
  var listen = EventTarget.prototype.addEventListener;
  var unlisten = EventTarget.prototype.removeEventListener;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var Custom = CustomEvent;
  var stringify = JSON.stringify;
  var next = 0;
  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var id = String(++next);
      var request;
      try {
        request = stringify({ id: id, cmd: String(cmd), args: args === undefined ? {} : args });
      } catch (e) {
        reject('the arguments cannot be sent: ' + (e && e.message !== undefined ? e.message : e));
        return;
      }
      var done = 'ovix-channel-resolve-' + id;
      var failed = 'ovix-channel-reject-' + id;
      function settle(event) {
        unlisten.call(doc, done, settle);
        unlisten.call(doc, failed, settle);
        (event.type === done ? resolve : reject)(event.detail);
      }
      listen.call(doc, done, settle);
      listen.call(doc, failed, settle);
      dispatch.call(doc, new Custom('ovix-channel-request', { detail: request }));
    });
  }
  Object.defineProperty(window, '__OVIX_CHANNEL__', { value: Object.freeze({ invoke: invoke }) });
})();
)js";

// In the program's own world of the top frame: the only code that can reach the handler. It
// checks on every request that the frame still shows the shell's page and says so in the
// message, which the program checks again.
const char* const kOwnWorldScript = R"js(
(function () {
  'use strict';
  if (window !== window.top) return;
  var handler = window.webkit.messageHandlers.ovix;
  function onShellPage() {
    return window === window.top && location.href.split('#')[0] === @SHELL_PAGE@;
  }
  // Text leaves for the program as UTF-8, where a lone surrogate has no form; the conversion
  // would end the text there. Each one becomes U+FFFD instead.
  function wellFormed(text) {
    return text.isWellFormed() ? text : text.toWellFormed();
  }
  function clean(value) {
    if (typeof value === 'string') return wellFormed(value);
    if (Array.isArray(value)) return value.map(clean);
    if (value === null || typeof value !== 'object') return value;
    var copy = {};
    Object.keys(value).forEach(function (key) { copy[wellFormed(key)] = clean(value[key]); });
    return copy;
  }
  function reason(error) {
    if (typeof error === 'string') return error;
    return error && error.message !== undefined ? String(error.message) : String(error);
  }
  document.addEventListener('ovix-channel-request', function (event) {
    var request;
    try { request = JSON.parse(event.detail); } catch (e) { return; }
    if (!request || typeof request.id !== 'string') return;
    var id = request.id;
    function reply(kind, value) {
      document.dispatchEvent(new CustomEvent('ovix-channel-' + kind + '-' + id, { detail: value }));
    }
    if (!onShellPage()) {
      reply('reject', 'commands are accepted only from the program\'s own page');
      return;
    }
    handler.postMessage({ cmd: clean(request.cmd), args: clean(request.args), page: location.href })
      .then(function (value) { reply('resolve', value); },
            function (error) { reply('reject', reason(error)); });
  });
})();
)js";

struct Job {
    WebKitScriptMessageReply* reply;  // null when `answer` takes the result instead
    JSCContext* context;
    std::string name;
    ArgObject args;
    std::optional<CommandReply> result;
    RenderAnswer answer;
};

// Why a message is not obeyed, or null: the main frame shows the shell's page and the message,
// which only the program's own script can send, says it comes from there.
const char* refusal_of(WebKitWebView* view, JSCValue* message) {
    const char* uri = webkit_web_view_get_uri(view);
    if (!uri || !is_shell_page(uri))
        return "commands are accepted only from the program's own page";
    // The message did not survive the way here whole (a text of more than about 1 GB does not).
    if (!jsc_value_is_object(message)) return "the command could not be read (too large?)";
    JSCValue* page = jsc_value_object_get_property(message, "page");
    bool shell = false;
    if (jsc_value_is_string(page)) {
        gchar* text = jsc_value_to_string(page);
        shell = is_shell_page(text);
        g_free(text);
    }
    g_object_unref(page);
    return shell ? nullptr : "commands are accepted only from the program's own page";
}

ArgValue to_arg_value(JSCValue* v) {
    if (jsc_value_is_string(v)) {
        gchar* s = jsc_value_to_string(v);
        ArgValue value = ArgValue::from_string(s);
        g_free(s);
        return value;
    }
    if (jsc_value_is_number(v)) return ArgValue::from_number(jsc_value_to_double(v));
    if (jsc_value_is_boolean(v)) return ArgValue::from_bool(jsc_value_to_boolean(v));
    if (jsc_value_is_null(v) || jsc_value_is_undefined(v)) return ArgValue::null();
    return ArgValue::other();
}

ArgObject to_arg_object(JSCValue* object) {
    ArgObject args;
    if (!jsc_value_is_object(object) || jsc_value_is_array(object)) return args;
    gchar** names = jsc_value_object_enumerate_properties(object);
    for (gchar** n = names; n && *n; ++n) {
        JSCValue* member = jsc_value_object_get_property(object, *n);
        args.emplace(*n, to_arg_value(member));
        g_object_unref(member);
    }
    g_strfreev(names);
    return args;
}

// Back on the main thread: hand the result to the page.
gboolean deliver(gpointer data) {
    auto* job = static_cast<Job*>(data);
    if (job->answer) {
        if (!job->result)
            job->answer(false, "unknown command: " + job->name);
        else
            job->answer(job->result->kind != CommandReply::Kind::Failure,
                        std::move(job->result->text));
        delete job;
        return G_SOURCE_REMOVE;
    }
    if (!job->result) {
        const std::string text = "unknown command: " + job->name;
        webkit_script_message_reply_return_error_message(job->reply, text.c_str());
    } else if (job->result->kind == CommandReply::Kind::Failure) {
        webkit_script_message_reply_return_error_message(job->reply, job->result->text.c_str());
    } else {
        JSCValue* value = nullptr;
        if (job->result->kind == CommandReply::Kind::Value) {
            // By length: a render result can be megabytes long.
            GBytes* text = g_bytes_new_static(job->result->text.data(), job->result->text.size());
            value = jsc_value_new_string_from_bytes(job->context, text);
            g_bytes_unref(text);
        } else {
            value = jsc_value_new_null(job->context);
        }
        webkit_script_message_reply_return_value(job->reply, value);
        g_object_unref(value);
    }
    webkit_script_message_reply_unref(job->reply);
    g_object_unref(job->context);
    delete job;
    return G_SOURCE_REMOVE;
}

void run_job(Job* job, const std::atomic<bool>* cancel = nullptr) {
    GtkDesktop desktop;
    job->result = dispatch_command(job->name, job->args, desktop, cancel);
    job->args.clear();
    g_main_context_invoke(nullptr, deliver, job);
}

// Renders queue on a lane of their own, in the order sent, and a newer request of a tab drops
// that tab's waiting ones and abandons its running one, as does the time limit (see
// RenderQueue). The queue lives as long as the program.
RenderQueue& render_lane() {
    static RenderQueue* lane = new RenderQueue;
    return *lane;
}

// Everything else is quick and never waits behind a render. Quick commands stay off the main
// thread too, because a maximise waits on its thread for the window manager to apply it.
GThreadPool* quick_lane() {
    static GThreadPool* quick =
        g_thread_pool_new([](gpointer job, gpointer) { run_job(static_cast<Job*>(job)); }, nullptr,
                          1, FALSE, nullptr);
    return quick;
}

void queue_job(Job* job) {
    if (command_lane(job->name) == CommandLane::Quick) {
        g_thread_pool_push(quick_lane(), job, nullptr);
        return;
    }
    render_lane().push({render_key(job->args),
                        [job](const std::atomic<bool>& cancel) {
                            run_job(job, &cancel);
                            // The render's arenas are free now, but the allocator keeps most
                            // of them in the lane's own heap until told otherwise.
                            malloc_trim(0);
                        },
                        [job] {
                            job->args.clear();
                            job->result = CommandReply::failure(std::string(kRenderSuperseded));
                            g_main_context_invoke(nullptr, deliver, job);
                        }});
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer view) {
    if (const char* refusal = refusal_of(WEBKIT_WEB_VIEW(view), message)) {
        webkit_script_message_reply_return_error_message(reply, refusal);
        return TRUE;
    }
    JSCValue* cmd = jsc_value_object_get_property(message, "cmd");
    JSCValue* args = jsc_value_object_get_property(message, "args");
    auto* job = new Job{webkit_script_message_reply_ref(reply),
                        JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))),
                        {},
                        to_arg_object(args),
                        std::nullopt,
                        {}};
    if (jsc_value_is_string(cmd)) {
        gchar* name = jsc_value_to_string(cmd);
        job->name = name;
        g_free(name);
    }
    g_object_unref(cmd);
    g_object_unref(args);
    queue_job(job);
    return TRUE;
}

// The view that shows the shell; cleared when it goes.
WebKitWebView* shell_view = nullptr;

}  // namespace

void notify_shell(std::string_view event) {
    if (!shell_view) return;
    // Dispatched from the program's own world; the shell's page sees the event, no data with it.
    const std::string script =
        "document.dispatchEvent(new CustomEvent('" + std::string(event) + "'))";
    const std::string world(kScriptWorld);
    webkit_web_view_evaluate_javascript(shell_view, script.c_str(), -1, world.c_str(), nullptr,
                                        nullptr, nullptr, nullptr);
}

void queue_page_render(ArgObject args, RenderAnswer answer) {
    queue_job(new Job{nullptr, nullptr, "ovixSR_page_render", std::move(args), std::nullopt,
                      std::move(answer)});
}

std::size_t cancel_queued_renders(double tab) {
    return render_lane().cancel(tab);
}

void install_command_channel(WebKitWebView* view) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string handler(kChannelHandler);
    const std::string world(kScriptWorld);
    const std::string signal = "script-message-with-reply-received::" + handler;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), view);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(),
                                                                           world.c_str());
    shell_view = view;
    g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&shell_view));
    add_shell_script(content, kOwnWorldScript, /*own_world=*/true);
    add_shell_script(content, kPageWorldScript, /*own_world=*/false);
}

}  // namespace ovix::host
