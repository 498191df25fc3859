/*
 * Serialises a render result as one compact JSON object, appended piece by piece to a single
 * string. write_result writes the title and page size, then an array of display commands and one
 * of links, handing each element to its own helper. No JSON structure is tracked along the way:
 * commas, braces and keys are literals in the calls, so the order of the calls is what keeps the
 * output well formed.
 */
#include "result_writer.h"

namespace ovix {
namespace {

// Appends `,"key":` followed by a number.
void field(std::string& out, std::string_view key, float value) {
    // The key is copied verbatim, so it must bring its own quotes, colon and leading comma or, for
    // a first member, the opening brace.
    out += key;
    append_number(out, value);
}

// Nothing is escaped here, so append_color must write only characters that a JSON string can hold
// as they are.
void append_quoted_color(std::string& out, Color color) {
    out += '"';
    append_color(out, color);
    out += '"';
}

// Each case opens the object and the brace after the switch closes it, so a new kind needs a case
// of its own. Short keys change meaning with "op": "r" is the radius of a bg but the right width
// of a border, and "w" is a width except in text, where it is the weight.
void append_command(std::string& out, const DisplayCommand& c) {
    switch (c.kind) {
        case CommandKind::Bg:
            field(out, "{\"op\":\"bg\",\"x\":", c.x);
            field(out, ",\"y\":", c.y);
            field(out, ",\"w\":", c.w);
            field(out, ",\"h\":", c.h);
            out += ",\"c\":";
            append_quoted_color(out, c.color);
            field(out, ",\"r\":", c.radius);
            break;
        case CommandKind::Border:
            field(out, "{\"op\":\"border\",\"x\":", c.x);
            field(out, ",\"y\":", c.y);
            field(out, ",\"w\":", c.w);
            field(out, ",\"h\":", c.h);
            out += ",\"c\":";
            append_quoted_color(out, c.color);
            field(out, ",\"t\":", c.widths[kTop]);
            field(out, ",\"r\":", c.widths[kRight]);
            field(out, ",\"b\":", c.widths[kBottom]);
            field(out, ",\"l\":", c.widths[kLeft]);
            break;
        case CommandKind::Text:
            field(out, "{\"op\":\"text\",\"x\":", c.x);
            field(out, ",\"y\":", c.y);
            field(out, ",\"s\":", c.size);
            out += ",\"c\":";
            append_quoted_color(out, c.color);
            field(out, ",\"w\":", c.weight);
            out += ",\"fam\":";
            append_json_string(out, c.family);
            out += ",\"t\":";
            append_json_string(out, c.text);
            out += c.underline ? ",\"dec\":true" : ",\"dec\":false";
            field(out, ",\"al\":", c.align);
            break;
        case CommandKind::Img:
            field(out, "{\"op\":\"img\",\"x\":", c.x);
            field(out, ",\"y\":", c.y);
            field(out, ",\"w\":", c.w);
            field(out, ",\"h\":", c.h);
            out += ",\"src\":";
            // An image keeps its source address in the command's `text` member.
            append_json_string(out, c.text);
            break;
    }
    out += '}';
}

void append_link(std::string& out, const LinkRegion& l) {
    field(out, "{\"x\":", l.x);
    field(out, ",\"y\":", l.y);
    field(out, ",\"w\":", l.w);
    field(out, ",\"h\":", l.h);
    out += ",\"href\":";
    append_json_string(out, l.href);
    out += '}';
}

}  // namespace

std::string write_result(const RenderResult& result) {
    std::string out;
    // Roughly what a text command takes, so large pages grow the buffer rarely.
    out.reserve(4096 + result.cmds.size() * 110 + result.links.size() * 60);
    out += "{\"ok\":true,\"title\":";
    append_json_string(out, result.title);
    field(out, ",\"width\":", result.width);
    field(out, ",\"height\":", result.height);
    out += ",\"cmds\":[";
    for (std::size_t i = 0; i < result.cmds.size(); ++i) {
        // The comma goes before every element but the first, so an empty list gives [] and no
        // comma trails.
        if (i) out += ',';
        append_command(out, result.cmds[i]);
    }
    out += "],\"links\":[";
    for (std::size_t i = 0; i < result.links.size(); ++i) {
        if (i) out += ',';
        append_link(out, result.links[i]);
    }
    out += "]}";
    return out;
}

}  // namespace ovix
