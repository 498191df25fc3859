#include "gtk/command_channel.h"

#include <string>

#include "app_config.h"
#include "command_dispatcher.h"
#include "gtk/gtk_desktop.h"

namespace ovix::host {

const char* const kChannelScript = R"js(
(function () {
  'use strict';
  var handler = window.webkit.messageHandlers.ovix;
  Object.defineProperty(window, '__OVIX_CHANNEL__', {
    value: Object.freeze({
      invoke: function (cmd, args) {
        return handler.postMessage({ cmd: String(cmd), args: args === undefined ? {} : args });
      }
    })
  });
})();
)js";

namespace {

struct Job {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
    std::string name;
    ArgObject args;
    std::optional<CommandReply> result;
};

bool is_own_page(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    const std::string prefix = std::string(kOrigin) + "/";
    return uri && std::string_view(uri).starts_with(prefix);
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

void run_job(gpointer data, gpointer) {
    auto* job = static_cast<Job*>(data);
    GtkDesktop desktop;
    job->result = dispatch_command(job->name, job->args, desktop);
    job->args.clear();
    g_main_context_invoke(nullptr, deliver, job);
}

// One single-thread queue per lane: renders keep their order among themselves, and quick
// commands never wait behind a render. Quick commands stay off the main thread too, because a
// maximise waits on its thread for the window manager to apply it.
GThreadPool* command_worker(CommandLane lane) {
    static GThreadPool* renders = g_thread_pool_new(run_job, nullptr, 1, FALSE, nullptr);
    static GThreadPool* quick = g_thread_pool_new(run_job, nullptr, 1, FALSE, nullptr);
    return lane == CommandLane::Render ? renders : quick;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer view) {
    if (!is_own_page(WEBKIT_WEB_VIEW(view))) {
        webkit_script_message_reply_return_error_message(
            reply, "commands are accepted only from the program's own pages");
        return TRUE;
    }
    JSCValue* cmd = jsc_value_object_get_property(message, "cmd");
    JSCValue* args = jsc_value_object_get_property(message, "args");
    auto* job = new Job{webkit_script_message_reply_ref(reply),
                        JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))),
                        {},
                        to_arg_object(args),
                        std::nullopt};
    if (jsc_value_is_string(cmd)) {
        gchar* name = jsc_value_to_string(cmd);
        job->name = name;
        g_free(name);
    }
    g_object_unref(cmd);
    g_object_unref(args);
    g_thread_pool_push(command_worker(command_lane(job->name)), job, nullptr);
    return TRUE;
}

}  // namespace

void install_command_channel(WebKitWebView* view) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const std::string handler(kChannelHandler);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, handler.c_str(),
                                                                           nullptr);
    const std::string signal = "script-message-with-reply-received::" + handler;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), view);

    WebKitUserScript* script =
        webkit_user_script_new(kChannelScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

}  // namespace ovix::host
