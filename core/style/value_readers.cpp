/*
 * Turns the text of declaration values into lengths, colours, sides and alignments. Lengths and
 * colours are read from a trimmed, lower-cased copy, while alignment keywords are only trimmed.
 * The shorthand readers split their text with white_space_tokens(), pass each piece to
 * parse_length() and let spread_sides() deal the results out to the four sides. Nothing here
 * reports an error: unreadable text ends as Auto, an absent colour, zero or the first alignment.
 */
#include "style/value_readers.h"

#include <string>

#include "style/named_colors.h"
#include "style/number_reader.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// 12pt becomes 12 * 1.3333 = 15.9996 pixels.
constexpr float kPointToPixel = 1.3333f;
constexpr float kFixedEmBase = 16.0f;

// The text must be at least suffix_size long, or the subtraction wraps; callers test ends_with()
// first. Trimming again lets white space stand between number and unit, as in "12 px".
std::optional<float> number_before_suffix(std::string_view text, std::size_t suffix_size) {
    return parse_number(trim_white_space(text.substr(0, text.size() - suffix_size)));
}

// Knows lower-case digits only, which is enough because parse_color() lower-cases its text. -1
// marks any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Color> parse_hex_color(std::string_view digits) {
    if (digits.size() != 3 && digits.size() != 6) return std::nullopt;
    std::array<int, 6> d{};
    for (std::size_t i = 0; i < digits.size(); ++i) {
        d[i] = hex_digit(digits[i]);
        if (d[i] < 0) return std::nullopt;
    }
    auto channel = [](int high, int low) { return static_cast<std::uint8_t>(high * 16 + low); };
    // Each short digit is doubled: "18a" gives 0x11, 0x88, 0xaa, that is 17, 136, 170.
    if (digits.size() == 3)
        return Color{channel(d[0], d[0]), channel(d[1], d[1]), channel(d[2], d[2])};
    return Color{channel(d[0], d[1]), channel(d[2], d[3]), channel(d[4], d[5])};
}

std::optional<std::uint8_t> parse_channel(std::string_view text) {
    text = trim_white_space(text);
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Tested after every digit, so value never passes 2559 and cannot overflow however long
        // the text. "300" is rejected, not clamped to 255.
        if (value > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

std::optional<Color> parse_rgb_color(std::string_view inner) {
    std::array<std::uint8_t, 3> channels{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = inner.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? inner.size() : comma;
        // Stops a fourth piece before it is written past the array. A trailing comma counts as
        // one: "1,2,3," is rejected here, while "1,2" fails the count after the loop.
        if (count == channels.size()) return std::nullopt;
        const auto channel = parse_channel(inner.substr(start, end - start));
        if (!channel) return std::nullopt;
        channels[count++] = *channel;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (count != channels.size()) return std::nullopt;
    return Color{channels[0], channels[1], channels[2]};
}

}  // namespace

Length parse_length(std::string_view text) {
    const std::string lower = to_lower(trim_white_space(text));
    // A view into lower, so it must not outlive this call.
    const std::string_view s = lower;
    if (s.empty() || s == "auto") return {};
    // A number that cannot be read drops the unit as well and gives Auto, not a zero in that unit.
    auto with_unit = [](LengthUnit unit, std::optional<float> n) {
        return n ? Length{unit, *n} : Length{};
    };
    if (s.ends_with("px")) return with_unit(LengthUnit::Px, number_before_suffix(s, 2));
    if (s.ends_with("em")) return with_unit(LengthUnit::Em, number_before_suffix(s, 2));
    if (s.ends_with("%")) return with_unit(LengthUnit::Percent, number_before_suffix(s, 1));
    if (s.ends_with("pt")) {
        // An unreadable point value still counts as a pixel length of zero.
        const auto points = number_before_suffix(s, 2);
        return Length{LengthUnit::Px, points ? *points * kPointToPixel : 0.0f};
    }
    return with_unit(LengthUnit::Px, parse_number(s));
}

std::optional<Color> parse_color(std::string_view text) {
    const std::string lower = to_lower(trim_white_space(text));
    const std::string_view s = lower;
    if (s.starts_with("#")) {
        // A failed read does not return: the whole text, "#" included, still goes to
        // named_color(), which has the last word.
        if (auto color = parse_hex_color(s.substr(1))) return color;
    }
    if (s.starts_with("rgb(") && s.ends_with(")")) {
        // Drops the four characters of "rgb(" and the closing one: "rgb(1,2,3)" has 10 characters,
        // so 5 are kept, "1,2,3". The shortest match, "rgb()", leaves an empty text, which
        // parse_channel() refuses.
        if (auto color = parse_rgb_color(s.substr(4, s.size() - 5))) return color;
    }
    return named_color(s);
}

float resolve_length(Length length) {
    switch (length.unit) {
        case LengthUnit::Px:
            return length.value;
        case LengthUnit::Em:
            return length.value * kFixedEmBase;
        case LengthUnit::Percent:
            return length.value * kFixedEmBase / 100.0f;
        case LengthUnit::Auto:
            break;
    }
    return 0;
}

Sides parse_sides(std::string_view text) {
    std::vector<float> values;
    for (std::string_view token : white_space_tokens(text)) {
        const Length length = parse_length(token);
        // Other units count as zero but keep their place: "4 2em 6" becomes 4, 0, 6 and spreads to
        // 4, 0, 6, 0.
        values.push_back(length.unit == LengthUnit::Px ? length.value : 0.0f);
    }
    // Zeros from the start, because spread_sides() leaves its output alone for no values or more
    // than four.
    Sides sides{0, 0, 0, 0};
    spread_sides(values, sides);
    return sides;
}

MarginSides parse_margin_shorthand(std::string_view text) {
    // Keeps value and auto mark together, so one spread puts both on the same side. "0 auto" gives
    // zero above and below, and auto on the right and left.
    struct Side {
        float value;
        bool is_auto;
    };
    std::vector<Side> tokens;
    for (std::string_view token : white_space_tokens(text)) {
        const Length length = parse_length(token);
        tokens.push_back(
            {length.unit == LengthUnit::Px ? length.value : 0.0f, length.unit == LengthUnit::Auto});
    }
    MarginSides margins;
    std::array<Side, 4> sides{};
    if (spread_sides(tokens, sides)) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            margins.values[i] = sides[i].value;
            margins.is_auto[i] = sides[i].is_auto;
        }
    }
    return margins;
}

TextAlign parse_align(std::string_view text) {
    const std::string_view s = trim_white_space(text);
    if (s == "center") return TextAlign::Center;
    if (s == "right") return TextAlign::Right;
    if (s == "justify") return TextAlign::Justify;
    return TextAlign::Left;
}

FlexAlign parse_flex_align(std::string_view text) {
    switch (parse_align(text)) {
        case TextAlign::Center:
            return FlexAlign::Center;
        case TextAlign::Right:
            return FlexAlign::End;
        case TextAlign::Left:
        // Justify has no flex counterpart here and ends at the start, like Left.
        case TextAlign::Justify:
            break;
    }
    return FlexAlign::Start;
}

std::vector<std::string_view> white_space_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    // npos means that no token is open.
    std::size_t token_start = std::string_view::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // decode_utf8_at() moves pos past the character, so its first byte is remembered here; a
        // token ends before the space, not after it.
        const std::size_t at = pos;
        const bool space = is_white_space(decode_utf8_at(text, pos));
        if (space && token_start != std::string_view::npos) {
            tokens.push_back(text.substr(token_start, at - token_start));
            token_start = std::string_view::npos;
        } else if (!space && token_start == std::string_view::npos) {
            token_start = at;
        }
    }
    // A token that runs to the end of the text has no space to close it. The pieces are views into
    // text, which must outlive them.
    if (token_start != std::string_view::npos) tokens.push_back(text.substr(token_start));
    return tokens;
}

}  // namespace ovix
