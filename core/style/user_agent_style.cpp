/*
 * Builds the style an element starts from, given its tag name. default_style() is the base, the
 * element flags choose the display, and a row of a sorted constant table then applies the tag's
 * own settings. The same row names the inherited fields that the tag keeps from its parent's
 * values, so both public functions go through one lookup. A tag without a row keeps the base style
 * and owns no inherited field.
 */
#include "style/user_agent_style.h"

#include "html/element_sets.h"
#include "html/name_table.h"

namespace ovix {

namespace {

// The order of the tests decides when several flags are set: block wins over inline-block, and
// that over none. A tag with none of these flags is inline.
Display display_for(std::string_view tag) {
    const std::uint8_t flags = html::element_flags(tag);
    if (flags & html::kDisplayBlock) return Display::Block;
    if (flags & html::kDisplayInlineBlock) return Display::InlineBlock;
    if (flags & html::kDisplayNone) return Display::None;
    return Display::Inline;
}

constexpr Color kCellBorder{210, 210, 215};

// Sides run top, right, bottom, left, so the margin goes above and below the heading only.
void set_heading(ComputedStyle& s, float font_size, float margin) {
    s.font_size = font_size;
    s.font_weight = 700;
    s.margin = {margin, 0, margin, 0};
}

void set_list(ComputedStyle& s) {
    s.margin = {16, 0, 16, 0};
    s.padding = {0, 0, 0, 40};
}

void set_monospace(ComputedStyle& s) {
    s.font_family = "monospace";
    s.font_size = 14;
}

// Shared by td (400) and th (700). Both rows own font_weight, so a td stays at 400 even inside a
// bold parent.
void set_cell(ComputedStyle& s, std::uint16_t weight) {
    s.padding = {4, 6, 4, 6};
    s.border_width = {1, 1, 1, 1};
    s.border_color = kCellBorder;
    s.font_weight = weight;
}

void set_form_control(ComputedStyle& s) {
    s.border_width = {1, 1, 1, 1};
    s.border_color = {170, 170, 175};
    s.border_radius = 4;
    s.padding = {4, 8, 4, 8};
    s.font_size = 14;
}

// A tag's own settings, and the inherited fields among them that the tag keeps
// instead of its parent's: both in one row, so they cannot drift apart.
struct TagSettings {
    std::string_view tag;
    // A plain function pointer: helpers such as set_list fit directly, and lambdas fit as long as
    // they capture nothing, which also lets the table be constexpr.
    void (*apply)(ComputedStyle&);
    // Has to name each inherited field that apply sets and the parent must not replace. The
    // constants below hold one bit at most, so a row that keeps two fields needs a value with both
    // bits.
    OwnInheritedFields own;
};

constexpr OwnInheritedFields kNone{};
constexpr OwnInheritedFields kOwnColor = OwnInheritedFields::of(StyleField::color);
constexpr OwnInheritedFields kOwnFamily = OwnInheritedFields::of(StyleField::font_family);
constexpr OwnInheritedFields kOwnWeight = OwnInheritedFields::of(StyleField::font_weight);

// Sorted by tag for the binary search below.
constexpr TagSettings kTagSettings[] = {
    {"a",
     [](ComputedStyle& s) {
         s.color = {26, 80, 255};
         s.underline = true;
     },
     kOwnColor},
    {"b", [](ComputedStyle& s) { s.font_weight = 700; }, kOwnWeight},
    {"blockquote",
     [](ComputedStyle& s) {
         s.padding = {4, 16, 4, 16};
         // Only the left side has a width, so the border shows as a 4 pixel bar beside the quote.
         s.border_width = {0, 0, 0, 4};
         s.color = {90, 90, 90};
         s.border_color = {200, 200, 200};
     },
     kOwnColor},
    {"button",
     [](ComputedStyle& s) {
         set_form_control(s);
         s.background = Color{240, 240, 245};
     },
     kNone},
    {"code", set_monospace, kOwnFamily},
    {"h1", [](ComputedStyle& s) { set_heading(s, 32.0f, 21); }, kOwnWeight},
    {"h2", [](ComputedStyle& s) { set_heading(s, 24.0f, 19); }, kOwnWeight},
    {"h3", [](ComputedStyle& s) { set_heading(s, 18.7f, 18); }, kOwnWeight},
    {"h4", [](ComputedStyle& s) { set_heading(s, 16.0f, 17); }, kOwnWeight},
    {"h5", [](ComputedStyle& s) { set_heading(s, 13.3f, 16); }, kOwnWeight},
    {"h6", [](ComputedStyle& s) { set_heading(s, 10.7f, 16); }, kOwnWeight},
    {"hr",
     [](ComputedStyle& s) {
         // The rule is drawn by its top border alone; the other three sides have no width.
         s.border_width = {1, 0, 0, 0};
         s.border_color = kCellBorder;
         s.margin = {16, 0, 16, 0};
         s.height = {LengthUnit::Px, 1};
     },
     kNone},
    {"img",
     [](ComputedStyle& s) {
         // The placeholder size from the header, 120 by 90 pixels, in effect until something later
         // sets a width or height.
         s.width = {LengthUnit::Px, kImageWidth};
         s.height = {LengthUnit::Px, kImageHeight};
         s.border_radius = 2;
     },
     kNone},
    {"input", set_form_control, kNone},
    {"kbd", set_monospace, kOwnFamily},
    {"ol", set_list, kNone},
    {"p",
     [](ComputedStyle& s) {
         s.margin = {16, 0, 16, 0};
     },
     kNone},
    {"pre",
     [](ComputedStyle& s) {
         // Gives pre the same family and size as code and kbd, hence kOwnFamily in this row too.
         set_monospace(s);
         s.padding = {12, 12, 12, 12};
         s.background = Color{245, 245, 245};
         s.border_radius = 6;
     },
     kOwnFamily},
    {"select", set_form_control, kNone},
    {"small", [](ComputedStyle& s) { s.font_size = 13; }, kNone},
    {"strong", [](ComputedStyle& s) { s.font_weight = 700; }, kOwnWeight},
    {"td", [](ComputedStyle& s) { set_cell(s, 400); }, kOwnWeight},
    {"textarea", set_form_control, kNone},
    {"th", [](ComputedStyle& s) { set_cell(s, 700); }, kOwnWeight},
    {"u", [](ComputedStyle& s) { s.underline = true; }, kNone},
    {"ul", set_list, kNone},
};

// Strictly ascending: sorted, no name twice.
static_assert(names_ascend(kTagSettings, &TagSettings::tag), "tags must be sorted and distinct");

// Null when the tag has no row; both callers below test for that.
const TagSettings* settings_for(std::string_view tag) {
    return find_by_name(kTagSettings, &TagSettings::tag, tag);
}

}  // namespace

ComputedStyle user_agent_style(std::string_view tag) {
    ComputedStyle style = default_style();
    style.display = display_for(tag);
    // Runs last, so a row's settings replace the defaults. No row touches display, so the value
    // from the element flags stands.
    if (const TagSettings* settings = settings_for(tag)) settings->apply(style);
    return style;
}

OwnInheritedFields user_agent_own_inherited_fields(std::string_view tag) {
    const TagSettings* settings = settings_for(tag);
    return settings ? settings->own : kNone;
}

}  // namespace ovix
