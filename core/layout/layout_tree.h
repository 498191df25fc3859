// The flat list of positioned boxes of one render call.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "memory/large_block.h"
#include "render_mode.h"
#include "style/style_table.h"

namespace ovix {

using BoxId = std::uint32_t;
inline constexpr BoxId kNoBox = std::numeric_limits<BoxId>::max();

// Marker: a list item's marker (reading mode), a child of the item's box. InlinePart: one line's
// part of an inline element's box (reading mode), made just before that line's box.
enum class BoxKind : std::uint8_t { Root, Block, Line, InlineBlock, Marker, InlinePart };

// Which of its element's sides an InlinePart box has: the first part the left one, the last
// part the right one (a part between has neither).
inline constexpr std::uint8_t kPartHasLeft = 1;
inline constexpr std::uint8_t kPartHasRight = 2;

// A run of text on a line. The characters are a slice of the text node's
// text (`begin`, `length` in bytes), so no text is copied during layout. Its y is
// its line's baseline, and its width is the measured width of its text
// (fragment_width), which only the link regions need again.
struct TextFragment {
    NodeId node = kNoNode;  // the text node; also its style index
    std::uint32_t begin = 0;
    std::uint32_t length = 0;
    float x = 0;
};

// One box, holding what painting and the link regions read: a box keeps the count of
// its child boxes rather than their ids, a line its fragments as a stretch of the
// tree's fragment list, and an inline block reads its image address from its element.
struct LayoutBox {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
    NodeId node = kNoNode;  // also its style index; none for Line boxes
    BoxId parent = kNoBox;
    std::uint32_t child_count = 0;
    // Line boxes only: tree.fragments[first_fragment, first_fragment + fragment_count),
    // all on the baseline. Marker boxes (on the baseline too) keep their item's number in
    // first_fragment, as a two's complement int32, and fragment_count 1 once placed.
    std::uint32_t first_fragment = 0;
    std::uint32_t fragment_count = 0;
    float baseline = 0;
    BoxKind kind = BoxKind::Block;
    std::uint8_t part_sides = 0;  // InlinePart boxes only: kPartHasLeft, kPartHasRight
    // InlineBlock boxes only: an image that failed to load, drawn as a grey frame with its alt
    // text inside, of which the first first_fragment bytes fit.
    bool alt_frame = false;
};

struct LayoutTree {
    LargeVector<LayoutBox> boxes;
    // The fragments of every line, line after line.
    LargeVector<TextFragment> fragments;
    // The document's node count, when known: boxes are made in document order, so
    // the lists grow to the totals their progress projects instead of doubling.
    std::size_t node_count = 0;
    // Laid out in reading mode: fragments were measured with the reading faces.
    bool reading = false;
    AdvanceGrid grid = AdvanceGrid::Fractional;

    std::span<const TextFragment> fragments_of(const LayoutBox& line) const {
        return std::span<const TextFragment>(fragments).subspan(line.first_fragment,
                                                                line.fragment_count);
    }
    std::span<TextFragment> fragments_of(const LayoutBox& line) {
        return std::span<TextFragment>(fragments).subspan(line.first_fragment, line.fragment_count);
    }
};

BoxId push_box(LayoutTree& tree, BoxKind kind, NodeId node, BoxId parent);

// Moves boxes [first, end) down by dy, lines and markers with their baselines. A box's
// descendants are made right after it, so a box and all it holds is such a range.
void shift_boxes(LayoutTree& tree, BoxId first, BoxId end, float dy);

// Room for `more` fragments to come (those of an inline run about to be laid out), so that
// a run of millions of words does not move the list again and again; `progress` is the
// node being laid out.
void reserve_fragments(LayoutTree& tree, std::size_t more, NodeId progress);

// Appends a fragment to `line`, the line box made last.
void push_fragment(LayoutTree& tree, BoxId line, const TextFragment& fragment);

// An alt frame's border: its width and colour.
inline constexpr float kAltFrameBorder = 1;
inline constexpr Color kAltFrameColor{0xc0, 0xc0, 0xc0, 255};

// The text a fragment is a slice of: its text node's, or the alt text of an image that failed
// to load, set in the image's place (reading mode).
std::string_view fragment_source(const Document& doc, NodeId node);

// The width layout gave a fragment: its text measured at its text node's font size.
float fragment_width(const LayoutTree& tree, const Document& doc, const StyleTable& styles,
                     const TextFragment& fragment);

// The image address of an InlineBlock box: its element's first "src" attribute.
std::optional<std::string_view> box_source(const Document& doc, const LayoutBox& box);

// Whether `tree` holds what layout_page guarantees for `doc` and its styles: the root box
// then the body box first, every other box's parent made before it, no child boxes
// under inline blocks, markers or inline parts, every fragment a slice of a text node (or an
// image's alt text). Painting relies on it and asserts it where it starts.
bool check_layout_arena(const LayoutTree& tree, const Document& doc, const StyleTable& styles);

}  // namespace ovix
