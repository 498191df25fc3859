/*
 * Turns CSS value text into colours, border widths, border styles and separate pieces. A colour is
 * told apart by how its text starts: hex digits go straight to channels, while the rgb and hsl
 * functions are first cut into arguments and then read number by number. The numeric helpers hand
 * NaN up as the sign of unreadable text, and the colour parsers turn it into an absent result
 * before rounding to bytes. Nothing is kept between calls, and the pieces handed out are views
 * into the caller's text, so that text must outlive them.
 */
#include "style/reading_values.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "style/named_colors.h"
#include "style/number_reader.h"
#include "style/value_readers.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// Upper-case digits give -1 too, so the text must be lower-cased before it gets here.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<Color> parse_hex(std::string_view digits) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    std::array<int, 8> d{};
    for (std::size_t i = 0; i < n; ++i) {
        d[i] = hex_digit(digits[i]);
        if (d[i] < 0) return std::nullopt;
    }
    const bool short_form = n <= 4;
    const auto channel = [&](std::size_t i) {
        // A short digit stands for itself twice, and 17 times it does that: "a" is 10, giving 170,
        // the same as "aa" (10 * 16 + 10).
        return static_cast<std::uint8_t>(short_form ? d[i] * 17 : d[2 * i] * 16 + d[2 * i + 1]);
    };
    const bool has_alpha = n == 4 || n == 8;
    return Color{channel(0), channel(1), channel(2), has_alpha ? channel(3) : std::uint8_t{255}};
}

// The value must not be NaN, which clamp lets through to lround; callers test for it first.
// Infinities are clamped like other out-of-range values.
std::uint8_t to_byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// A number, or a percentage of `full`; NaN when unreadable.
float number_or_percent(std::string_view text, float full) {
    if (text.ends_with('%')) {
        const auto n = parse_number(text.substr(0, text.size() - 1));
        // "50%" of 255 gives 127.5, which to_byte later rounds to 128.
        return n ? *n * full / 100.0f : NAN;
    }
    return parse_number(text).value_or(NAN);
}

// The arguments of a colour function: comma-separated, or space-separated with "/ alpha".
std::vector<std::string_view> color_arguments(std::string_view inner) {
    std::vector<std::string_view> args;
    // One comma anywhere selects the comma form, and a slash is then just part of a piece. Empty
    // pieces are kept, so "1,,3" still counts as three arguments and the gap is left for the
    // number reader to judge.
    if (inner.find(',') != std::string_view::npos) {
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = inner.find(',', start);
            const std::size_t end = comma == std::string_view::npos ? inner.size() : comma;
            args.push_back(trim_white_space(inner.substr(start, end - start)));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        return args;
    }
    const std::size_t slash = inner.find('/');
    // Without a slash the position is npos, and substr then takes the whole text.
    args = white_space_tokens(inner.substr(0, slash));
    if (slash != std::string_view::npos) {
        const std::vector<std::string_view> alpha = white_space_tokens(inner.substr(slash + 1));
        // An empty list fails the callers' count check, which makes the whole colour absent.
        if (alpha.size() != 1) return {};
        args.push_back(alpha[0]);
    }
    return args;
}

// The alpha argument, when there is one; 255 without.
std::optional<std::uint8_t> alpha_of(const std::vector<std::string_view>& args) {
    // Callers must have checked that there are three or four arguments, since args[3] is read for
    // any count other than three.
    if (args.size() == 3) return 255;
    const float a = number_or_percent(args[3], 1.0f);
    if (std::isnan(a)) return std::nullopt;
    return to_byte(a * 255.0f);
}

std::optional<Color> parse_rgb(std::string_view inner) {
    const std::vector<std::string_view> args = color_arguments(inner);
    if (args.size() != 3 && args.size() != 4) return std::nullopt;
    std::array<std::uint8_t, 3> c{};
    for (std::size_t i = 0; i < 3; ++i) {
        const float v = number_or_percent(args[i], 255.0f);
        if (std::isnan(v)) return std::nullopt;
        // Out-of-range channels are clamped, not rejected: 300 becomes 255 and -5 becomes 0.
        c[i] = to_byte(v);
    }
    const auto a = alpha_of(args);
    if (!a) return std::nullopt;
    return Color{c[0], c[1], c[2], *a};
}

// A hue in degrees: a number, or with deg, turn or rad.
std::optional<float> parse_hue(std::string_view text) {
    struct Unit {
        std::string_view suffix;
        float degrees;
    };
    constexpr Unit kUnits[] = {{"deg", 1.0f}, {"turn", 360.0f}, {"rad", 57.29578f}};
    for (const Unit& u : kUnits) {
        // The first matching suffix decides the result, even when the number before it is
        // unreadable. "0.5turn" gives 0.5 * 360 = 180 degrees.
        if (text.ends_with(u.suffix)) {
            const auto n = parse_number(text.substr(0, text.size() - u.suffix.size()));
            return n ? std::optional<float>(*n * u.degrees) : std::nullopt;
        }
    }
    return parse_number(text);
}

std::optional<Color> parse_hsl(std::string_view inner) {
    const std::vector<std::string_view> args = color_arguments(inner);
    if (args.size() != 3 && args.size() != 4) return std::nullopt;
    const auto hue = parse_hue(args[0]);
    const float s = number_or_percent(args[1], 1.0f);
    const float l = number_or_percent(args[2], 1.0f);
    const auto a = alpha_of(args);
    // The hue must be finite because fmod of an infinity is NaN, which would reach to_byte.
    // Saturation and lightness may be infinite here, as the clamps below bring them into 0 to 1.
    if (!hue || !std::isfinite(*hue) || std::isnan(s) || std::isnan(l) || !a) return std::nullopt;
    // A bare number is a percentage too in the space-separated form.
    const float sat = std::clamp(args[1].ends_with('%') ? s : s / 100.0f, 0.0f, 1.0f);
    // "50%" has already become 0.5, while a bare "50" is still 50 and needs the division.
    const float light = std::clamp(args[2].ends_with('%') ? l : l / 100.0f, 0.0f, 1.0f);
    // The inner fmod keeps the sign of the hue, so a full turn is added and the result wrapped
    // again: -90 becomes 270. Dividing by 30 puts the hue on a scale of 0 to 12, here 9.
    const float h = std::fmod(std::fmod(*hue, 360.0f) + 360.0f, 360.0f) / 30.0f;
    const float chroma = sat * std::min(light, 1.0f - light);
    // Each channel reads the same curve at its own offset around the twelve steps. For hsl(120,
    // 100%, 50%), h is 4 and chroma 0.5: offset 0 gives k = 4 and 0.5 - 0.5 = 0, offset 8 gives k
    // = 0 and 0.5 + 0.5 = 1, and offset 4 gives k = 8 and 0, which is pure green.
    const auto channel = [&](float n) {
        const float k = std::fmod(n + h, 12.0f);
        const float v = light - chroma * std::max(-1.0f, std::min({k - 3.0f, 9.0f - k, 1.0f}));
        return to_byte(v * 255.0f);
    };
    return Color{channel(0), channel(8), channel(4), *a};
}

// The text between "name(" and the closing ")", when `s` is that function.
std::optional<std::string_view> function_inner(std::string_view s, std::string_view name) {
    // The character after the name must be the parenthesis, so "rgba(...)" is not taken for "rgb".
    // The size test comes before the index, and the two parentheses guarantee that the length
    // below cannot wrap.
    if (!s.starts_with(name) || s.size() <= name.size() || s[name.size()] != '(' ||
        !s.ends_with(')'))
        return std::nullopt;
    return s.substr(name.size() + 1, s.size() - name.size() - 2);
}

}  // namespace

// Both spellings of a function share one parser, so rgb() may carry an alpha and rgba() may lack
// one.
std::optional<Color> parse_reading_color(std::string_view s) {
    if (s.starts_with("#")) return parse_hex(s.substr(1));
    if (auto inner = function_inner(s, "rgb")) return parse_rgb(*inner);
    if (auto inner = function_inner(s, "rgba")) return parse_rgb(*inner);
    if (auto inner = function_inner(s, "hsl")) return parse_hsl(*inner);
    if (auto inner = function_inner(s, "hsla")) return parse_hsl(*inner);
    if (s == "transparent") return Color{0, 0, 0, 0};
    return named_color(s);
}

std::vector<std::string_view> css_value_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = std::string_view::npos;
    int depth = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t at = pos;
        // Decoding moves `pos` past the character, so `at` keeps the byte where it began; a piece
        // ends there, before the white space.
        const char32_t c = decode_utf8_at(text, pos);
        if (c == '(') ++depth;
        // A stray ")" is ignored, so the depth never drops below zero. An unclosed "(" keeps the
        // depth above zero, and the rest of the text becomes one piece.
        if (c == ')' && depth > 0) --depth;
        const bool space = depth == 0 && is_white_space(c);
        if (space && start != std::string_view::npos) {
            tokens.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (!space && start == std::string_view::npos) {
            start = at;
        }
    }
    // The last piece has no white space after it to close it.
    if (start != std::string_view::npos) tokens.push_back(text.substr(start));
    return tokens;
}

std::optional<float> parse_border_width(std::string_view lower, float font_size) {
    if (lower == "thin") return 1.0f;
    if (lower == "medium") return 3.0f;
    if (lower == "thick") return 5.0f;
    const Length length = parse_length(lower);
    float px = 0;
    if (length.unit == LengthUnit::Px) {
        px = length.value;
    } else if (length.unit == LengthUnit::Em) {
        // "0.5em" with a font size of 16 gives 8 px.
        px = length.value * font_size;
    } else {
        return std::nullopt;
    }
    // Written as a negated comparison so that NaN is refused along with negative widths.
    if (!(px >= 0) || std::isinf(px)) return std::nullopt;
    return px;
}

std::optional<BorderStyle> parse_border_style(std::string_view lower) {
    // Both keywords give the same value, so later code cannot tell "hidden" from "none".
    if (lower == "none" || lower == "hidden") return BorderStyle::None;
    if (lower == "dashed") return BorderStyle::Dashed;
    if (lower == "dotted") return BorderStyle::Dotted;
    // Drawn as solid: the kinds the painter has no pattern for.
    if (lower == "solid" || lower == "double" || lower == "groove" || lower == "ridge" ||
        lower == "inset" || lower == "outset")
        return BorderStyle::Solid;
    return std::nullopt;
}

}  // namespace ovix
