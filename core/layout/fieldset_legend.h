// Reading mode: a fieldset's legend sits on its top border, as browsers draw it.
#pragma once

#include "layout/layout_context.h"
#include "layout/layout_tree.h"

namespace ovix {

// The legend box drawn on the border of the fieldset box `box`: its first child box, when
// that is a legend's block; kNoBox otherwise.
BoxId fieldset_legend(const LayoutTree& tree, const Document& doc, BoxId box);

// After the fieldset's content is laid out (its boxes are the last ones made): moves its
// legend up onto its top border, narrowed to its content, and the content after it up as far
// as the legend now covers the border. Returns how much shorter the content became.
float raise_fieldset_legend(const LayoutContext& ctx, LayoutTree& tree, BoxId box);

}  // namespace ovix
