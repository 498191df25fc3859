#include "style/number_reader.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace ovix {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

struct NumberShape {
    bool valid = false;
    bool negative = false;
    // Power of ten of the first non-zero digit, saturated; tells an overflow from an underflow.
    long long magnitude = 0;
};

NumberShape read_shape(std::string_view s) {
    NumberShape shape;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) shape.negative = s[i++] == '-';
    long long integer_digits = 0;
    long long leading_zeros = 0;
    long long digits = 0;
    bool seen_non_zero = false;
    for (; i < s.size() && is_digit(s[i]); ++i, ++integer_digits, ++digits) {
        if (s[i] != '0') seen_non_zero = true;
        if (!seen_non_zero) ++leading_zeros;
    }
    if (i < s.size() && s[i] == '.') {
        for (++i; i < s.size() && is_digit(s[i]); ++i, ++digits) {
            if (s[i] != '0') seen_non_zero = true;
            if (!seen_non_zero) ++leading_zeros;
        }
    }
    if (digits == 0) return shape;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
        if (i >= s.size() || !is_digit(s[i])) return shape;
        for (; i < s.size() && is_digit(s[i]); ++i)
            if (exponent < 1'000'000'000) exponent = exponent * 10 + (s[i] - '0');
        if (exponent_negative) exponent = -exponent;
    }
    if (i != s.size()) return shape;
    shape.valid = true;
    shape.magnitude = integer_digits - 1 - leading_zeros + exponent;
    return shape;
}

// Correctly rounded conversion of text already known to be a valid number.
// Returns false when the value lies outside the float range.
bool convert(std::string_view s, float& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto result = std::from_chars(s.data(), s.data() + s.size(), out);
    return result.ec == std::errc();
#else
    // Only reached by toolchains without a float from_chars (the WebAssembly
    // build), whose C library has no locale other than "C".
    // strtof already rounds out-of-range values to infinity or zero.
    out = std::strtof(std::string(s).c_str(), nullptr);
    return true;
#endif
}

}  // namespace

std::optional<float> parse_number(std::string_view text) {
    const NumberShape shape = read_shape(text);
    if (!shape.valid) return std::nullopt;
    float value = 0;
    if (convert(text, value)) return value;
    const float limit = shape.magnitude > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return shape.negative ? -limit : limit;
}

}  // namespace ovix
