// The page's command channel: a script message handler with reply, served by worker threads
// so a render blocks neither the window nor the quick commands.
#pragma once

#include <webkit2/webkit2.h>

namespace ovix::host {

// Script run at document start that defines the channel object the bridge looks for:
// window.__OVIX_CHANNEL__.invoke(cmd, args) -> Promise.
extern const char* const kChannelScript;

// Registers the handler on the view's content manager and adds the channel script.
// Commands are obeyed only while the view shows a page of the program's own origin.
void install_command_channel(WebKitWebView* view);

}  // namespace ovix::host
