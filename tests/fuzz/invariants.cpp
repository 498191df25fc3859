/*
 * Checks written results and parsed pages, giving the first fault found as text and an empty
 * string when all holds. The JSON check walks the bytes with a cursor its parsing methods share:
 * each starts on the first byte of its construct and, on success, leaves the cursor just past it.
 * The tree check first counts how often each node is listed as a child, then judges the counts.
 * The room check lays the page out once and compares a size computed from that layout with the
 * document written from it.
 */
#include "invariants.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "render/link_regions.h"
#include "render_page.h"
#include "result_writer.h"

namespace ovix::checks {
namespace {

// A strict recursive-descent JSON reader that only validates. Result documents nest at
// most three levels, so recursion depth is not a concern.
class JsonChecker {
  public:
    explicit JsonChecker(std::string_view text) : s_(text) {}

    // The prefix test only looks: value(0) parses again from byte 0, so the opening member is
    // checked like the rest. No method skips whitespace, so a space between tokens or a final
    // newline is a fault.
    std::string run() {
        if (s_.substr(0, 11) != "{\"ok\":true,") return "does not start with {\"ok\":true,";
        value(0);
        if (error_.empty() && pos_ != s_.size()) error_ = "trailing text";
        return error_;
    }

  private:
    std::string_view s_;
    std::size_t pos_ = 0;
    std::string error_;

    // Keeps only the first fault, so the innermost cause survives while callers report on the way
    // out: a key without its quote stays "expected string" although object() then fails with "bad
    // member".
    bool fail(const char* what) {
        if (error_.empty()) error_ = std::string(what) + " at byte " + std::to_string(pos_);
        return false;
    }
    bool eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) return ++pos_, true;
        return false;
    }
    bool literal(std::string_view word) {
        if (s_.substr(pos_, word.size()) != word) return fail("bad literal");
        pos_ += word.size();
        return true;
    }
    bool value(int depth) {
        // The outermost value has depth 0, so a value inside eight containers still passes and one
        // inside nine is refused.
        if (depth > 8) return fail("nesting too deep");
        if (pos_ >= s_.size()) return fail("unexpected end");
        switch (s_[pos_]) {
            case '{':
                return object(depth);
            case '[':
                return array(depth);
            case '"':
                return string();
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            default:
                // null has no case of its own: it lands here and fails with "expected a value".
                return number();
        }
    }
    bool object(int depth) {
        ++pos_;
        if (eat('}')) return true;
        do {
            // A comma leads back here, so a member must follow it: {"a":1,} fails at the brace.
            if (!string() || !eat(':')) return fail("bad member");
            if (!value(depth + 1)) return false;
        } while (eat(','));
        return eat('}') || fail("expected }");
    }
    bool array(int depth) {
        ++pos_;
        if (eat(']')) return true;
        do {
            if (!value(depth + 1)) return false;
        } while (eat(','));
        return eat(']') || fail("expected ]");
    }
    bool string() {
        if (!eat('"')) return fail("expected string");
        while (pos_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return fail("raw control character in string");
            if (c != '\\') continue;
            if (pos_ >= s_.size()) break;
            const char e = s_[pos_++];
            if (e == 'u') {
                for (int i = 0; i < 4; ++i, ++pos_)
                    if (pos_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[pos_])))
                        return fail("bad \\u escape");
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return fail("bad escape");
            }
        }
        return fail("unterminated string");
    }
    // The writer's form: -?digits(.d{1,2})?
    bool number() {
        // An exponent is not consumed: 1e5 stops after the 1, and the caller then fails on the e.
        const std::size_t start = pos_;
        eat('-');
        const std::size_t digits = pos_;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
        if (pos_ == digits) return fail("expected a value");
        if (s_[digits] == '0' && pos_ - digits > 1) return fail("leading zero");
        if (eat('.')) {
            const std::size_t frac = pos_;
            while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
            if (pos_ == frac || pos_ - frac > 2) return fail("bad fraction");
            // So 0.5 and 12.25 pass, while 0.50 and 1.0 fail here and 1.234 failed above on its
            // third digit.
            if (s_[pos_ - 1] == '0') return fail("trailing zero in fraction");
        }
        // strtod needs a terminated string, which a view into the document is not. A digit run too
        // large for a double comes back infinite.
        const std::string text(s_.substr(start, pos_ - start));
        if (!std::isfinite(std::strtod(text.c_str(), nullptr))) return fail("number not finite");
        return true;
    }
};

}  // namespace

std::string check_result_document(std::string_view json) {
    return JsonChecker(json).run();
}

std::string check_document(const Document& doc) {
    if (doc.nodes.size() < 3) return "fewer than three nodes";
    const char* skeleton[] = {"html", "head", "body"};
    for (NodeId i = 0; i < 3; ++i) {
        if (doc.nodes[i].kind != NodeKind::Element || doc.nodes[i].text != skeleton[i])
            return "node " + std::to_string(i) + " is not " + skeleton[i];
    }
    if (doc.nodes[0].parent != kNoNode) return "the root has a parent";
    std::vector<std::uint32_t> listed(doc.nodes.size(), 0);
    for (NodeId id = 0; id < doc.nodes.size(); ++id) {
        for (NodeId child : doc.nodes[id].children) {
            // Must come before the next two lines, which index by child.
            if (child >= doc.nodes.size()) return "child id out of range";
            if (doc.nodes[child].parent != id) return "child lists another parent";
            ++listed[child];
        }
    }
    // Only a node's own parent can have counted it, since any other lister was refused above. A
    // count of 0 means the parent omits it, 2 that it is listed twice.
    for (NodeId id = 1; id < doc.nodes.size(); ++id) {
        if (doc.nodes[id].parent == kNoNode) return "node " + std::to_string(id) + " has no parent";
        if (listed[id] != 1) return "node " + std::to_string(id) + " is not listed exactly once";
    }
    return {};
}

std::string check_document_room(std::string_view html, float width, RenderMode mode) {
    const LaidOutPage laid = lay_out_page(html, width, mode);
    const LinkRegions links = collect_link_regions(laid.page.tree, laid.doc, laid.styles);
    const std::uint64_t room = document_room(laid.doc, laid.styles, laid.page, links);
    const RenderedPage written = write_page(laid.doc, laid.styles, laid.page);
    // A page that was refused has no document to measure. Equal sizes are enough: room 100 for 100
    // bytes passes, room 99 is a fault.
    if (written.status != RenderStatus::Ok || room >= written.document.size()) return "";
    return "document room " + std::to_string(room) + " is below the document's length " +
           std::to_string(written.document.size());
}

}  // namespace ovix::checks
