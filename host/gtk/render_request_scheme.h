// Serves the shell's render requests posted to the program's origin (see render_request.h): reads
// the body on the main loop as it arrives and queues the render on the render lane.
#pragma once

#include <string_view>

#include <webkit2/webkit2.h>

namespace ovix::host {

void start_render_request(WebKitURISchemeRequest* request, std::string_view query);

}  // namespace ovix::host
