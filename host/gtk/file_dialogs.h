// The program's own file dialogs (GTK's file chooser), over the main window. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace ovix::host {

// The local page the user picks (HTML and text files offered first), starting at `suggested`
// when it names a file or a folder; empty when the user cancels.
std::string ask_file_to_open(GtkWindow* parent, const std::string& suggested);

// Where the user saves a file offered as `name` (in the download folder at first; an existing
// file is replaced only once the user confirms); empty when the user cancels.
std::string ask_file_to_save(GtkWindow* parent, const std::string& name);

}  // namespace ovix::host
