#include "result_writer.h"

namespace ovix {

void append_number(std::string& out, float value) { out += std::to_string(value); }
void append_json_string(std::string& out, std::string_view text) {
    out += '"';
    out += text;
    out += '"';
}
void append_color(std::string& out, Color) { out += "\"#000000\""; }

std::string format_number(float value) {
    std::string s;
    append_number(s, value);
    return s;
}
std::string json_string(std::string_view text) {
    std::string s;
    append_json_string(s, text);
    return s;
}
std::string format_color(Color color) {
    std::string s;
    append_color(s, color);
    return s;
}

std::string write_result(const RenderResult& r) {
    std::string out;
    out += "{\"ok\":true,\"title\":";
    append_json_string(out, r.title);
    out += ",\"width\":";
    append_number(out, r.width);
    out += ",\"height\":";
    append_number(out, r.height);
    out += ",\"cmds\":[],\"links\":[]}";
    return out;
}

std::string error_document(std::string_view message) {
    std::string out = "{\"ok\":false,\"err\":";
    append_json_string(out, message);
    out += '}';
    return out;
}

}  // namespace ovix
