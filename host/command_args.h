// The argument object of one host command, as plain values read from the page's message.
#pragma once

#include <map>
#include <string>

namespace ovix::host {

struct ArgValue {
    enum class Kind { Null, Bool, Number, String, Other };  // Other: arrays and objects
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;

    static ArgValue null() { return {}; }
    static ArgValue from_bool(bool v) { return {Kind::Bool, v, 0, {}}; }
    static ArgValue from_number(double v) { return {Kind::Number, false, v, {}}; }
    static ArgValue from_string(std::string v) { return {Kind::String, false, 0, std::move(v)}; }
    static ArgValue other() { return {Kind::Other, false, 0, {}}; }
};

using ArgObject = std::map<std::string, ArgValue, std::less<>>;

}  // namespace ovix::host
