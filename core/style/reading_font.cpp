/*
 * Reads the value of a `font` shorthand and writes it to a computed style. The text is first
 * parsed as a whole into a FontValue, and a value that is unreadable at any point yields nothing,
 * so the style stays untouched. The apply step then writes either the size or the weight, family
 * and line height, as its caller asks.
 */
#include "style/reading_font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "html/html_integers.h"
#include "style/apply_declaration.h"
#include "style/number_reader.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// Matched against the whole value, so "menu" is a system font while "12px menu" names a family
// called menu.
constexpr std::string_view kSystemFonts[] = {"caption",     "icon",          "menu",
                                             "message-box", "small-caption", "status-bar"};
constexpr std::string_view kSizeKeywords[] = {"xx-small", "x-small", "small",    "medium",
                                              "large",    "x-large", "xx-large", "xxx-large",
                                              "smaller",  "larger"};
constexpr std::string_view kStretchKeywords[] = {"ultra-condensed", "extra-condensed", "condensed",
                                                 "semi-condensed",  "semi-expanded",   "expanded",
                                                 "extra-expanded",  "ultra-expanded"};

bool is_one_of(std::string_view word, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// What a readable shorthand says; the views point into the declaration's value.
struct FontValue {
    // The fields below carry meaning for Fonts only; the other kinds take their values from the
    // parent or the defaults.
    enum class Kind { Fonts, SystemFont, Inherit, Initial } kind = Kind::Fonts;
    std::uint16_t weight = 400;
    std::string lower_size;
    std::string line_height = "normal";  // lower case
    std::string_view family;             // case kept
};

// A number followed by one of `units`, not negative.
bool is_length(std::string_view lower, std::span<const std::string_view> units) {
    // The first unit that fits settles the answer, so a unit must stand before any shorter one it
    // ends with: with em first, "2rem" would leave "2r" and fail.
    for (const std::string_view unit : units) {
        if (!lower.ends_with(unit)) continue;
        const auto number = parse_number(lower.substr(0, lower.size() - unit.size()));
        // parse_number reads an overflow as infinity, so "1e99px" is refused here.
        return number && *number >= 0 && std::isfinite(*number);
    }
    return false;
}

bool is_font_size(std::string_view lower) {
    // rem before em, which it ends with.
    static constexpr std::string_view kUnits[] = {"rem", "px", "em", "%", "pt"};
    // Zero may go without a unit; "12" may not.
    return is_one_of(lower, kSizeKeywords) || lower == "0" || is_length(lower, kUnits);
}

bool is_line_height(std::string_view lower) {
    static constexpr std::string_view kUnits[] = {"px", "em", "%", "pt"};
    if (lower == "normal") return true;
    // A bare number such as "1.5" is a valid line height. Once the text reads as a number the
    // answer is final, so "-1" is refused without trying the units.
    if (const auto number = parse_number(lower)) return *number >= 0 && std::isfinite(*number);
    return is_length(lower, kUnits);
}

// One entry of a family list: a quoted string, or names that are identifiers.
bool is_family(std::string_view entry) {
    entry = trim_white_space(entry);
    if (entry.empty()) return false;
    if (entry.front() == '"' || entry.front() == '\'') {
        // The size check stops a lone quote from counting as both its opening and its closing
        // mark. The other kind of quote may appear inside.
        return entry.size() >= 2 && entry.back() == entry.front() &&
               entry.substr(1, entry.size() - 2).find(entry.front()) == std::string_view::npos;
    }
    // These words are refused as a whole unquoted entry, in any letter case; inside a longer name
    // they pass.
    const std::string lower = to_lower(entry);
    if (lower == "inherit" || lower == "initial" || lower == "unset" || lower == "default")
        return false;
    bool word_start = true;
    for (const char c : entry) {
        if (is_html_space(c)) {
            word_start = true;
            continue;
        }
        // std::isalnum and std::isdigit are undefined for negative values, which a plain char can
        // hold for non-ASCII bytes.
        const auto u = static_cast<unsigned char>(c);
        const bool name_char = u >= 0x80 || std::isalnum(u) || c == '-' || c == '_';
        // A digit may not start a word: "Source 3" fails, "Source3" passes.
        if (!name_char || (word_start && std::isdigit(u))) return false;
        word_start = false;
    }
    return true;
}

bool is_family_list(std::string_view list) {
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        // The loop runs one step past the end and sees a made-up comma there, which closes the
        // last entry. "Arial, serif" is checked at 5 and at 12; a trailing comma leaves an empty
        // entry, which fails.
        const char c = i < list.size() ? list[i] : ',';
        // Commas inside quotes do not split the list.
        if (quote != 0) {
            if (c == quote) quote = 0;
            if (i == list.size()) return false;  // unclosed
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        if (c != ',') continue;
        if (!is_family(list.substr(start, i - start))) return false;
        start = i + 1;
    }
    return true;
}

// The next piece up to white space or a slash, from `at`.
std::string_view next_piece(std::string_view text, std::size_t& at) {
    while (at < text.size() && is_html_space(text[at])) ++at;
    // The slash is left unread, so the caller can tell a line height from a family. At a slash the
    // piece is empty and `at` stays there.
    const std::size_t start = at;
    while (at < text.size() && !is_html_space(text[at]) && text[at] != '/') ++at;
    return text.substr(start, at - start);
}

// Cuts at the last "!" if just "important" follows, with or without spaces or capitals; otherwise
// the mark stays in the value.
std::string_view without_importance(std::string_view value) {
    const std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos &&
        to_lower(trim_white_space(value.substr(bang + 1))) == "important")
        value = value.substr(0, bang);
    return trim_white_space(value);
}

std::optional<FontValue> read_font(std::string_view value) {
    value = without_importance(value);
    const std::string lower_value = to_lower(value);
    FontValue font;
    if (is_one_of(lower_value, kSystemFonts)) {
        font.kind = FontValue::Kind::SystemFont;
        return font;
    }
    if (lower_value == "inherit" || lower_value == "unset") {
        font.kind = FontValue::Kind::Inherit;
        return font;
    }
    if (lower_value == "initial") {
        font.kind = FontValue::Kind::Initial;
        return font;
    }
    // Style, variant, weight and stretch in any order, each at most once; "normal" may
    // stand for any of them.
    bool seen_style = false, seen_variant = false, seen_weight = false, seen_stretch = false;
    std::size_t at = 0;
    // "italic bold 12px/1.5 Arial" takes two prefix words, ends the loop at 12px, then reads 1.5
    // and the family. Running out of text before a size gives an empty piece and rejects the
    // value.
    for (int prefix = 0;; ++prefix) {
        const std::string piece = to_lower(next_piece(value, at));
        if (piece.empty()) return std::nullopt;
        const auto once = [](bool& seen) {
            if (seen) return false;
            seen = true;
            return true;
        };
        // At most four words may precede the size, "normal" included; the fifth piece must be a
        // size.
        if (prefix < 4) {
            if (piece == "normal") continue;
            if (piece == "italic" || piece == "oblique") {
                if (!once(seen_style)) return std::nullopt;
                continue;
            }
            if (piece == "small-caps") {
                if (!once(seen_variant)) return std::nullopt;
                continue;
            }
            if (is_one_of(piece, kStretchKeywords)) {
                if (!once(seen_stretch)) return std::nullopt;
                continue;
            }
            // parse_number needs the whole piece to be a number, so "700" is a weight but "12px"
            // falls through to the size check, as does "0", which is below 1.
            const auto number = parse_number(piece);
            if (piece == "bold" || (number && *number >= 1 && *number <= 1000)) {
                if (!once(seen_weight)) return std::nullopt;
                // The range check above keeps the rounded number within 16 bits.
                font.weight =
                    piece == "bold" ? 700 : static_cast<std::uint16_t>(std::lround(*number));
                continue;
            }
        }
        if (!is_font_size(piece)) return std::nullopt;
        font.lower_size = piece;
        break;
    }
    while (at < value.size() && is_html_space(value[at])) ++at;
    // White space may stand on either side of the slash, as next_piece skips it; a slash with
    // nothing after it is refused.
    if (at < value.size() && value[at] == '/') {
        ++at;
        const std::string line_height = to_lower(next_piece(value, at));
        if (!is_line_height(line_height)) return std::nullopt;
        font.line_height = line_height;
    }
    // Cut from `value`, not `lower_value`, to keep the case of the family names.
    font.family = trim_white_space(value.substr(at));
    if (font.family.empty() || !is_family_list(font.family)) return std::nullopt;
    return font;
}

}  // namespace

void apply_font_shorthand(ComputedStyle& style, const ComputedStyle& parent, std::string_view value,
                          FontPart part, FontSizeBases bases, PendingLineHeight& pending) {
    static const Property font_size = property_from_name("font-size");
    static const Property font_family = property_from_name("font-family");
    static const Property line_height = property_from_name("line-height");
    const std::optional<FontValue> font = read_font(value);
    if (!font) return;
    // A default-constructed style supplies the initial values.
    const ComputedStyle defaults;
    switch (font->kind) {
        case FontValue::Kind::SystemFont:
        case FontValue::Kind::Initial:
            if (part == FontPart::Size) {
                style.font_size = defaults.font_size;
            } else {
                style.font_weight = defaults.font_weight;
                style.font_family = defaults.font_family;
                apply_reading_property(style, line_height, "normal", bases, pending);
            }
            return;
        case FontValue::Kind::Inherit:
            if (part == FontPart::Size) {
                style.font_size = parent.font_size;
            } else {
                style.font_weight = parent.font_weight;
                style.font_family = parent.font_family;
                style.line_height = parent.line_height;
                style.line_height_px = parent.line_height_px;
                // The inherited line height is complete, so a length still pending from an earlier
                // declaration must not outlive it.
                pending.length.reset();
            }
            return;
        case FontValue::Kind::Fonts:
            break;
    }
    if (part == FontPart::Size) {
        // The general property code gets the size only when the reading-mode code does not take
        // it.
        if (!apply_reading_property(style, font_size, font->lower_size, bases, pending))
            apply_property(style, font_size, font->lower_size, font->lower_size, bases.parent);
        return;
    }
    // Parts the shorthand leaves out are reset, not kept: "12px Arial" sets weight 400 and a
    // normal line height.
    style.font_weight = font->weight;
    apply_reading_property(style, line_height, font->line_height, bases, pending);
    apply_property(style, font_family, font->family, to_lower(font->family), bases.parent);
}

}  // namespace ovix
