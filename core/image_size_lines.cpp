/*
 * Turns the caller's text into a map from image source to natural size, or into one error message.
 * The size limit and the UTF-8 check cover the whole text first, then a loop cuts it into lines
 * and each line into three fields. The first bad line ends the read, and the sizes gathered before
 * it are dropped.
 */
#include "image_size_lines.h"

#include <optional>

#include "unicode/unicode.h"

namespace ovix {
namespace {

// Digits with an optional fraction, at most kMostImageSide; nothing else.
std::optional<double> read_side(std::string_view text) {
    if (text.empty() || text.size() > 16) return std::nullopt;
    double value = 0;
    double scale = 0;  // 0 before the point, then the weight of the next digit
    std::size_t digits = 0;
    for (char c : text) {
        // `scale` doubles as the "no point yet" flag, so a leading or second point falls through
        // to the digit test and is refused. "12.5" reaches 12, then adds 5 * 0.1.
        if (c == '.' && scale == 0 && digits > 0) {
            scale = 0.1;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        ++digits;
        if (scale == 0) {
            value = value * 10 + (c - '0');
            if (value > kMostImageSide) return std::nullopt;
        } else {
            value += (c - '0') * scale;
            scale /= 10;
        }
    }
    // Refuses "12.", which the loop lets through.
    if (text.back() == '.') return std::nullopt;
    return value;
}

// Works left to right and takes each pair whole, so two backslashes and an "n" give a backslash
// and an "n", not a new-line. A lone backslash at the end stays.
std::string unescaped(std::string_view src) {
    std::string out;
    out.reserve(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        if (src[i] == '\\' && i + 1 < src.size() && (src[i + 1] == 'n' || src[i + 1] == '\\')) {
            out += src[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += src[i];
        }
    }
    return out;
}

ImageSizesRead failed(std::string why) {
    return {{}, std::move(why)};
}

std::string at_line(std::size_t number, std::string_view why) {
    return "line " + std::to_string(number) + ": " + std::string(why);
}

}  // namespace

ImageSizesRead read_image_size_lines(std::string_view text) {
    if (text.size() > kMostImageSizeTextBytes)
        return failed("more than " + std::to_string(kMostImageSizeTextBytes >> 20) + " MiB");
    const char* reason = nullptr;
    if (const std::size_t bad = find_invalid_utf8(text, &reason); bad != std::string_view::npos)
        return failed("not UTF-8 at byte " + std::to_string(bad) + " (" +
                      (reason ? reason : "invalid sequence") + ")");
    ImageSizesRead read;
    std::size_t number = 0;
    std::size_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines count here, so that errors name the line as the caller sees it, but not in
        // `lines`, which the limit is for.
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (++lines > kMostImageSizeLines)
            return failed("more than " + std::to_string(kMostImageSizeLines) + " images");
        // Only the first two spaces separate fields, so SRC may hold spaces or be empty. A doubled
        // space after WIDTH leaves HEIGHT empty, which read_side refuses.
        const std::size_t first = line.find(' ');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second == std::string_view::npos)
            return failed(at_line(number, "expected \"WIDTH HEIGHT SRC\""));
        const std::optional<double> width = read_side(line.substr(0, first));
        const std::optional<double> height = read_side(line.substr(first + 1, second - first - 1));
        if (!width || !height)
            return failed(at_line(number, "WIDTH and HEIGHT must be pixels from 0 to " +
                                              std::to_string(static_cast<int>(kMostImageSide))));
        const std::string_view src = line.substr(second + 1);
        if (src.size() > kMostImageSrcBytes)
            return failed(at_line(
                number, "SRC is longer than " + std::to_string(kMostImageSrcBytes) + " bytes"));
        // Keyed by the unescaped form, so two spellings of one SRC share an entry.
        read.sizes.insert_or_assign(
            unescaped(src), NaturalSize{static_cast<float>(*width), static_cast<float>(*height)});
    }
    return read;
}

}  // namespace ovix
