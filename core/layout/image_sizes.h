// The natural sizes of the images the shell has loaded, which reading mode sizes images by.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace ovix {

struct NaturalSize {
    float width = 0;
    float height = 0;
};

// By the image's src attribute as written (what its img command carries).
using ImageSizes = std::map<std::string, NaturalSize, std::less<>>;

}  // namespace ovix
