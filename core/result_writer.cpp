#include "result_writer.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ovix {
namespace {

void append_unsigned(std::string& out, std::uint64_t v) {
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    out.append(p, end);
}

// Exact decimal digits of mantissa * 2^exponent (a float's integral value can
// reach 39 digits, beyond any built-in integer).
void append_big_integer(std::string& out, std::uint32_t mantissa, int exponent) {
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
    append_unsigned(out, limbs[count - 1]);
    for (int i = count - 2; i >= 0; --i) {
        char buf[9];
        std::uint32_t v = limbs[i];
        for (int d = 8; d >= 0; --d, v /= 10) buf[d] = static_cast<char>('0' + v % 10);
        out.append(buf, 9);
    }
}

const char kHex[] = "0123456789abcdef";

}  // namespace

void append_number(std::string& out, float value) {
    // JSON has no form for these: infinities become the largest finite float, NaN zero.
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);

    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = bits >> 31;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    std::uint32_t mantissa = bits & 0x7FFFFF;
    if (biased != 0) mantissa |= 0x800000;
    // value = mantissa * 2^exponent
    const int exponent = (biased == 0 ? 1 : biased) - 127 - 23;

    const float magnitude = std::fabs(value);
    const bool integral = mantissa == 0 || exponent >= 0 ||
                          (-exponent < 24 && (mantissa & ((1u << -exponent) - 1)) == 0);
    if (integral) {
        // Integral.
        if (magnitude < 1e9f) {
            const auto whole = static_cast<std::uint64_t>(magnitude);
            if (negative && whole != 0) out += '-';
            append_unsigned(out, whole);
        } else {
            if (negative) out += '-';
            append_big_integer(out, mantissa, exponent);
        }
        return;
    }

    // Hundredths: round mantissa * 100 * 2^exponent to the nearest integer, ties to even.
    const int shift = -exponent;
    std::uint64_t hundredths = 0;
    if (shift <= 40) {
        const std::uint64_t scaled = static_cast<std::uint64_t>(mantissa) * 100;
        hundredths = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (hundredths & 1))) ++hundredths;
    }
    if (negative) out += '-';
    append_unsigned(out, hundredths / 100);
    const auto frac = static_cast<unsigned>(hundredths % 100);
    if (frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10) out += static_cast<char>('0' + frac % 10);
    }
}

void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run = 0;  // start of the pending run of bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default: {
                const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
                out.append(esc, 6);
            }
        }
    }
    out.append(text.data() + run, text.size() - run);
    out += '"';
}

void append_color(std::string& out, Color color) {
    const char hex[7] = {'#',
                         kHex[color.r >> 4],
                         kHex[color.r & 15],
                         kHex[color.g >> 4],
                         kHex[color.g & 15],
                         kHex[color.b >> 4],
                         kHex[color.b & 15]};
    out.append(hex, 7);
}

std::string format_number(float value) {
    std::string s;
    append_number(s, value);
    return s;
}

std::string json_string(std::string_view text) {
    std::string s;
    append_json_string(s, text);
    return s;
}

std::string format_color(Color color) {
    std::string s;
    append_color(s, color);
    return s;
}

std::string error_document(std::string_view message) {
    std::string out = "{\"ok\":false,\"err\":";
    append_json_string(out, message);
    out += '}';
    return out;
}

}  // namespace ovix
