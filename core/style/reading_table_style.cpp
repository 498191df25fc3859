/*
 * Gives table elements their reading-mode style in three steps: start_reading_table_style sets a
 * tag's defaults, apply_table_hints lays the HTML attributes over them, and
 * apply_reading_table_property applies CSS declarations. The steps write the same fields, so
 * defaults have to come first and attributes before declarations. A table's cellpadding and border
 * also concern its cells: they are kept as cell_padding_hint and cell_border_hint in the table's
 * style, and a cell reads them from its parent's style, so the rows and groups between must carry
 * them down.
 */
#include "style/reading_table_style.h"

#include <cmath>

#include "style/number_reader.h"
#include "style/reading_style.h"
#include "style/reading_values.h"
#include "style/value_readers.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// Browsers' colour for the borders of tables and cells that give none.
constexpr Color kTableBorderGray{128, 128, 128};
// Browsers' default border-spacing of a table and padding of a cell.
constexpr float kDefaultSpacing = 2;
constexpr float kDefaultCellPadding = 1;

struct DisplayKeyword {
    std::string_view name;
    TableRole role;
};
// inline-table shares the Table role, so set_role makes it a block like any other table.
constexpr DisplayKeyword kTableDisplays[] = {
    {"table", TableRole::Table},
    {"inline-table", TableRole::Table},
    {"table-row-group", TableRole::RowGroup},
    {"table-header-group", TableRole::HeaderGroup},
    {"table-footer-group", TableRole::FooterGroup},
    {"table-row", TableRole::Row},
    {"table-cell", TableRole::Cell},
    {"table-caption", TableRole::Caption},
    {"table-column", TableRole::Column},
    {"table-column-group", TableRole::ColumnGroup},
};

bool is_cell_tag(std::string_view tag) {
    return tag == "td" || tag == "th";
}

bool is_group_tag(std::string_view tag) {
    return tag == "thead" || tag == "tbody" || tag == "tfoot";
}

// A role's display: a block to every flow, except columns, which make no boxes.
void set_role(ComputedStyle& s, TableRole role) {
    // Role and display are set together so that they agree; a later display declaration outside
    // the table keywords has to clear the role itself.
    s.table_role = role;
    s.display = role == TableRole::Column || role == TableRole::ColumnGroup ? Display::None
                                                                            : Display::Block;
}

void set_all_borders(ComputedStyle& s, float width, Color color) {
    // Style and colour go with the width because a cell starts with BorderStyle::None, and a width
    // alone would leave it so.
    s.border_width = {width, width, width, width};
    s.border_style.fill(BorderStyle::Solid);
    s.border_side_color.fill(color);
}

// HTML's non-negative integer: leading white space, digits; anything after them ignored.
std::optional<float> parse_html_integer(std::string_view text) {
    // Reads " +12px" as 12. Text with no digit after the optional plus, such as "-5" or "", gives
    // nullopt, which callers can tell from a real 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\f' || text[i] == '\r'))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    // Taken after the sign, so the limit of nine counts digits alone. A longer number keeps its
    // first nine digits, which bounds the value.
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 9) ++i;
    if (i == start) return std::nullopt;
    float value = 0;
    for (std::size_t k = start; k < i; ++k) value = value * 10 + static_cast<float>(text[k] - '0');
    return value;
}

std::optional<TextAlign> parse_align_attribute(std::string_view lower) {
    if (lower == "left") return TextAlign::Left;
    if (lower == "center" || lower == "middle") return TextAlign::Center;
    if (lower == "right") return TextAlign::Right;
    if (lower == "justify") return TextAlign::Justify;
    return std::nullopt;
}

std::optional<VerticalAlign> parse_vertical_align(std::string_view lower) {
    if (lower == "top" || lower == "text-top") return VerticalAlign::Top;
    if (lower == "middle") return VerticalAlign::Middle;
    if (lower == "bottom" || lower == "text-bottom") return VerticalAlign::Bottom;
    if (lower == "baseline") return VerticalAlign::Baseline;
    return std::nullopt;
}

// A length for border-spacing: px, or em of the element's size; negative is invalid.
std::optional<float> parse_spacing_length(std::string_view lower, float font_size) {
    const Length l = parse_length(lower);
    // Written as a negated >= so that NaN is turned away along with negative numbers.
    if (!(l.value >= 0) || std::isinf(l.value)) return std::nullopt;
    if (l.unit == LengthUnit::Px) return l.value;
    if (l.unit == LengthUnit::Em) return l.value * font_size;
    // Percentages and auto end here, as border-spacing takes neither.
    return std::nullopt;
}

void apply_border_spacing(ComputedStyle& s, std::string_view lower) {
    const std::vector<std::string_view> pieces = css_value_tokens(lower);
    // One value serves both axes, two are horizontal then vertical: "4px 1em" at a 20px font gives
    // 4 and 20. If either piece is invalid the whole declaration is dropped, so the old pair is
    // never half replaced.
    if (pieces.empty() || pieces.size() > 2) return;
    const auto x = parse_spacing_length(pieces[0], s.font_size);
    const auto y = pieces.size() == 2 ? parse_spacing_length(pieces[1], s.font_size) : x;
    if (!x || !y) return;
    s.border_spacing_x = *x;
    s.border_spacing_y = *y;
}

std::optional<std::string_view> attribute(const Document& doc, NodeId node, std::string_view name) {
    return get_attr(doc, node, name);
}

}  // namespace

void start_reading_table_style(ComputedStyle& s, const ComputedStyle& parent,
                               std::string_view tag) {
    if (tag == "table") {
        set_role(s, TableRole::Table);
        s.border_spacing_x = s.border_spacing_y = kDefaultSpacing;
        s.border_collapse = false;
        // The table's width then includes its borders and padding; a box-sizing declaration can
        // still change this.
        s.border_box = true;
        s.border_side_color.fill(kTableBorderGray);
        // A table's own attributes set these again; a nested table's cells do not take the
        // outer table's.
        s.cell_padding_hint = -1;
        s.cell_border_hint = false;
    } else if (is_group_tag(tag) || tag == "tr") {
        set_role(s, tag == "thead"   ? TableRole::HeaderGroup
                    : tag == "tfoot" ? TableRole::FooterGroup
                    : tag == "tbody" ? TableRole::RowGroup
                                     : TableRole::Row);
        // The cell branch below sets no vertical_align of its own, so the middle default is given
        // here, on rows and groups.
        s.vertical_align = VerticalAlign::Middle;
    } else if (is_cell_tag(tag)) {
        set_role(s, TableRole::Cell);
        // Not the exact mode's cell box: browsers pad a cell by 1px and border it only when
        // asked; a td takes its weight from the row like any text.
        s.padding = {kDefaultCellPadding, kDefaultCellPadding, kDefaultCellPadding,
                     kDefaultCellPadding};
        for (int i = 0; i < 4; ++i) {
            s.border_width[i] = 3;  // medium, waiting for a style
            s.border_style[i] = BorderStyle::None;
        }
        s.border_side_color.fill(kTableBorderGray);
        if (tag == "td") s.font_weight = parent.font_weight;
        if (tag == "th") s.text_align = TextAlign::Center;
        // Comes after the 1px default in order to replace it. -1 means no hint, so cellpadding="0"
        // is a real value and takes the padding away.
        if (parent.cell_padding_hint >= 0) s.padding.fill(parent.cell_padding_hint);
        // The hint is a flag and not a width: border="5" draws 5px around the table but 1px around
        // each cell. It overrides the None style set above.
        if (parent.cell_border_hint) set_all_borders(s, 1, kTableBorderGray);
    } else if (tag == "caption") {
        set_role(s, TableRole::Caption);
        s.text_align = TextAlign::Center;
    } else if (tag == "col" || tag == "colgroup") {
        // Both roles get Display::None from set_role; the element keeps its role in table_role.
        set_role(s, tag == "col" ? TableRole::Column : TableRole::ColumnGroup);
    }
}

bool takes_table_hints(std::string_view tag, const Document& doc, NodeId node) {
    // A cheap test for whether apply_table_hints has anything to look at. It checks presence
    // alone, not whether the attribute has an effect on this tag: border on a td gives true, yet
    // apply_table_hints reads border for a table only.
    if (!(tag == "table" || tag == "tr" || is_cell_tag(tag) || is_group_tag(tag))) return false;
    constexpr std::string_view kHints[] = {"width",  "height",      "bgcolor",
                                           "align",  "valign",      "nowrap",
                                           "border", "cellpadding", "cellspacing"};
    for (std::string_view name : kHints)
        if (get_attr(doc, node, name)) return true;
    return false;
}

void apply_table_hints(ComputedStyle& s, std::string_view tag, const Document& doc, NodeId node) {
    const bool table = tag == "table";
    const bool cell = is_cell_tag(tag);
    if (table || cell) {
        // A zero width is ignored, as browsers do.
        std::optional<std::string_view> width = attribute(doc, node, "width");
        // "0%" also reads as 0 here and is dropped. Unreadable text gives nullopt, which is not
        // equal to 0, and is left for apply_dimension_hints to ignore.
        if (width && parse_html_integer(*width) == 0.0f) width.reset();
        // A table's height attribute is not passed on; only cells take one.
        apply_dimension_hints(s, width, cell ? attribute(doc, node, "height") : std::nullopt);
    }
    if (table || cell || tag == "tr") {
        if (const auto bg = attribute(doc, node, "bgcolor")) {
            if (auto c = parse_reading_color(to_lower(trim_white_space(*bg)))) s.background = *c;
        }
    }
    // On a table, align places the box itself, so center sets margins and the other values do
    // nothing. On rows, groups and cells it aligns the text inside.
    if (const auto align = attribute(doc, node, "align")) {
        const auto a = parse_align_attribute(to_lower(trim_white_space(*align)));
        if (table) {
            // A centred table: auto margins on both sides.
            if (a == TextAlign::Center) s.margin_auto[kLeft] = s.margin_auto[kRight] = true;
        } else if (a) {
            s.text_align = *a;
        }
    }
    if (!table) {
        if (const auto valign = attribute(doc, node, "valign")) {
            if (auto v = parse_vertical_align(to_lower(trim_white_space(*valign))))
                s.vertical_align = *v;
        }
    }
    // The attribute's presence is enough; its value is not read.
    if (cell && attribute(doc, node, "nowrap")) s.white_space = WhiteSpace::NoWrap;
    // What follows belongs to the table element alone, though two of its results are meant for the
    // cells.
    if (!table) return;
    if (const auto border = attribute(doc, node, "border")) {
        // Present but unreadable counts as 1, as browsers read it.
        const float width = parse_html_integer(*border).value_or(1.0f);
        // border="0" leaves the borders as they are and the cell hint off, while border="" has no
        // digits and so counts as 1.
        if (width > 0) {
            set_all_borders(s, width, kTableBorderGray);
            s.cell_border_hint = true;
        }
    }
    if (const auto padding = attribute(doc, node, "cellpadding")) {
        // Unreadable text leaves the hint at -1, and the cells keep their default padding.
        if (auto p = parse_html_integer(*padding)) s.cell_padding_hint = *p;
    }
    if (const auto spacing = attribute(doc, node, "cellspacing")) {
        if (auto p = parse_html_integer(*spacing)) s.border_spacing_x = s.border_spacing_y = *p;
    }
}

bool apply_reading_table_property(ComputedStyle& s, Property property, std::string_view lower) {
    static const Property display = property_from_name("display");
    static const Property border_collapse = property_from_name("border-collapse");
    static const Property border_spacing = property_from_name("border-spacing");
    static const Property vertical_align = property_from_name("vertical-align");
    if (property == display) {
        // A table keyword is settled here in full, role and display both, so the answer is true
        // and exact mode does not see the declaration.
        for (const DisplayKeyword& k : kTableDisplays) {
            if (k.name == lower) {
                set_role(s, k.role);
                return true;
            }
        }
        // Any other display the engine reads makes the element no part of a table.
        if (lower == "block" || lower == "inline" || lower == "inline-block" || lower == "flex" ||
            lower == "none")
            s.table_role = TableRole::None;
        // False even when the role was just cleared: the display value itself is still to be
        // applied, as in exact mode. An unknown keyword leaves the role alone.
        return false;
    }
    if (property == border_collapse) {
        // Any other value changes nothing but is still reported as handled; the two properties
        // below do the same.
        if (lower == "collapse") s.border_collapse = true;
        if (lower == "separate") s.border_collapse = false;
        return true;
    }
    if (property == border_spacing) {
        apply_border_spacing(s, lower);
        return true;
    }
    if (property == vertical_align) {
        // Values without a VerticalAlign here, such as super or a length, keep the earlier
        // alignment.
        if (auto v = parse_vertical_align(lower)) s.vertical_align = *v;
        return true;
    }
    return false;
}

}  // namespace ovix
