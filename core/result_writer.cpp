#include "result_writer.h"

#include "memory/large_block.h"
#include "render_cancel.h"
#include "result_keys.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ovix {
namespace {

// The longest number the number rule writes: a sign and the 39 digits of the
// largest float.
constexpr std::size_t kMaxNumberLength = 40;

const char kHex[] = "0123456789abcdef";

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// By a value's bit length less one: in the upper 32 bits, the digit count d of the smallest
// value of that length; in the lower, 2^32 - 10^d when 10^d has that length too, so that
// from 10^d on the sum carries the one digit more.
constexpr std::array<std::uint64_t, 32> kDigitSteps = [] {
    std::array<std::uint64_t, 32> steps{};
    for (int bits = 0; bits < 32; ++bits) {
        const std::uint64_t low = std::uint64_t{1} << bits;
        std::uint64_t digits = 1;
        std::uint64_t power = 10;
        for (; power <= low; power *= 10) ++digits;
        const std::uint64_t carry = power >> 32 ? 0 : (std::uint64_t{1} << 32) - power;
        steps[bits] = (digits << 32) + carry;
    }
    return steps;
}();

// Decimal digits of `v`, without branches.
constexpr std::size_t digit_count(std::uint32_t v) {
    return static_cast<std::size_t>((v + kDigitSteps[31 - std::countl_zero(v | 1)]) >> 32);
}

constexpr bool digit_counts_hold() {
    std::uint64_t power = 10;
    for (std::size_t digits = 1; digits < 10; ++digits, power *= 10) {
        const auto below = static_cast<std::uint32_t>(power - 1);
        if (digit_count(below) != digits || digit_count(below + 1) != digits + 1) return false;
    }
    return digit_count(0) == 1 && digit_count(UINT32_MAX) == 10;
}
static_assert(digit_counts_hold());

char* write_unsigned(char* p, std::uint32_t v) {
    if (v < 100) {
        if (v < 10) {
            *p = static_cast<char>('0' + v);
            return p + 1;
        }
        std::memcpy(p, kDigitPairs + v * 2, 2);
        return p + 2;
    }
    if (v < 10000) {
        // Two pairs, the first of them one digit long below 1000.
        const std::uint32_t high = v / 100;
        const std::uint32_t low = v - high * 100;
        const bool three = high < 10;
        std::memcpy(p, kDigitPairs + high * 2 + three, 2);
        std::memcpy(p + 2 - three, kDigitPairs + low * 2, 2);
        return p + 4 - three;
    }
    char* const end = p + digit_count(v);
    char* q = end;
    while (v >= 100) {
        q -= 2;
        std::memcpy(q, kDigitPairs + (v % 100) * 2, 2);
        v /= 100;
    }
    if (v >= 10) {
        std::memcpy(q - 2, kDigitPairs + v * 2, 2);
    } else {
        q[-1] = static_cast<char>('0' + v);
    }
    return end;
}

// Exact decimal digits of mantissa * 2^exponent (a float's integral value can
// reach 39 digits, beyond any built-in integer).
char* write_big_integer(char* p, std::uint32_t mantissa, int exponent) {
    constexpr std::uint32_t kBase = 1000000000;  // limbs of nine decimal digits
    std::uint32_t limbs[8] = {mantissa % kBase, mantissa / kBase};
    int count = limbs[1] ? 2 : 1;
    for (; exponent > 0; exponent -= 4) {
        const int shift = exponent < 4 ? exponent : 4;
        std::uint64_t carry = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t v = (static_cast<std::uint64_t>(limbs[i]) << shift) + carry;
            limbs[i] = static_cast<std::uint32_t>(v % kBase);
            carry = v / kBase;
        }
        if (carry) limbs[count++] = static_cast<std::uint32_t>(carry);
    }
    p = write_unsigned(p, limbs[count - 1]);
    for (int i = count - 2; i >= 0; --i) {
        std::uint32_t v = limbs[i];
        for (int d = 8; d >= 0; --d, v /= 10) p[d] = static_cast<char>('0' + v % 10);
        p += 9;
    }
    return p;
}

// The part of write_number past the common cases: infinities, NaN and integers from 2^32 up.
char* write_large_number(char* p, float value) {
    // JSON has no form for these: infinities become the largest finite float, NaN zero.
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 31;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t mantissa = (bits & 0x7FFFFF) | (biased != 0 ? 0x800000 : 0);
    const float magnitude = std::fabs(value);
    if (magnitude < 1e9f) {
        const auto whole = static_cast<std::uint32_t>(magnitude);
        if (negative && whole != 0) *p++ = '-';
        return write_unsigned(p, whole);
    }
    if (negative) *p++ = '-';
    return write_big_integer(p, mantissa, biased - 127 - 23);
}

// Writes `value` by the number rule; needs kMaxNumberLength bytes of room.
char* write_number(char* p, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    // value = mantissa * 2^-shift (a normal value carries its implicit leading bit)
    std::uint32_t shift = 149;
    if (biased != 0) {
        mantissa |= 0x800000;
        shift = 150 - biased;
    }
    // From 2^23 up every float is integral, and both steps of the rule write an integral
    // value as its exact digits; below 2^32 they fit the plain path.
    if (biased >= 150 || mantissa == 0) {
        if (biased >= 150 + 9) return write_large_number(p, value);
        if (bits >> 31 && mantissa != 0) *p++ = '-';
        return write_unsigned(p, biased >= 150 ? mantissa << (biased - 150) : 0);
    }
    if (shift < 24 && (mantissa & ((1u << shift) - 1)) == 0) {
        if (bits >> 31) *p++ = '-';
        return write_unsigned(p, mantissa >> shift);
    }

    // Hundredths: round mantissa * 100 * 2^-shift to the nearest integer, ties to even.
    // A float with a fraction is below 2^23, so the hundredths fit 32 bits.
    std::uint32_t hundredths = 0;
    if (shift <= 40) {
        const std::uint64_t scaled = static_cast<std::uint64_t>(mantissa) * 100;
        hundredths = static_cast<std::uint32_t>(scaled >> shift);
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        hundredths += rest > half || (rest == half && (hundredths & 1));
    }
    if (bits >> 31) *p++ = '-';
    const std::uint32_t whole = hundredths / 100;
    const std::uint32_t frac = hundredths - whole * 100;
    p = write_unsigned(p, whole);
    if (frac == 0) return p;
    // The point and both digits, then one back when the second digit is a zero.
    p[0] = '.';
    std::memcpy(p + 1, kDigitPairs + frac * 2, 2);
    return p + (frac % 10 != 0 ? 3 : 2);
}

}  // namespace

std::size_t number_bound(float value) {
    const float magnitude = std::fabs(value);
    if (!(magnitude < 1e9f)) return kMaxNumberLength;
    const auto whole = static_cast<std::uint32_t>(magnitude);
    // Integral: exactly its digits, signed unless zero. Otherwise the sign, the digits
    // (rounding may add one), a point and two decimals.
    const bool fraction = static_cast<float>(whole) != magnitude;
    const bool sign = std::signbit(value) && (fraction || whole != 0);
    return sign + digit_count(whole + fraction) + 3 * std::size_t{fraction};
}

namespace {

// For each byte: 0 when it stands for itself, otherwise the letter after the
// backslash ('u' for the \u00XX form).
struct EscapeTable {
    char letter[256] = {};
    constexpr EscapeTable() {
        for (int c = 0; c < 0x20; ++c) letter[c] = 'u';
        letter[static_cast<int>('"')] = '"';
        letter[static_cast<int>('\\')] = '\\';
        letter[static_cast<int>('\n')] = 'n';
        letter[static_cast<int>('\r')] = 'r';
        letter[static_cast<int>('\t')] = 't';
        letter[static_cast<int>('\b')] = 'b';
        letter[static_cast<int>('\f')] = 'f';
    }
};
constexpr EscapeTable kEscapes;

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// Whether any of the eight bytes in `w` is below 0x20, a quote or a backslash.
bool needs_escape(std::uint64_t w) {
    const auto has_zero_byte = [](std::uint64_t v) { return (v - kEveryByte) & ~v & kHighBits; };
    const std::uint64_t below_space = (w - kEveryByte * 0x20) & ~w & kHighBits;
    return (below_space | has_zero_byte(w ^ (kEveryByte * '"')) |
            has_zero_byte(w ^ (kEveryByte * '\\'))) != 0;
}

std::uint64_t load_word(const char* s) {
    std::uint64_t w;
    std::memcpy(&w, s, sizeof w);
    return w;
}

char* write_escaped_byte(char* p, char ch) {
    const auto c = static_cast<unsigned char>(ch);
    const char letter = kEscapes.letter[c];
    if (letter == 0) {
        *p = ch;
        return p + 1;
    }
    if (letter != 'u') {
        p[0] = '\\';
        p[1] = letter;
        return p + 2;
    }
    const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
    std::memcpy(p, esc, 6);
    return p + 6;
}

// Writes the escaped characters of `text` (no quotes); needs 6 bytes of room per byte.
// Eight bytes at a time while none of them needs an escape.
char* write_json_body(char* p, std::string_view text) {
    const char* s = text.data();
    const char* const end = s + text.size();
    while (end - s >= 8) {
        const std::uint64_t w = load_word(s);
        if (!needs_escape(w)) {
            std::memcpy(p, &w, sizeof w);
            p += 8;
            s += 8;
            continue;
        }
        for (const char* const stop = s + 8; s < stop; ++s) p = write_escaped_byte(p, *s);
    }
    for (; s < end; ++s) p = write_escaped_byte(p, *s);
    return p;
}

}  // namespace

std::size_t json_body_length(std::string_view text) {
    std::size_t n = text.size();
    const char* s = text.data();
    const char* const end = s + text.size();
    for (; end - s >= 8; s += 8) {
        if (!needs_escape(load_word(s))) continue;
        for (int i = 0; i < 8; ++i) {
            const char letter = kEscapes.letter[static_cast<unsigned char>(s[i])];
            if (letter != 0) n += letter == 'u' ? 5 : 1;
        }
    }
    for (; s < end; ++s) {
        const char letter = kEscapes.letter[static_cast<unsigned char>(*s)];
        if (letter != 0) n += letter == 'u' ? 5 : 1;
    }
    return n;
}

namespace {

// Appends the escaped characters of `text` (no quotes), copying unescaped runs whole.
void append_json_body(std::string& out, std::string_view text) {
    std::size_t run = 0;  // start of the pending run of bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (kEscapes.letter[static_cast<unsigned char>(text[i])] == 0) continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        char esc[6];
        out.append(esc, write_json_body(esc, text.substr(i, 1)) - esc);
    }
    out.append(text.data() + run, text.size() - run);
}

constexpr std::size_t kMaxColorLength = 9;

// #rrggbb, or #rrggbbaa for a colour that is not opaque (only reading mode makes those).
std::size_t color_length(Color color) {
    return color.a == 255 ? 7 : kMaxColorLength;
}

char* write_color(char* p, Color color) {
    const char hex[kMaxColorLength] = {'#',
                                       kHex[color.r >> 4],
                                       kHex[color.r & 15],
                                       kHex[color.g >> 4],
                                       kHex[color.g & 15],
                                       kHex[color.b >> 4],
                                       kHex[color.b & 15],
                                       kHex[color.a >> 4],
                                       kHex[color.a & 15]};
    const std::size_t length = color_length(color);
    std::memcpy(p, hex, length);
    return p + length;
}

char* copy(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// copy() for the short pieces of every command (a key, a number, a style part): up to 64
// bytes in a few fixed-size moves, which overlap for lengths between their sizes.
[[gnu::always_inline]] inline char* copy_short(char* p, std::string_view text) {
    const char* s = text.data();
    const std::size_t n = text.size();
    if (n > 64) return copy(p, text);
    if (n >= 16) {
        std::memcpy(p, s, 16);
        if (n > 32) std::memcpy(p + 16, s + 16, 16);
        if (n > 48) std::memcpy(p + 32, s + 32, 16);
        std::memcpy(p + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(p, s, 8);
        std::memcpy(p + n - 8, s + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(p, s, 4);
        std::memcpy(p + n - 4, s + n - 4, 4);
    } else if (n > 0) {
        p[0] = s[0];
        p[n / 2] = s[n / 2];
        p[n - 1] = s[n - 1];
    }
    return p + n;
}

namespace keys = result_keys;

// The wire form, each item once, as the pieces it is made of fed to an `Out`. ResultWriter
// measures an item's room (RoomOut), then writes it (PointerOut, or PieceOut when it is too
// long for a staging block); ResultSizeBound adds up a bound of its length (BoundOut);
// TextStyleParts keeps the style part of text commands as strings (StringOut). An Out takes
//   item(start)         an array element's start, after a comma unless it is the first
//   literal(text)       bytes as they stand
//   number(v)           a number by the number rule
//   repeated_number(v)  the same, for a value that often repeats from one item to the next
//   color(c)            a colour as #rrggbb (#rrggbbaa when not opaque)
//   json_body(text)     a string's escaped characters, without the quotes

// x, y, w and h of a rectangle item, after its start.
template <class Out, class Keys>
void put_rect(Out& out, const Keys& k, float x, float y, float w, float h) {
    out.number(x);
    out.literal(k.y);
    out.number(y);
    out.literal(k.w);
    out.number(w);
    out.literal(k.h);
    out.number(h);
}

template <class Out>
void put_document_start(Out& out, std::string_view title, float width, float height) {
    out.literal(keys::kDocument.title);
    out.json_body(title);
    out.literal(keys::kDocument.width);
    out.number(width);
    out.literal(keys::kDocument.height);
    out.number(height);
    out.literal(keys::kDocument.cmds);
}

template <class Out>
void put_bg(Out& out, float x, float y, float w, float h, Color color, float radius) {
    out.item(keys::kBg.x);
    put_rect(out, keys::kBg, x, y, w, h);
    out.literal(keys::kBg.c);
    out.color(color);
    out.literal(keys::kBg.r);
    out.number(radius);
    out.literal(keys::kBg.end);
}

template <class Out>
void put_border(Out& out, float x, float y, float w, float h, Color color, const Sides& widths) {
    const keys::Border& k = keys::kBorder;
    out.item(k.x);
    put_rect(out, k, x, y, w, h);
    out.literal(k.c);
    out.color(color);
    out.literal(k.t);
    out.number(widths[kTop]);
    out.literal(k.r);
    out.number(widths[kRight]);
    out.literal(k.b);
    out.number(widths[kBottom]);
    out.literal(k.l);
    out.number(widths[kLeft]);
    out.literal(k.end);
}

// A text command's members from its size to the opening quote of its text.
template <class Out>
void put_text_style_head(Out& out, const TextPaint& t) {
    const keys::Text& k = keys::kText;
    out.literal(k.s);
    out.number(t.size);
    out.literal(k.c);
    out.color(t.color);
    out.literal(k.w);
    out.number(t.weight);
    out.literal(k.fam);
    out.json_body(t.family);
    out.literal(k.t);
}

// A text command's members from the closing quote of its text to its end.
template <class Out>
void put_text_style_tail(Out& out, const TextPaint& t) {
    const keys::Text& k = keys::kText;
    out.literal(k.dec);
    out.literal(t.underline ? "true" : "false");
    out.literal(k.al);
    out.number(t.align);
    out.literal(k.end);
}

// `parts` holds the style head and tail for `t`. Runs on one line share their baseline.
template <class Out>
void put_text(Out& out, const TextPaint& t, const TextStyleParts& parts) {
    out.item(keys::kText.x);
    out.number(t.x);
    out.literal(keys::kText.y);
    out.repeated_number(t.y);
    out.literal(parts.head());
    out.json_body(t.text);
    out.literal(parts.tail());
}

template <class Out>
void put_img(Out& out, float x, float y, float w, float h, std::string_view src) {
    out.item(keys::kImg.x);
    put_rect(out, keys::kImg, x, y, w, h);
    out.literal(keys::kImg.src);
    out.json_body(src);
    out.literal(keys::kImg.end);
}

template <class Out>
void put_links_start(Out& out) {
    out.literal(keys::kDocument.links);
}

template <class Out>
void put_link(Out& out, const LinkRegion& l) {
    out.item(keys::kLink.x);
    put_rect(out, keys::kLink, l.x, l.y, l.w, l.h);
    out.literal(keys::kLink.href);
    out.json_body(l.href);
    out.literal(keys::kLink.end);
}

template <class Out>
void put_bool(Out& out, bool value) {
    out.literal(value ? "true" : "false");
}

// A small integer as its digits (a float would round those past 2^24).
template <class Out>
void put_integer(Out& out, std::int64_t value) {
    out.literal(std::to_string(value));
}

template <class Out>
void put_a11y(Out& out, const OutlineItem& e) {
    const keys::A11y& k = keys::kA11y;
    out.item(k.role);
    out.json_body(e.role);
    out.literal(k.depth);
    put_integer(out, e.depth);
    out.literal(k.x);
    put_rect(out, k, e.x, e.y, e.w, e.h);
    out.literal(k.name);
    out.json_body(e.name);
    out.literal(k.end);
}

// The breaks, after their key: numbers joined by commas.
template <class Out>
void put_breaks(Out& out, const std::vector<float>& breaks) {
    out.literal(keys::kDocument.breaks);
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        if (i > 0) out.literal(",");
        out.number(breaks[i]);
    }
}

template <class Out>
void put_form(Out& out, const FormRecord& f) {
    const keys::Form& k = keys::kForm;
    out.item(k.action);
    out.json_body(f.action);
    out.literal(k.method);
    out.json_body(f.method);
    out.literal(k.enctype);
    out.json_body(f.enctype);
    out.literal(k.charset);
    out.json_body(f.charset);
    out.literal(k.target);
    out.json_body(f.target);
    out.literal(k.end);
}

template <class Out>
void put_option(Out& out, const SelectOption& o) {
    const keys::Option& k = keys::kOption;
    out.literal(k.label);
    out.json_body(o.label);
    out.literal(k.value);
    out.json_body(o.value);
    out.literal(k.selected);
    put_bool(out, o.selected);
    out.literal(k.disabled);
    put_bool(out, o.disabled);
    out.literal(k.group);
    out.json_body(o.group);
    out.literal(k.end);
}

template <class Out>
void put_control(Out& out, const ControlRecord& c) {
    const keys::Control& k = keys::kControl;
    out.item(k.form);
    put_integer(out, c.form);
    out.literal(k.kind);
    out.json_body(control_kind_name(c.kind));
    out.literal(k.name);
    out.json_body(c.name);
    out.literal(k.value);
    out.json_body(c.value);
    out.literal(k.text);
    out.json_body(c.text);
    out.literal(k.checked);
    put_bool(out, c.checked);
    out.literal(k.placeholder);
    out.json_body(c.placeholder);
    out.literal(k.label);
    out.json_body(c.label);
    out.literal(k.options);
    for (std::size_t i = 0; i < c.options.size(); ++i) {
        if (i > 0) out.literal(",");
        put_option(out, c.options[i]);
    }
    out.literal(k.x);
    put_rect(out, k, c.x, c.y, c.w, c.h);
    out.literal(k.disabled);
    put_bool(out, c.disabled);
    out.literal(k.readonly);
    put_bool(out, c.readonly);
    out.literal(k.maxlength);
    put_integer(out, c.maxlength);
    out.literal(k.autofocus);
    put_bool(out, c.autofocus);
    out.literal(k.formaction);
    out.json_body(c.formaction);
    out.literal(k.formmethod);
    out.json_body(c.formmethod);
    out.literal(k.formenctype);
    out.json_body(c.formenctype);
    out.literal(k.end);
}

template <class Out>
void put_document_end(Out& out) {
    out.literal(keys::kDocument.end);
}

// Appends to a string.
struct StringOut {
    std::string& s;
    void literal(std::string_view text) { s += text; }
    void number(float v) {
        char buf[kMaxNumberLength];
        s.append(buf, write_number(buf, v) - buf);
    }
    void color(Color c) {
        char buf[kMaxColorLength];
        s.append(buf, write_color(buf, c) - buf);
    }
    void json_body(std::string_view text) { append_json_body(s, text); }
};

// The most bytes the pieces can take: each number at its longest, each string fully escaped.
struct RoomOut {
    std::size_t bytes = 0;
    void item(std::string_view start) { bytes += 1 + start.size(); }
    void literal(std::string_view text) { bytes += text.size(); }
    void number(float) { bytes += kMaxNumberLength; }
    void repeated_number(float) { bytes += kMaxNumberLength; }
    void color(Color c) { bytes += color_length(c); }
    void json_body(std::string_view text) { bytes += 6 * text.size(); }
};

static_assert(sizeof(RepeatedNumber{}.text) >= kMaxNumberLength);

// The text of `v`, written again only when it differs from the last one.
std::string_view text_of(RepeatedNumber& last, float v) {
    if (!last.have || std::memcmp(&last.value, &v, sizeof v) != 0) {
        last.have = true;
        last.value = v;
        last.length = static_cast<std::uint8_t>(write_number(last.text, v) - last.text);
    }
    return std::string_view(last.text, last.length);
}

// number_bound(v), worked out again only when `v` differs from the last one.
std::size_t bound_of(RepeatedNumber& last, float v) {
    if (!last.have || std::memcmp(&last.value, &v, sizeof v) != 0) {
        last.have = true;
        last.value = v;
        last.length = static_cast<std::uint8_t>(number_bound(v));
    }
    return last.length;
}

// Writes at a pointer with room for the pieces (as RoomOut measured them).
struct PointerOut {
    char* p;
    bool& first_item;
    RepeatedNumber& repeated;

    void item(std::string_view start) {
        *p = ',';
        p += first_item ? 0 : 1;
        first_item = false;
        p = copy_short(p, start);
    }
    void literal(std::string_view text) { p = copy_short(p, text); }
    void number(float v) { p = write_number(p, v); }
    void repeated_number(float v) { p = copy_short(p, text_of(repeated, v)); }
    void color(Color c) { p = write_color(p, c); }
    void json_body(std::string_view text) { p = write_json_body(p, text); }
};

// At least the length of the pieces: a comma before every item, numbers by number_bound.
struct BoundOut {
    std::size_t& bytes;
    RepeatedNumber& repeated;

    void item(std::string_view start) { bytes += 1 + start.size(); }
    void literal(std::string_view text) { bytes += text.size(); }
    void number(float v) { bytes += number_bound(v); }
    void repeated_number(float v) { bytes += bound_of(repeated, v); }
    void color(Color c) { bytes += color_length(c); }
    void json_body(std::string_view text) { bytes += json_body_length(text); }
};

}  // namespace

std::string json_string(std::string_view text) {
    std::string s = "\"";
    append_json_body(s, text);
    s += '"';
    return s;
}

std::string error_document(std::string_view message) {
    std::string out(keys::kFailure.err);
    append_json_body(out, message);
    out += keys::kFailure.end;
    return out;
}

void TextStyleParts::refresh(const TextPaint& t) {
    current_ = t.style != kNoNode ? t.style % kSlots : 0;
    Parts& p = slots_[current_];
    if (p.valid) {
        TextPaint seen = p.fields;
        seen.family = p.family;
        if (same_text_style(t, seen)) {
            p.style = t.style;
            return;
        }
    }
    p.valid = true;
    p.style = t.style;
    p.fields = t;
    p.fields.family = {};
    p.fields.text = {};
    p.family.assign(t.family);
    p.head.clear();
    StringOut head{p.head};
    put_text_style_head(head, t);
    p.tail.clear();
    StringOut tail{p.tail};
    put_text_style_tail(tail, t);
}

// ResultSizeBound

void ResultSizeBound::begin(std::string_view title, float width, float height) {
    BoundOut out{bytes_, last_y_};
    put_document_start(out, title, width, height);
}

void ResultSizeBound::bg(float x, float y, float w, float h, Color color, float radius) {
    BoundOut out{bytes_, last_y_};
    put_bg(out, x, y, w, h, color, radius);
}

void ResultSizeBound::border(float x, float y, float w, float h, Color color, const Sides& widths) {
    BoundOut out{bytes_, last_y_};
    put_border(out, x, y, w, h, color, widths);
}

void ResultSizeBound::text(const TextPaint& t) {
    parts_.update(t);
    BoundOut out{bytes_, last_y_};
    put_text(out, t, parts_);
}

void ResultSizeBound::img(float x, float y, float w, float h, std::string_view src) {
    BoundOut out{bytes_, last_y_};
    put_img(out, x, y, w, h, src);
}

void ResultSizeBound::begin_links() {
    BoundOut out{bytes_, last_y_};
    put_links_start(out);
    put_document_end(out);
}

void ResultSizeBound::link(const LinkRegion& l) {
    BoundOut out{bytes_, last_y_};
    put_link(out, l);
}

void ResultSizeBound::forms(const FormRecords& records) {
    BoundOut out{bytes_, last_y_};
    out.literal(keys::kDocument.forms);
    for (const FormRecord& f : records.forms) put_form(out, f);
    out.literal(keys::kDocument.controls);
    for (const ControlRecord& c : records.controls) put_control(out, c);
}

void ResultSizeBound::outline(const PageOutline& outline, const LayoutTree& tree,
                              const Document& doc) {
    BoundOut out{bytes_, last_y_};
    out.literal(keys::kDocument.a11y);
    for (const OutlineEntry& e : outline.entries) put_a11y(out, outline_item(tree, doc, e));
    put_breaks(out, outline.breaks);
}

std::size_t text_command_frame() {
    // Numbers and strings count nothing here, and parts never brought up to date are empty.
    struct FrameOut {
        std::size_t bytes = 0;
        void item(std::string_view start) { bytes += 1 + start.size(); }
        void literal(std::string_view text) { bytes += text.size(); }
        void number(float) {}
        void repeated_number(float) {}
        void color(Color c) { bytes += color_length(c); }
        void json_body(std::string_view) {}
    };
    FrameOut out;
    const TextStyleParts no_parts;
    put_text(out, TextPaint{}, no_parts);
    return out.bytes;
}

// ResultWriter

// Writes through the writer's own put calls, for an item too long for the staging block.
struct ResultWriter::PieceOut {
    ResultWriter& w;

    void item(std::string_view start) {
        if (!w.first_item_) w.put(",");
        w.first_item_ = false;
        w.put(start);
    }
    void literal(std::string_view text) { w.put(text); }
    void number(float v) {
        char buf[kMaxNumberLength];
        w.put(std::string_view(buf, write_number(buf, v) - buf));
    }
    void repeated_number(float v) { w.put(text_of(w.last_y_, v)); }
    void color(Color c) {
        char buf[kMaxColorLength];
        w.put(std::string_view(buf, write_color(buf, c) - buf));
    }
    void json_body(std::string_view text) { w.put_json_body(text); }
};

template <class Put>
void ResultWriter::write(Put&& put_item) {
    if (cancelled_) return;
    RoomOut room;
    put_item(room);
    if (static_cast<std::size_t>(end_ - pos_) < room.bytes) {
        flush();
        if (room.bytes > staging_bytes_) {
            PieceOut out{*this};
            put_item(out);
            return;
        }
    }
    PointerOut out{pos_, first_item_, last_y_};
    put_item(out);
    pos_ = out.p;
}

// A document gathered in one string needs no staging block larger than its room: in the
// WebAssembly module a full block on a small page would grow the memory.
ResultWriter::ResultWriter(std::size_t reserve_bytes, const std::atomic<bool>* cancel)
    : cancel_(cancel),
      staging_bytes_(std::clamp<std::size_t>(reserve_bytes, kMinStagingBytes, kStagingBytes)),
      staging_(new char[staging_bytes_]),
      pos_(staging_.get()),
      end_(staging_.get() + staging_bytes_) {
    out_.reserve(reserve_bytes < 4096 ? 4096 : reserve_bytes);
    advise_huge_pages(out_.data(), out_.capacity());
}

ResultWriter::ResultWriter(const DocumentBlockSink& sink, const std::atomic<bool>* cancel)
    : sink_(&sink),
      cancel_(cancel),
      staging_(new char[staging_bytes_]),
      pos_(staging_.get()),
      end_(staging_.get() + staging_bytes_) {}

void ResultWriter::deliver(std::string_view block) {
    if (block.empty()) return;
    if (sink_ != nullptr) {
        (*sink_)(block);
    } else {
        out_.append(block);
    }
}

void ResultWriter::flush() {
    deliver(std::string_view(staging_.get(), pos_ - staging_.get()));
    pos_ = staging_.get();
    if (cancel_requested(cancel_)) cancelled_ = true;
}

void ResultWriter::put(std::string_view text) {
    if (static_cast<std::size_t>(end_ - pos_) < text.size()) {
        flush();
        if (text.size() > staging_bytes_) {
            deliver(text);
            return;
        }
    }
    pos_ = copy(pos_, text);
}

void ResultWriter::put_json_body(std::string_view text) {
    const std::size_t worst = text.size() * 6;
    if (static_cast<std::size_t>(end_ - pos_) < worst) {
        flush();
        if (worst > staging_bytes_) {
            // In pieces that fit the staging block.
            const std::size_t piece = staging_bytes_ / 6;
            for (std::size_t at = 0; at < text.size(); at += piece) {
                pos_ = write_json_body(pos_, text.substr(at, piece));
                flush();
            }
            return;
        }
    }
    pos_ = write_json_body(pos_, text);
}

void ResultWriter::begin(std::string_view title, float width, float height) {
    write([&](auto& out) { put_document_start(out, title, width, height); });
}

void ResultWriter::bg(float x, float y, float w, float h, Color color, float radius) {
    write([&](auto& out) { put_bg(out, x, y, w, h, color, radius); });
}

void ResultWriter::border(float x, float y, float w, float h, Color color, const Sides& widths) {
    write([&](auto& out) { put_border(out, x, y, w, h, color, widths); });
}

void ResultWriter::text(const TextPaint& t) {
    parts_.update(t);
    write([&](auto& out) { put_text(out, t, parts_); });
}

void ResultWriter::img(float x, float y, float w, float h, std::string_view src) {
    write([&](auto& out) { put_img(out, x, y, w, h, src); });
}

void ResultWriter::begin_links() {
    write([&](auto& out) { put_links_start(out); });
    first_item_ = true;
}

void ResultWriter::link(const LinkRegion& l) {
    write([&](auto& out) { put_link(out, l); });
}

void ResultWriter::forms(const FormRecords& records) {
    write([&](auto& out) { out.literal(keys::kDocument.forms); });
    first_item_ = true;
    for (const FormRecord& f : records.forms) write([&](auto& out) { put_form(out, f); });
    write([&](auto& out) { out.literal(keys::kDocument.controls); });
    first_item_ = true;
    for (const ControlRecord& c : records.controls) write([&](auto& out) { put_control(out, c); });
}

void ResultWriter::outline(const PageOutline& outline, const LayoutTree& tree,
                           const Document& doc) {
    write([&](auto& out) { out.literal(keys::kDocument.a11y); });
    first_item_ = true;
    for (const OutlineEntry& e : outline.entries) {
        const OutlineItem item = outline_item(tree, doc, e);
        write([&](auto& out) { put_a11y(out, item); });
    }
    write([&](auto& out) { put_breaks(out, outline.breaks); });
}

std::string ResultWriter::finish() {
    write([&](auto& out) { put_document_end(out); });
    flush();
    return std::move(out_);
}

}  // namespace ovix
