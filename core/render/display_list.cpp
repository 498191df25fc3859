/*
 * Flattens the boxes of a layout tree into painting commands, in box order. Blocks give a
 * background and a border, lines give one text command per fragment, and inline blocks give an
 * image when they have a source; the root gives nothing. Styles are found by index, through the
 * box for blocks and through the fragment's text node for lines, and an index out of range skips
 * the drawing. The commands hold their own copies of the strings.
 */
#include <string_view>

#include "render/paint.h"

namespace ovix {

namespace {

std::uint8_t align_code(TextAlign a) {
    switch (a) {
        case TextAlign::Left:
            return 0;
        case TextAlign::Center:
            return 1;
        case TextAlign::Right:
        // Justified text shares code 2 with right-aligned text.
        case TextAlign::Justify:
            return 2;
    }
    return 0;
}

void paint_block(const LayoutBox& box, const ComputedStyle& s, std::vector<DisplayCommand>& out) {
    // The background goes in before the border, so that the border is painted over it.
    if (s.background) {
        DisplayCommand c;
        c.kind = CommandKind::Bg;
        c.x = box.x;
        c.y = box.y;
        c.w = box.w;
        c.h = box.h;
        c.color = *s.background;
        c.radius = s.border_radius;
        out.push_back(std::move(c));
    }
    const Sides& bw = s.border_width;
    // One side with a width is enough for a command, which carries all four widths, zeros
    // included, and a single colour.
    if (bw[kTop] > 0 || bw[kRight] > 0 || bw[kBottom] > 0 || bw[kLeft] > 0) {
        DisplayCommand c;
        c.kind = CommandKind::Border;
        c.x = box.x;
        c.y = box.y;
        c.w = box.w;
        c.h = box.h;
        c.color = s.border_color;
        c.widths = bw;
        out.push_back(std::move(c));
    }
}

void paint_line(const LayoutBox& box, const Document& doc, const std::vector<ComputedStyle>& styles,
                std::vector<DisplayCommand>& out) {
    for (const TextFragment& f : box.fragments) {
        if (f.node >= doc.nodes.size() || f.node >= styles.size()) continue;
        const ComputedStyle& s = styles[f.node];
        const std::string_view text = doc.nodes[f.node].text;
        DisplayCommand c;
        c.kind = CommandKind::Text;
        c.x = f.x;
        c.y = f.y;
        c.size = s.font_size;
        c.color = s.color;
        c.weight = s.font_weight;
        c.family = s.font_family;
        // substr throws when the start lies past the end, hence the test; the command is then
        // still added, with empty text. A length that runs over is clipped: 10 bytes, begin 8 and
        // length 5 give 2 bytes.
        if (f.begin <= text.size()) c.text = std::string(text.substr(f.begin, f.length));
        c.underline = s.underline;
        c.align = align_code(s.text_align);
        out.push_back(std::move(c));
    }
}

}  // namespace

std::vector<DisplayCommand> build_display_list(const LayoutTree& tree, const Document& doc,
                                               const std::vector<ComputedStyle>& styles) {
    std::vector<DisplayCommand> out;
    for (const LayoutBox& box : tree.boxes) {
        switch (box.kind) {
            case BoxKind::Root:
                break;
            case BoxKind::Block:
                // Blocks look their style up by box.style, not by node.
                if (box.style < styles.size()) paint_block(box, styles[box.style], out);
                break;
            case BoxKind::Line:
                paint_line(box, doc, styles, out);
                break;
            case BoxKind::InlineBlock:
                if (box.src) {
                    DisplayCommand c;
                    c.kind = CommandKind::Img;
                    c.x = box.x;
                    c.y = box.y;
                    c.w = box.w;
                    c.h = box.h;
                    c.text = *box.src;
                    out.push_back(std::move(c));
                }
                break;
        }
    }
    return out;
}

}  // namespace ovix
