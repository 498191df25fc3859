// Full unconditional lower-case mapping (simple mappings plus the context-free expansions).
#include <algorithm>

#include "unicode/unicode.h"
#include "unicode/unicode_tables.h"

namespace ovix {
namespace {

// The single-character lower case of c, or c itself when it has none.
char32_t simple_lower(char32_t c) {
    auto runs = unicode_tables::lower_runs();
    auto it =
        std::lower_bound(runs.begin(), runs.end(), c,
                         [](const unicode_tables::LowerRun& r, char32_t v) { return r.last < v; });
    if (it == runs.end() || it->first > c || (c - it->first) % it->step != 0) return c;
    return static_cast<char32_t>(static_cast<std::int32_t>(c) + it->delta);
}

const unicode_tables::LowerExpansion* find_expansion(char32_t c) {
    for (const auto& e : unicode_tables::lower_expansions())
        if (e.from == c) return &e;
    return nullptr;
}

}  // namespace

void append_lower(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c));
        return;
    }
    if (const auto* e = find_expansion(c)) {
        for (std::uint8_t i = 0; i < e->length; ++i) append_utf8(out, e->to[i]);
        return;
    }
    append_utf8(out, simple_lower(c));
}

std::string to_lower(std::string_view utf8) {
    // Names and keywords are nearly always ASCII: lower-case a copy in place.
    bool ascii = true;
    for (const char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
        std::string out(utf8);
        for (char& c : out) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
        }
        return out;
    }
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 0x20 : b));
            ++i;
        } else {
            append_lower(out, decode_utf8_at(utf8, i));
        }
    }
    return out;
}

}  // namespace ovix
