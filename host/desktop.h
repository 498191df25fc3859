// What the commands need from the window system and the render lane, so the dispatcher runs
// without a display.
#pragma once

#include <optional>
#include <string>

namespace ovix::host {

// An operation's error text; empty optional on success.
using OpError = std::optional<std::string>;

class MainWindow {
  public:
    virtual ~MainWindow() = default;
    virtual OpError minimize() = 0;
    virtual OpError is_maximized(bool& maximized) = 0;
    virtual OpError maximize() = 0;
    virtual OpError unmaximize() = 0;
    // The same request as the user's close of the window.
    virtual OpError close() = 0;
};

class Desktop {
  public:
    virtual ~Desktop() = default;
    // The window labelled "main", or null when there is none.
    virtual MainWindow* main_window() = 0;
    // Hands `url` to the system's default handler as one argument; returns once it has started.
    virtual OpError open_url(const std::string& url) = 0;
    // Drops the renders of `tab` that wait on the render lane.
    virtual void cancel_renders(double tab) = 0;
    // The folder that keeps the shell's settings, favorites and history; empty when there is
    // none, and then they are not kept.
    virtual std::string data_folder() { return {}; }
    // The program's own dialogs, where the user picks a file; `chosen` stays empty when the user
    // cancels. Opening starts at `suggested` (a path, possibly empty); saving offers `name`.
    virtual OpError choose_file_to_open(const std::string& suggested, std::string& chosen) {
        (void)suggested;
        (void)chosen;
        return std::string("没有文件对话框");
    }
    virtual OpError choose_file_to_save(const std::string& name, std::string& chosen) {
        (void)name;
        (void)chosen;
        return std::string("没有文件对话框");
    }
};

}  // namespace ovix::host
