#include "layout/reading_atoms.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/inline_items.h"
#include "layout/layout_tree.h"
#include "layout/reading_flow_walk.h"
#include "layout/reading_replaced.h"
#include "unicode/line_break.h"
#include "unicode/unicode.h"

namespace ovix {

namespace {

// White space that collapses and wraps in CSS; other spaces (no-break, ideographic) are
// characters like any other.
bool is_css_space(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool collapses_spaces(WhiteSpace ws) {
    return ws == WhiteSpace::Normal || ws == WhiteSpace::NoWrap || ws == WhiteSpace::PreLine;
}

bool keeps_new_lines(WhiteSpace ws) {
    return ws == WhiteSpace::Pre || ws == WhiteSpace::PreWrap || ws == WhiteSpace::PreLine;
}

bool wraps(WhiteSpace ws) {
    return ws == WhiteSpace::Normal || ws == WhiteSpace::PreWrap || ws == WhiteSpace::PreLine;
}

constexpr int kTabColumns = 8;

float finite_or_zero(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// The room an inline box's left (or right) margin, border and padding take in its line.
float side_room(const ComputedStyle& s, Side side) {
    return finite_or_zero(s.margin[side]) + finite_or_zero(s.border_width[side]) +
           finite_or_zero(s.padding[side]);
}

class AtomBuilder {
  public:
    AtomBuilder(LayoutContext& ctx, LargeVector<ReadingAtom>& atoms) : ctx_(ctx), atoms_(atoms) {}

    void text(NodeId node) {
        // A text node's text, or the alt text of an image shown as text.
        const std::string_view text = fragment_source(ctx_.doc, node);
        const ComputedStyle& s = ctx_.style(node);
        const ReadingFont& font = ctx_.font(node);
        const WhiteSpace ws = s.white_space;
        const bool collapse = collapses_spaces(ws);
        const bool keep_lines = keeps_new_lines(ws);
        wrap_ = wraps(ws);
        for (std::size_t pos = 0; pos < text.size();) {
            const std::size_t at = pos;
            const auto b = static_cast<unsigned char>(text[pos]);
            const char32_t c = b < 0x80 ? (++pos, char32_t{b}) : decode_utf8_at(text, pos);
            if (c == '\r' && pos < text.size() && text[pos] == '\n') continue;  // CR LF: one
            if ((c == '\n' || c == '\r') && keep_lines) {
                close_word(text, font);
                close_spaces();
                pending_space_ = false;  // spaces before a kept new-line go
                push_break(node);
                continue;
            }
            if (is_css_space(c) && collapse) {
                close_word(text, font);
                if (!pending_space_) {
                    pending_space_ = true;
                    space_node_ = node;
                    space_begin_ = static_cast<std::uint32_t>(at);
                    space_length_ = static_cast<std::uint32_t>(pos - at);
                    space_font_ = font;
                }
                continue;
            }
            if (c == '\t' || c == ' ' || c == '\f') {
                // Kept white space: spaces run together, a tab goes to the next stop.
                close_word(text, font);
                flush_pending();
                if (c == '\t') {
                    close_spaces();
                    const float space = reading_text_width(" ", font);
                    const float stop = space * kTabColumns;
                    const float next = (static_cast<int>(column_ / stop + 1e-3f) + 1) * stop;
                    push_space(node, at, pos - at, next - column_, false, false);
                } else if (open_spaces_ && atoms_.back().node == node &&
                           atoms_.back().begin + atoms_.back().length == at) {
                    ReadingAtom& a = atoms_.back();
                    a.length += static_cast<std::uint32_t>(pos - at);
                    const float w = reading_text_width(text.substr(at, pos - at), font);
                    a.width += w;
                    column_ += w;
                } else {
                    close_spaces();
                    push_space(node, at, pos - at,
                               reading_text_width(text.substr(at, pos - at), font), false, true);
                    open_spaces_ = true;
                }
                after_space_ = true;
                continue;
            }
            close_spaces();
            character(node, c, at, pos, text, font);
        }
        close_word(text, font);
        close_spaces();
    }

    void line_break(NodeId node) {
        close_all();
        pending_space_ = false;
        push_break(node);
    }

    void break_opportunity() {
        close_all();
        opportunity_ = true;
    }

    void inline_box(NodeId node) {
        close_all();
        flush_pending();
        ReadingAtom a;
        a.kind = ReadingAtomKind::Box;
        a.node = node;
        a.width = reading_inline_block_place(ctx_, node).width;
        a.break_before = has_prev_;
        push(a);
        set_prev(LineBreakClass::ID, true);
        column_ += a.width;
    }

    // An inline element with a box starts. A collapsed space before it stays outside it, and a
    // line that may break before its content breaks before its left side. `edge`: its own
    // start, not the part after a block that cut it.
    void inline_open(NodeId node, bool edge) {
        close_all();
        flush_pending();
        ReadingAtom a;
        a.kind = ReadingAtomKind::Open;
        a.node = node;
        a.edge = edge;
        a.width = edge ? side_room(ctx_.style(node), kLeft) : 0;
        if (!opens_waiting_) first_open_ = atoms_.size();
        push(a);
        opens_waiting_ = true;
        column_ += a.width;
        open_.push_back(node);
    }

    // The element open last ends; a collapsed space before its end waits for what follows.
    void inline_close(bool edge) {
        if (open_.empty()) return;
        close_all();
        ReadingAtom a;
        a.kind = ReadingAtomKind::Close;
        a.node = open_.back();
        a.edge = edge;
        a.width = edge ? side_room(ctx_.style(a.node), kRight) : 0;
        push(a);
        column_ += a.width;
        open_.pop_back();
    }

    // Elements still open go on past the run, cut by the block that ends it.
    void finish() {
        close_all();
        while (!open_.empty()) inline_close(false);
    }

  private:
    void character(NodeId node, char32_t c, std::size_t at, std::size_t end, std::string_view text,
                   const ReadingFont& font) {
        LineBreakClass cls = line_break_class(c);
        const bool wide = is_east_asian_wide(c);
        const bool mark = cls == LineBreakClass::CM || cls == LineBreakClass::ZWJ;
        if (mark && !has_prev_) cls = LineBreakClass::AL;
        bool opportunity = false;
        if (has_prev_ && !(mark && has_prev_)) {
            opportunity =
                opportunity_ || (wrap_ && line_break_allowed(prev_, prev_wide_, cls, wide,
                                                             pending_space_ || after_space_));
        }
        if (word_open_ && word_node_ == node && !opportunity && !pending_space_) {
            word_end_ = end;
        } else {
            close_word(text, font);
            flush_pending();
            word_open_ = true;
            word_node_ = node;
            word_begin_ = at;
            word_end_ = end;
            word_break_before_ = opportunity;
        }
        opportunity_ = false;
        after_space_ = false;
        if (!(mark && has_prev_)) set_prev(cls, wide);
    }

    void set_prev(LineBreakClass cls, bool wide) {
        prev_ = cls;
        prev_wide_ = wide;
        has_prev_ = true;
    }

    void close_word(std::string_view text, const ReadingFont& font) {
        if (!word_open_) return;
        word_open_ = false;
        ReadingAtom a;
        a.kind = ReadingAtomKind::Word;
        a.node = word_node_;
        a.begin = static_cast<std::uint32_t>(word_begin_);
        a.length = static_cast<std::uint32_t>(word_end_ - word_begin_);
        a.width = reading_text_width(text.substr(word_begin_, word_end_ - word_begin_), font);
        a.break_before = word_break_before_;
        column_ += a.width;
        push(a);
    }

    void close_spaces() { open_spaces_ = false; }

    void close_all() {
        if (word_open_) {
            close_word(fragment_source(ctx_.doc, word_node_), ctx_.font(word_node_));
        }
        close_spaces();
    }

    // A collapsed space waiting for the next content: dropped at a line's start.
    void flush_pending() {
        if (!pending_space_) return;
        pending_space_ = false;
        if (!has_prev_) return;  // nothing before it on the line
        const std::string_view text = fragment_source(ctx_.doc, space_node_);
        const bool plain = space_length_ == 1 && text[space_begin_] == ' ';
        push_space(space_node_, space_begin_, space_length_, reading_text_width(" ", space_font_),
                   true, plain);
        after_space_ = true;
    }

    void push_space(NodeId node, std::size_t begin, std::size_t length, float width,
                    bool collapsible, bool painted_as_is) {
        ReadingAtom a;
        a.kind = ReadingAtomKind::Space;
        a.node = node;
        a.begin = static_cast<std::uint32_t>(begin);
        a.length = static_cast<std::uint32_t>(length);
        a.width = width;
        a.collapsible = collapsible;
        a.painted_as_is = painted_as_is;
        column_ += width;
        push(a);
    }

    void push_break(NodeId node) {
        ReadingAtom a;
        a.kind = ReadingAtomKind::Break;
        a.node = node;
        push(a);
        has_prev_ = false;
        after_space_ = false;
        opportunity_ = false;
        column_ = 0;
    }

    void push(ReadingAtom a) {
        if (a.kind != ReadingAtomKind::Open) {
            if (opens_waiting_ && a.break_before) {
                atoms_[first_open_].break_before = true;
                a.break_before = false;
            }
            opens_waiting_ = false;
        }
        atoms_.push_back(a);
    }

    LayoutContext& ctx_;
    LargeVector<ReadingAtom>& atoms_;
    bool wrap_ = true;
    // The last character placed, for the break rules; none at the start and after a break.
    LineBreakClass prev_ = LineBreakClass::AL;
    bool prev_wide_ = false;
    bool has_prev_ = false;
    bool opportunity_ = false;  // a wbr came since
    bool after_space_ = false;  // kept spaces came since
    // The word being read.
    bool word_open_ = false;
    NodeId word_node_ = kNoNode;
    std::size_t word_begin_ = 0;
    std::size_t word_end_ = 0;
    bool word_break_before_ = false;
    bool open_spaces_ = false;  // the last atom is a run of kept spaces that may grow
    // A collapsed space: where its first character is.
    bool pending_space_ = false;
    NodeId space_node_ = kNoNode;
    std::uint32_t space_begin_ = 0;
    std::uint32_t space_length_ = 0;
    ReadingFont space_font_;
    float column_ = 0;  // pen since the last forced break, for tab stops
    // Inline elements with a box that are open, outermost first.
    std::vector<NodeId> open_;
    // The last atoms are Open ones, from first_open_ on: a break before the content after them
    // goes before them.
    bool opens_waiting_ = false;
    std::size_t first_open_ = 0;
};

// Whether a leaf starts an inline element with a box (the walk gives its plain id).
bool is_inline_start(const LayoutContext& ctx, NodeId leaf) {
    if (is_inline_end(leaf) || ctx.doc.nodes.kind(leaf) != NodeKind::Element) return false;
    if (ctx.style(leaf).display != Display::Inline) return false;
    const std::string_view tag = tag_name(ctx.doc, leaf);
    return tag != "br" && tag != "wbr" && tag != "img";
}

// The inline elements with a box that a block cut before this run and that go on in it, from
// the end leaves that close nothing opened in the run; outermost first.
std::vector<NodeId> continued_inline_boxes(const LayoutContext& ctx,
                                           std::span<const NodeId> leaves) {
    std::vector<NodeId> continued;
    std::size_t depth = 0;
    for (const NodeId leaf : leaves) {
        if (is_inline_end(leaf)) {
            if (depth > 0) {
                --depth;
            } else {
                continued.push_back(leaf_node(leaf));
            }
        } else if (is_inline_start(ctx, leaf)) {
            ++depth;
        }
    }
    std::reverse(continued.begin(), continued.end());
    return continued;
}

}  // namespace

void build_reading_atoms(LayoutContext& ctx, std::span<const NodeId> leaves,
                         LargeVector<ReadingAtom>& atoms) {
    atoms.clear();
    AtomBuilder builder(ctx, atoms);
    for (const NodeId node : continued_inline_boxes(ctx, leaves)) builder.inline_open(node, false);
    for (const NodeId leaf : leaves) {
        if (is_inline_end(leaf)) {
            builder.inline_close(true);
            continue;
        }
        if (is_inline_start(ctx, leaf)) {
            builder.inline_open(leaf, true);
            continue;
        }
        const Node n = ctx.doc.nodes[leaf];
        if (n.kind == NodeKind::Text) {
            builder.text(leaf);
        } else if (n.text == "br") {
            builder.line_break(leaf);
        } else if (n.text == "wbr") {
            builder.break_opportunity();
        } else if (n.text != "img") {
            builder.inline_box(leaf);
        } else {
            switch (reading_image_show(ctx, leaf)) {
                case ImageShow::Picture:
                case ImageShow::AltFrame:
                    builder.inline_box(leaf);
                    break;
                case ImageShow::AltText:
                    builder.text(leaf);
                    break;
                case ImageShow::Nothing:
                    break;
            }
        }
    }
    builder.finish();
}

}  // namespace ovix
