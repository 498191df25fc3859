// What every layout function reads: the document, its styles, the hidden
// flags, and the unbroken text width of every node (computed once up front).
#pragma once

#include <optional>

#include <vector>

#include "html/document.h"
#include "layout/image_sizes.h"
#include "layout/inline_item.h"
#include "layout/reading_atom.h"
#include "layout/reading_measure.h"
#include "layout/text_measure.h"
#include "memory/large_block.h"
#include "style/computed_style.h"
#include "style/style_table.h"

namespace ovix {

struct LayoutContext {
    const Document& doc;
    const StyleTable& styles;
    const std::vector<bool>& hidden;
    // Unbroken text width by node id, measured on first use (most nodes never need it);
    // both lists are empty until the first one is asked for.
    LargeVector<float> intrinsic;
    std::vector<bool> intrinsic_known;
    // Storage of the inline run being laid out, reused by the next one (runs
    // never nest: an inline-block's content is not laid out).
    LargeVector<InlineItem> run_items;
    // Reading mode: text is set by the rules browsers follow (layout_reading_run).
    bool reading = false;
    AdvanceGrid grid = AdvanceGrid::Fractional;
    // Reading mode: the atoms of the run being laid out, and each style record's font, worked
    // out on first use.
    LargeVector<ReadingAtom> reading_atoms;
    std::vector<ReadingFont> fonts;
    std::vector<bool> font_known;
    // Reading mode: the natural sizes of loaded images, when the caller knows them.
    const ImageSizes* images = nullptr;
    // Reading mode: the width the images of the run being laid out take percentages of (its
    // block's content width); none while widths are measured.
    std::optional<float> percent_base;

    const ReadingFont& font(NodeId node) {
        const std::uint32_t id = styles.style_id(node);
        if (fonts.empty()) {
            fonts.resize(styles.record_count());
            font_known.assign(styles.record_count(), false);
        }
        if (!font_known[id]) {
            fonts[id] = reading_font(styles[node], grid);
            font_known[id] = true;
        }
        return fonts[id];
    }

    const ComputedStyle& style(NodeId node) const { return styles[node]; }
    bool is_hidden(NodeId node) const { return hidden[node]; }
};

// Builds the context for one layout.
LayoutContext make_layout_context(const Document& doc, const StyleTable& styles,
                                  const std::vector<bool>& hidden);
// The context keeps a reference to the styles, so they must outlive it.
LayoutContext make_layout_context(const Document& doc, StyleTable&& styles,
                                  const std::vector<bool>& hidden) = delete;

// The largest of two lengths; a NaN operand gives way to the other one.
inline float larger(float a, float b) {
    return a != a ? b : (b != b ? a : (a < b ? b : a));
}
inline float smaller(float a, float b) {
    return a != a ? b : (b != b ? a : (b < a ? b : a));
}

// Where content of width `used` starts inside `available` for an alignment: centred, at the
// right, or (left and justify) at the start; never before the start.
inline float alignment_offset(TextAlign align, float available, float used) {
    switch (align) {
        case TextAlign::Center:
            return larger((available - used) * 0.5f, 0.0f);
        case TextAlign::Right:
            return larger(available - used, 0.0f);
        case TextAlign::Left:
        case TextAlign::Justify:
            break;
    }
    return 0;
}

// Where items of total width `used` start inside `available`: as the text alignments of the
// same names, the end like the right.
inline float alignment_offset(FlexAlign align, float available, float used) {
    switch (align) {
        case FlexAlign::Center:
            return alignment_offset(TextAlign::Center, available, used);
        case FlexAlign::End:
            return alignment_offset(TextAlign::Right, available, used);
        case FlexAlign::Start:
            break;
    }
    return 0;
}

// A width written in px, or in percent of `base`; none for auto and em, which layout treats
// as auto.
inline std::optional<float> definite_width(const Length& width, float base) {
    switch (width.unit) {
        case LengthUnit::Px:
            return width.value;
        case LengthUnit::Percent:
            return width.value * base / 100.0f;
        case LengthUnit::Auto:
        case LengthUnit::Em:
            break;
    }
    return std::nullopt;
}

}  // namespace ovix
