// The page's command channel: window.__OVIX_CHANNEL__.invoke(cmd, args) -> Promise in the
// shell's page, carried by a script message handler (with reply) that exists only in the
// program's own script world, and served by worker threads so a render blocks neither the
// window nor the quick commands.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "command_args.h"

#include <webkit2/webkit2.h>

namespace ovix::host {

// Registers the handler and adds the channel's scripts. Commands are obeyed only from the main
// frame while it shows the shell's page; no other frame or document can reach the handler.
void install_command_channel(WebKitWebView* view);

// Dispatches the event named `event` (no data) on the shell page's document; the shell then
// asks for what changed. Main thread only.
void notify_shell(std::string_view event);

// Told on the main thread whether a render succeeded, with its value or the reason.
using RenderAnswer = std::function<void(bool ok, std::string text)>;

// Queues ovixSR_page_render with `args` on the render lane, among the channel's renders.
void queue_page_render(ArgObject args, RenderAnswer answer);

// Drops the renders of `tab` that have not started yet; returns how many.
std::size_t cancel_queued_renders(double tab);

}  // namespace ovix::host
