// The window operations and URL opening on GTK, callable from the command worker thread.
#pragma once

#include <gtk/gtk.h>

#include "desktop.h"

namespace ovix::host {

class GtkDesktop final : public Desktop {
  public:
    MainWindow* main_window() override;
    OpError open_url(const std::string& url) override;
    void cancel_renders(double tab) override;
    std::string data_folder() override;
    OpError choose_file_to_open(const std::string& suggested, std::string& chosen) override;
    OpError choose_file_to_save(const std::string& name, std::string& chosen) override;
    OpError download_start(const std::string& url, const std::string& name,
                           std::string& id) override;
    std::string download_list() override;
    OpError save_file(const std::string& name, const std::string& bytes,
                      std::string& saved) override;
    OpError download_control(const std::string& id, const std::string& action) override;
    OpError print_page() override;
    void clear_proxy_cookies() override;
    OpError set_primary_selection(const std::string& text) override;
};

// Where the shell's settings, favorites and history are kept (the web context's data folder).
void set_data_folder(const std::string& folder);

// The toplevel named "main", or null. Main thread only.
GtkWindow* find_main_gtk_window();

}  // namespace ovix::host
