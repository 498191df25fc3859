/*
 * Builds marker text in two steps: the list style first selects no marker, a fixed bullet or a
 * number, and numbers are then written as letters, roman numerals or decimal digits. The range
 * checks sit in the step that picks the notation, so the letter and roman converters rely on their
 * caller for valid input.
 */
#include "layout/list_marker.h"

#include <algorithm>
#include <array>

namespace ovix {

namespace {

// Letters act as digits 1 to 26 with no zero, hence the decrement before each division. For 28, 27
// % 26 gives 'b' and leaves 1, then 0 gives 'a'; reversing "ba" yields "ab". Zero or less would
// give an empty string.
std::string alphabetic(std::int64_t n, char first) {
    std::string out;
    while (n > 0) {
        --n;
        out.push_back(static_cast<char>(first + n % 26));
        n /= 26;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::string roman(std::int32_t n, bool upper) {
    struct Numeral {
        std::int32_t value;
        const char* text;
    };
    // Values must stay in descending order, with the subtractive pairs as entries of their own,
    // for the greedy loop to work: 1994 takes m, cm, xc, iv.
    constexpr std::array<Numeral, 13> kNumerals{{{1000, "m"},
                                                 {900, "cm"},
                                                 {500, "d"},
                                                 {400, "cd"},
                                                 {100, "c"},
                                                 {90, "xc"},
                                                 {50, "l"},
                                                 {40, "xl"},
                                                 {10, "x"},
                                                 {9, "ix"},
                                                 {5, "v"},
                                                 {4, "iv"},
                                                 {1, "i"}}};
    std::string out;
    for (const Numeral& numeral : kNumerals) {
        while (n >= numeral.value) {
            out += numeral.text;
            n -= numeral.value;
        }
    }
    if (upper)
        for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string number_text(ListStyle style, std::int32_t n) {
    switch (style) {
        case ListStyle::LowerAlpha:
        case ListStyle::UpperAlpha:
            if (n >= 1) return alphabetic(n, style == ListStyle::LowerAlpha ? 'a' : 'A');
            break;
        case ListStyle::LowerRoman:
        case ListStyle::UpperRoman:
            // Above 3999 the table could only repeat "m" a fourth time, so 4000 is written in
            // decimal, as are 0 and negatives.
            if (n >= 1 && n <= 3999) return roman(n, style == ListStyle::UpperRoman);
            break;
        default:
            break;
    }
    return std::to_string(n);
}

}  // namespace

std::string list_marker_text(ListStyle style, std::int32_t number, bool with_space) {
    std::string text;
    switch (style) {
        case ListStyle::None:
            // Returns before the space is added, so None stays empty even when `with_space` is
            // set.
            return text;
        case ListStyle::Initial:
        case ListStyle::Disc:
            text = "\u2022";
            break;
        case ListStyle::Circle:
            text = "\u25E6";
            break;
        case ListStyle::Square:
            text = "\u25AA";
            break;
        default:
            text = number_text(style, number) + ".";
            break;
    }
    if (with_space) text += ' ';
    return text;
}

}  // namespace ovix
