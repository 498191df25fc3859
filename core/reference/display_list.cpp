/*
 * Records what paint_boxes draws for a layout tree as a list of commands. The builder is the sink
 * paint_boxes is given: each call on it appends one record, so the list keeps the order of the
 * calls. Fields that a kind does not use stay at their defaults.
 */
#include <string>

#include "reference/reference.h"
#include "render/paint_boxes.h"

namespace ovix::reference {

namespace {

// Collects the painted commands as owned records.
struct DisplayListBuilder {
    std::vector<DisplayCommand> cmds;

    void rect(CommandKind kind, float x, float y, float w, float h) {
        DisplayCommand& c = cmds.emplace_back();
        c.kind = kind;
        c.x = x;
        c.y = y;
        c.w = w;
        c.h = h;
    }
    void bg(float x, float y, float w, float h, Color color, float radius) {
        rect(CommandKind::Bg, x, y, w, h);
        // rect has just appended this command, so back() is the one to complete.
        cmds.back().color = color;
        cmds.back().radius = radius;
    }
    void border(float x, float y, float w, float h, Color color, const Sides& widths) {
        rect(CommandKind::Border, x, y, w, h);
        cmds.back().color = color;
        cmds.back().widths = widths;
    }
    void text(const TextPaint& t) {
        DisplayCommand& c = cmds.emplace_back();
        c.kind = CommandKind::Text;
        c.x = t.x;
        c.y = t.y;
        c.size = t.size;
        c.color = t.color;
        c.weight = t.weight;
        // The record owns copies of both strings, so it does not depend on the storage behind `t`.
        c.family = std::string(t.family);
        c.text = std::string(t.text);
        c.underline = t.underline;
        c.align = t.align;
    }
    void img(float x, float y, float w, float h, std::string_view src) {
        rect(CommandKind::Img, x, y, w, h);
        cmds.back().text = std::string(src);
    }
};

}  // namespace

std::vector<DisplayCommand> build_display_list(const LayoutTree& tree, const Document& doc,
                                               const StyleTable& styles) {
    DisplayListBuilder builder;
    paint_boxes(tree, doc, styles, builder);
    // A member of a local is not moved by a plain return; without std::move the vector would be
    // copied.
    return std::move(builder.cmds);
}

}  // namespace ovix::reference
