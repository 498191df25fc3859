/*
 * Turns a colour name into its RGB value by searching a constant table from the top.
 */
#include "style/named_colors.h"

namespace ovix {

namespace {

struct NamedColor {
    std::string_view name;
    Color color;
};

// Both spellings of the greys have their own row, since the search knows no aliases. As in CSS,
// green is the half-bright {0, 128, 0} and lime the full {0, 255, 0}.
constexpr NamedColor kNamedColors[] = {
    {"black", {0, 0, 0}},           {"white", {255, 255, 255}},    {"red", {255, 0, 0}},
    {"green", {0, 128, 0}},         {"blue", {0, 0, 255}},         {"yellow", {255, 255, 0}},
    {"gray", {128, 128, 128}},      {"grey", {128, 128, 128}},     {"orange", {255, 165, 0}},
    {"purple", {128, 0, 128}},      {"pink", {255, 192, 203}},     {"brown", {165, 42, 42}},
    {"teal", {0, 128, 128}},        {"navy", {0, 0, 128}},         {"silver", {192, 192, 192}},
    {"lime", {0, 255, 0}},          {"cyan", {0, 255, 255}},       {"magenta", {255, 0, 255}},
    {"olive", {128, 128, 0}},       {"maroon", {128, 0, 0}},       {"lightgray", {211, 211, 211}},
    {"lightgrey", {211, 211, 211}}, {"darkgray", {169, 169, 169}}, {"whitesmoke", {245, 245, 245}},
    {"gainsboro", {220, 220, 220}}, {"coral", {255, 127, 80}},     {"gold", {255, 215, 0}},
    {"indigo", {75, 0, 130}},       {"violet", {238, 130, 238}},   {"tomato", {255, 99, 71}},
    {"salmon", {250, 128, 114}},
};

}  // namespace

// Compares whole names exactly, so "Red" finds nothing; an empty result means the name is not in
// the table.
std::optional<Color> named_color(std::string_view name) {
    for (const NamedColor& entry : kNamedColors)
        if (entry.name == name) return entry.color;
    return std::nullopt;
}

}  // namespace ovix
