// Downloads streamed by the program itself (libsoup) into the user's download folder: each is
// written to "<name>.part" and renamed when whole; a failure or a cancel removes the partial
// file. The shell page gets the event "ovix-downloads-changed" on every change of state and a
// few times a second while bytes arrive. Main thread only; the commands reach these through
// GtkDesktop.
#pragma once

#include <string>

#include "desktop.h"

namespace ovix::host {

OpError start_download(const std::string& url, const std::string& name, std::string& id);
std::string downloads_json();
OpError control_download(const std::string& id, const std::string& action);
// A page saved from the shell: written as "<name>.part", then renamed; listed as a finished
// download.
OpError save_page_file(const std::string& name, const std::string& bytes, std::string& saved);

// The user's download folder (XDG DOWNLOAD), else ~/Downloads.
std::string download_folder();

}  // namespace ovix::host
