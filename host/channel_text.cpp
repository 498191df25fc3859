/*
 * Makes text fit to send to the page. fit_for_channel replaces a document over the limit with an
 * error document and passes any other to to_valid_utf8. That scans for the first fault and, if
 * there is one, copies the sound part and mends the rest, with sequence_length steering both
 * passes.
 */
#include "channel_text.h"

#include "render_page.h"
#include "result_writer.h"

namespace ovix::host {
namespace {

// The length of the well-formed sequence at `at`, or 0 with `subpart` set to how many bytes
// form its maximal ill-formed start.
std::size_t sequence_length(std::string_view text, std::size_t at, std::size_t& subpart) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    subpart = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Narrowing the second byte's range rules out overlong forms (E0, F0), surrogates (ED) and
        // values above U+10FFFF (F4) without decoding anything.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return 0;
        const unsigned char c = byte(at + i);
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 0;
        // Counts the bytes accepted so far: for E2 82 41 it reaches 2, so E2 82 becomes one U+FFFD
        // and 'A' survives.
        subpart = i + 1;
    }
    return length;
}

}  // namespace

std::string to_valid_utf8(std::string text) {
    std::size_t at = 0, subpart = 0;
    while (at < text.size()) {
        const std::size_t length = sequence_length(text, at, subpart);
        if (length == 0) break;
        at += length;
    }
    if (at == text.size()) return text;  // the usual case: nothing to mend, nothing copied

    std::string out(text, 0, at);
    // A replacement takes three bytes and may stand for one, so the text can grow; 16 spare bytes
    // cover eight such faults.
    out.reserve(text.size() + 16);
    while (at < text.size()) {
        const std::size_t length = sequence_length(text, at, subpart);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            at += subpart;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

std::string fit_for_channel(std::string document, std::size_t limit) {
    if (document.size() > limit) return error_document(kPageTooLargeMessage);
    return to_valid_utf8(std::move(document));
}

}  // namespace ovix::host
