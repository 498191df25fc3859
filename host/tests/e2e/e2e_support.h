// Helpers for driving the host inside the test's own main loop.
#pragma once

#include <functional>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace ovix::host::e2e {

// Spins the main loop until `done` holds or `seconds` pass; returns whether it held.
bool wait_until(const std::function<bool()>& done, double seconds);

// Runs `body` as the body of an async function in the page and returns JSON.stringify of its
// value, or "THROW:" followed by the message of what it threw.
std::string run_js(WebKitWebView* view, const std::string& body, double seconds = 20);

// Waits for the view's current load to finish.
bool wait_for_load(WebKitWebView* view, double seconds = 20);

// The screen's pixels, as an owned pixbuf.
GdkPixbuf* screenshot_root();

// A fresh directory under the system's temporary folder.
std::string make_temp_dir();

}  // namespace ovix::host::e2e
