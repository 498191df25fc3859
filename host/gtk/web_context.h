// The web context: persistent storage under the user's data directory and the asset scheme.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

namespace ovix::host {

struct StorageDirs {
    std::string data;   // local storage and other site data; kept between runs
    std::string cache;  // disposable
};

// $XDG_DATA_HOME/ovix-browser (default ~/.local/share) and the matching cache folder.
StorageDirs default_storage_dirs();

// A new context whose pages load from the program's own origin. Caller owns the reference.
WebKitWebContext* create_web_context(const StorageDirs& dirs);

}  // namespace ovix::host
