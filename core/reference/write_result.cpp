/*
 * Serialises a finished RenderResult by replaying its stored commands into the sink that
 * write_items supplies. write_items receives the title, size and links directly, and the commands
 * through a callback that emits them in list order.
 */
#include "reference/reference.h"
#include "result_writer.h"

namespace ovix::reference {
namespace {

template <class Sink>
void emit_command(const DisplayCommand& c, Sink& sink) {
    switch (c.kind) {
        case CommandKind::Bg:
            sink.bg(c.x, c.y, c.w, c.h, c.color, c.radius);
            break;
        case CommandKind::Border:
            sink.border(c.x, c.y, c.w, c.h, c.color, c.widths);
            break;
        // The sink takes text as a TextPaint, so one is rebuilt from the record; it has no use for
        // w and h.
        case CommandKind::Text: {
            TextPaint t;
            t.x = c.x;
            t.y = c.y;
            t.size = c.size;
            t.color = c.color;
            t.weight = c.weight;
            t.family = c.family;
            t.text = c.text;
            t.underline = c.underline;
            t.align = c.align;
            sink.text(t);
            break;
        }
        case CommandKind::Img:
            sink.img(c.x, c.y, c.w, c.h, c.text);
            break;
    }
}

}  // namespace

std::string write_result(const RenderResult& result) {
    // `out` takes all the output first; finish() then yields the string.
    ResultWriter out(0);
    write_items(
        out, result.title, result.width, result.height,
        [&](auto& sink) {
            for (const DisplayCommand& c : result.cmds) emit_command(c, sink);
        },
        result.links);
    return out.finish();
}

}  // namespace ovix::reference
