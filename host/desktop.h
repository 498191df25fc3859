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

    // Downloads, streamed by the program into the user's download folder. `url` has passed
    // download_address_ok; `name` is the page's suggestion (may be empty). Sets `id`.
    virtual OpError download_start(const std::string& url, const std::string& name,
                                   std::string& id) {
        (void)url, (void)name, (void)id;
        return std::string("此版本不支持下载");
    }
    // A JSON array of the downloads, newest last: id, url, name, state ("active", "paused",
    // "done", "failed", "cancelled"), received, total (-1 when unknown), error.
    virtual std::string download_list() { return "[]"; }
    // Writes `bytes` (a page as received) into the download folder under the safe form of
    // `name`, numbered on a clash; sets `saved` to the file name it got.
    virtual OpError save_file(const std::string& name, const std::string& bytes,
                              std::string& saved) {
        (void)name, (void)bytes, (void)saved;
        return std::string("此版本不支持保存");
    }
    // Prints the shell's print container through the system's print dialog; returns once the
    // user has closed the dialog.
    virtual OpError print_page() { return std::string("此版本不支持打印"); }
    // Forgets the cookies the page proxy keeps for the run.
    virtual void clear_proxy_cookies() {}
    // Puts the page's selected text in the PRIMARY selection, for middle-click paste elsewhere.
    virtual OpError set_primary_selection(const std::string& text) {
        (void)text;
        return std::nullopt;
    }
    // `action` is one of kDownloadActions.
    virtual OpError download_control(const std::string& id, const std::string& action) {
        (void)id, (void)action;
        return std::string("没有这个下载");
    }
};

// What ovixSR_download_control may ask of a download: stop and remove its partial file, hold
// and go on reading, open the finished file, show it in its folder, drop it from the list.
inline constexpr const char* kDownloadActions[] = {"cancel", "pause", "resume",
                                                   "open",   "show",  "forget"};

}  // namespace ovix::host
