/*
 * Turns suggested text into a plain file name and decides which addresses may be downloaded.
 * safe_file_name decodes the text into code points, drops or replaces the unwanted ones, trims
 * both ends, guards device names and last shortens the result to kFileNameMaxBytes.
 * numbered_file_name adds a counter without applying that limit again. The functions share no
 * state, but code points hold views into the text they were decoded from, so that text must
 * outlive them unchanged.
 */
#include "download_names.h"

#include <cstdint>
#include <vector>

namespace ovix::host {
namespace {

struct CodePoint {
    char32_t value;
    std::string_view bytes;
};

// The text's code points; a byte that starts no valid sequence is dropped.
std::vector<CodePoint> code_points(std::string_view s) {
    std::vector<CodePoint> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
        // A stray continuation byte, an impossible lead byte or a sequence cut off by the end
        // costs one byte; decoding resumes at the next.
        if (len == 0 || i + len > s.size()) {
            ++i;
            continue;
        }
        // The mask strips the length bits of the lead byte: for three bytes 0x7f >> 3 is 0x0f, so
        // 0xe4 contributes 4.
        char32_t v = len == 1 ? b : b & (0x7f >> len);
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xc0) != 0x80) ok = false;
            v = (v << 6) | (c & 0x3f);
        }
        // Overlong forms are refused, so 0xc0 0xaf can't stand in for '/': its value 0x2f is below
        // 0x80.
        const bool shortest = len == 1 || (len == 2 && v >= 0x80) || (len == 3 && v >= 0x800) ||
                              (len == 4 && v >= 0x10000 && v <= 0x10ffff);
        if (!ok || !shortest || (v >= 0xd800 && v <= 0xdfff)) {
            ++i;
            continue;
        }
        out.push_back({v, s.substr(i, len)});
        i += len;
    }
    return out;
}

bool invisible(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool separator(char32_t c) {
    return c == '/' || c == '\\' || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' ||
           c == '?' || c == '*';
}

bool blank_or_dot(char32_t c) {
    return c == ' ' || c == '.' || c == 0xa0 || c == 0x3000 || c == 0xfeff ||
           (c >= 0x2000 && c <= 0x200a);
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The part before the first dot decides, in any letter case: "NUL.tar.gz" counts as a device name,
// "com10" doesn't.
bool device_name(const std::string& s) {
    const std::size_t dot = s.find('.');
    const std::string base = s.substr(0, dot);
    std::string low;
    for (char c : base) low += lower(c);
    if (low == "con" || low == "prn" || low == "aux" || low == "nul") return true;
    return low.size() == 4 && (low.starts_with("com") || low.starts_with("lpt")) && low[3] >= '0' &&
           low[3] <= '9';
}

}  // namespace

std::string safe_file_name(std::string_view suggested) {
    std::vector<CodePoint> kept;
    for (const CodePoint& cp : code_points(suggested)) {
        if (invisible(cp.value)) continue;
        kept.push_back(separator(cp.value) ? CodePoint{'_', "_"} : cp);
    }
    // Trimming follows the replacement of separators, so "../x" becomes ".._x" and then "_x".
    std::size_t begin = 0, end = kept.size();
    while (begin < end && blank_or_dot(kept[begin].value)) ++begin;
    while (end > begin && blank_or_dot(kept[end - 1].value)) --end;
    if (begin == end) return "download";
    std::string name;
    for (std::size_t i = begin; i < end; ++i) name += kept[i].bytes;
    if (device_name(name)) name = "_" + name;
    if (name.size() <= kFileNameMaxBytes) return name;

    // Cut the stem at a whole character, keeping a short extension.
    const std::vector<CodePoint> all = code_points(name);
    std::size_t ext_at = all.size();
    for (std::size_t i = all.size(); i-- > 1;) {
        if (all[i].value == '.') {
            // An extension has at most 16 characters with its dot, thus 64 bytes, which leaves
            // room for a stem; a longer one is cut like the rest of the name.
            if (all.size() - i <= 16) ext_at = i;
            break;
        }
    }
    std::string ext;
    for (std::size_t i = ext_at; i < all.size(); ++i) ext += all[i].bytes;
    std::vector<CodePoint> stem;
    std::size_t used = 0;
    for (std::size_t i = 0; i < ext_at; ++i) {
        // For 300 letters plus ".pdf", 196 letters are kept and the total is exactly 200 bytes.
        if (used + all[i].bytes.size() + ext.size() > kFileNameMaxBytes) break;
        used += all[i].bytes.size();
        stem.push_back(all[i]);
    }
    while (!stem.empty() && blank_or_dot(stem.back().value)) stem.pop_back();
    std::string out;
    for (const CodePoint& cp : stem) out += cp.bytes;
    return out + ext;
}

std::string numbered_file_name(const std::string& name, unsigned n) {
    if (n == 0) return name;
    const std::string mark = " (" + std::to_string(n) + ")";
    // The last dot counts: "a.tar.gz" with n = 1 gives "a.tar (1).gz".
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name + mark;
    return name.substr(0, dot) + mark + name.substr(dot);
}

bool download_address_ok(std::string_view url) {
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    std::string scheme;
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    for (char c : url.substr(0, colon)) scheme += lower(c);
    if (scheme != "http" && scheme != "https") return false;
    const std::string_view rest = url.substr(colon + 3);
    const std::size_t host_end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, host_end);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    return !authority.empty() && authority.front() != ':';
}

}  // namespace ovix::host
