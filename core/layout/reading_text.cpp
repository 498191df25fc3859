/*
 * Picks a face from a font-family list and a weight, and measures text from that face's table of
 * advances. Choosing goes from the list through kind_of to a Kind, which the weight then turns
 * into a ReadingFace. Measuring finds each character's range, gathers the advances in a Sum, turns
 * that into ems and scales it by the font size. Both lookups halve a list, so the family names and
 * the width ranges have to be sorted. Nothing is kept from one call to the next.
 */
#include "layout/reading_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "layout/face_widths.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// What a family name decides; the weight is joined to it later, in reading_face.
enum class Kind : std::uint8_t { Sans, Serif, Mono };

struct NamedFamily {
    std::string_view name;  // lower case
    Kind kind;
};

// Family names pages ask for, sorted by name: the generic families and the common faces.
// A name not listed is taken as not installed, and the next one in the list decides.
constexpr NamedFamily kFamilies[] = {
    {"-apple-system", Kind::Sans},
    {"andale mono", Kind::Mono},
    {"arial", Kind::Sans},
    {"baskerville", Kind::Serif},
    {"blinkmacsystemfont", Kind::Sans},
    {"book antiqua", Kind::Serif},
    {"calibri", Kind::Sans},
    {"cambria", Kind::Serif},
    {"cascadia code", Kind::Mono},
    {"cascadia mono", Kind::Mono},
    {"consolas", Kind::Mono},
    {"courier", Kind::Mono},
    {"courier new", Kind::Mono},
    {"dejavu sans", Kind::Sans},
    {"dejavu sans mono", Kind::Mono},
    {"dejavu serif", Kind::Serif},
    {"fira code", Kind::Mono},
    {"fira mono", Kind::Mono},
    {"garamond", Kind::Serif},
    {"georgia", Kind::Serif},
    {"helvetica", Kind::Sans},
    {"helvetica neue", Kind::Sans},
    {"jetbrains mono", Kind::Mono},
    {"liberation mono", Kind::Mono},
    {"liberation sans", Kind::Sans},
    {"liberation serif", Kind::Serif},
    {"lucida console", Kind::Mono},
    {"lucida grande", Kind::Sans},
    {"menlo", Kind::Mono},
    {"microsoft yahei", Kind::Sans},
    {"monaco", Kind::Mono},
    {"monospace", Kind::Mono},
    {"noto sans", Kind::Sans},
    {"noto sans cjk sc", Kind::Sans},
    {"noto sans mono", Kind::Mono},
    {"noto sans sc", Kind::Sans},
    {"noto serif", Kind::Serif},
    {"noto serif cjk sc", Kind::Serif},
    {"noto serif sc", Kind::Serif},
    {"nsimsun", Kind::Serif},
    {"open sans", Kind::Sans},
    {"palatino", Kind::Serif},
    {"palatino linotype", Kind::Serif},
    {"pingfang sc", Kind::Sans},
    {"roboto", Kind::Sans},
    {"roboto mono", Kind::Mono},
    {"sans-serif", Kind::Sans},
    {"segoe ui", Kind::Sans},
    {"serif", Kind::Serif},
    {"sf mono", Kind::Mono},
    {"simhei", Kind::Sans},
    {"simsun", Kind::Serif},
    {"songti sc", Kind::Serif},
    {"source code pro", Kind::Mono},
    {"source han sans sc", Kind::Sans},
    {"source han serif sc", Kind::Serif},
    {"system-ui", Kind::Sans},
    {"tahoma", Kind::Sans},
    {"times", Kind::Serif},
    {"times new roman", Kind::Serif},
    {"ubuntu", Kind::Sans},
    {"ubuntu mono", Kind::Mono},
    {"ui-monospace", Kind::Mono},
    {"ui-sans-serif", Kind::Sans},
    {"ui-serif", Kind::Serif},
    {"verdana", Kind::Sans},
    {"宋体", Kind::Serif},
    {"微软雅黑", Kind::Sans},
    {"黑体", Kind::Sans},
};

// Compares bytes as unsigned values, so the Chinese names, whose UTF-8 bytes are above ASCII,
// belong at the end. The test is strict: a name listed twice fails it as well.
constexpr bool sorted_by_name() {
    for (std::size_t i = 1; i < std::size(kFamilies); ++i) {
        if (!(kFamilies[i - 1].name < kFamilies[i].name)) return false;
    }
    return true;
}
// A name added out of order stops the build here; otherwise lower_bound in kind_of could miss
// names that are listed.
static_assert(sorted_by_name(), "kFamilies is searched by halving");

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// One entry of a family list, without spaces, quotes or case.
std::string lower_family(std::string_view entry) {
    while (!entry.empty() && is_space(entry.front())) entry.remove_prefix(1);
    while (!entry.empty() && is_space(entry.back())) entry.remove_suffix(1);
    // One matching pair of quotes comes off; a lone quote character is too short for a pair and
    // stays in the name. Spaces inside the quotes are kept.
    if (entry.size() >= 2 && (entry.front() == '"' || entry.front() == '\'') &&
        entry.back() == entry.front()) {
        entry = entry.substr(1, entry.size() - 2);
    }
    std::string name(entry);
    // Lowers ASCII letters alone, so the bytes of a UTF-8 name pass through unchanged.
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

// Tries the entries from left to right and stops at the first listed one. For "Foo, 'Courier New',
// serif", foo is not in the table, courier new is, and the result is Mono; serif is not looked at.
// An empty list, or one with no known name, gives Sans.
Kind kind_of(std::string_view font_family) {
    while (!font_family.empty()) {
        const std::size_t comma = font_family.find(',');
        const std::string name = lower_family(font_family.substr(0, comma));
        const auto* found =
            std::lower_bound(std::begin(kFamilies), std::end(kFamilies), name,
                             [](const NamedFamily& f, const std::string& n) { return f.name < n; });
        // lower_bound gives the first name not less than the one sought, which may be a different
        // name or the end of the table, so both are checked.
        if (found != std::end(kFamilies) && found->name == name) return found->kind;
        if (comma == std::string_view::npos) break;
        font_family.remove_prefix(comma + 1);
    }
    return Kind::Sans;
}

// Finds the range that holds `c`, or null when it lies before the first range or in a gap between
// two. The ranges must be in rising order and must not overlap.
const face_widths::WidthRange* range_of(const face_widths::FaceWidths& face, char32_t c) {
    const auto& ranges = face.ranges;
    const auto* after =
        std::upper_bound(ranges.data(), ranges.data() + ranges.size(), c,
                         [](char32_t v, const face_widths::WidthRange& r) { return v < r.first; });
    if (after == ranges.data()) return nullptr;
    // The last range starting at or before `c` is the only one that can hold it; its end still has
    // to be checked.
    const face_widths::WidthRange* r = after - 1;
    return c <= r->last ? r : nullptr;
}

// What a character no face has is drawn with is the system's choice: a wide character is taken
// at one em, anything else at the width of an average Latin letter.
float unknown_em(char32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                      (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
                      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 1.0f : 0.56f;
}

// Advances summed per font in font units, so a run measures the same in one piece or several.
struct Sum {
    // One total per font of the face, indexed by a range's `source`. They stay apart because each
    // font may have its own units per em, and as integers they add up without rounding.
    std::array<std::uint64_t, 2> units{0, 0};
    float unknown = 0;

    // A negative `listed` means one advance for the whole range; otherwise it is the index of the
    // range's first advance. With `listed` 40 and `first` U+0100, U+0103 reads advances[43].
    void add(const face_widths::FaceWidths& face, const face_widths::WidthRange* r, char32_t c) {
        if (r == nullptr) {
            unknown += unknown_em(c);
            return;
        }
        units[r->source] += r->listed < 0 ? r->uniform : face.advances[r->listed + (c - r->first)];
    }

    // Divides each total by its own font's units per em: 1000 units at 2000 per em and 1000 at
    // 1000 make 0.5 + 1 = 1.5 em. Characters without a range are already in ems.
    float em(const face_widths::FaceWidths& face) const {
        return static_cast<float>(static_cast<double>(units[0]) / face.units_per_em[0] +
                                  static_cast<double>(units[1]) / face.units_per_em[1]) +
               unknown;
    }
};

}  // namespace

ReadingFace reading_face(std::string_view font_family, std::uint16_t font_weight) {
    const bool bold = font_weight >= 600;
    switch (kind_of(font_family)) {
        case Kind::Serif:
            return bold ? ReadingFace::SerifBold : ReadingFace::Serif;
        case Kind::Mono:
            return bold ? ReadingFace::MonoBold : ReadingFace::Mono;
        case Kind::Sans:
            break;
    }
    return bold ? ReadingFace::SansBold : ReadingFace::Sans;
}

std::string_view reading_face_family(ReadingFace face) {
    return face_widths::face_widths(face).css_family;
}

float reading_advance_em(char32_t c, ReadingFace face) {
    const face_widths::FaceWidths& widths = face_widths::face_widths(face);
    Sum sum;
    sum.add(widths, range_of(widths, c), c);
    return sum.em(widths);
}

// Adds up the whole run in font units and scales once at the end, so no rounding is done per
// character. Empty text measures 0.
float reading_text_width(std::string_view text, ReadingFace face, float font_size) {
    const face_widths::FaceWidths& widths = face_widths::face_widths(face);
    // Printable ASCII is one listed range of the Latin face: no search for it.
    const std::size_t ascii = static_cast<std::size_t>(range_of(widths, U' ')->listed);
    Sum sum;
    for (std::size_t pos = 0; pos < text.size();) {
        // Made unsigned so that UTF-8 bytes above 0x7F do not turn negative where char is signed.
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b >= 0x20 && b <= 0x7E) {
            // Skips Sum::add, so it relies on the range of the space starting at the space,
            // reaching to '~', and belonging to font 0.
            sum.units[0] += widths.advances[ascii + (b - ' ')];
            ++pos;
            continue;
        }
        // Must move `pos` past the character, as nothing else on this path does. Control
        // characters come this way too.
        const char32_t c = decode_utf8_at(text, pos);
        sum.add(widths, range_of(widths, c), c);
    }
    return sum.em(widths) * font_size;
}

float reading_text_width_whole_pixels(std::string_view text, ReadingFace face, float font_size) {
    float total = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decode_utf8_at(text, pos);
        total += std::floor(reading_advance_em(c, face) * font_size + 0.5f);
    }
    return total;
}

}  // namespace ovix
