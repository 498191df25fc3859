// One link's rectangle in page coordinates, as the result document carries it.
#pragma once

#include <string>

namespace ovix {

struct LinkRegion {
    std::string href;  // the anchor's first "href" attribute, as written
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

}  // namespace ovix
