// Reading mode's record of a page's forms and controls, in document order, as the result
// document carries them for the shell to lay real inputs over and to submit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "html/form_controls.h"
#include "layout/layout_tree.h"

namespace ovix {

// The views point into the document.
struct FormRecord {
    std::string_view action;   // as written
    std::string_view method;   // get, post or dialog
    std::string_view enctype;  // one of the three encodings
    std::string_view charset;  // accept-charset as written
    std::string_view target;
};

struct ControlRecord {
    std::int32_t form = -1;  // index into the forms, or none
    ControlKind kind = ControlKind::Text;
    std::string_view name;
    std::string value;
    std::string text;  // what a button or select shows
    bool checked = false;
    std::string_view placeholder;
    std::string label;  // the accessible name
    std::vector<SelectOption> options;
    float x = 0, y = 0, w = 0, h = 0;  // the border box; zero when not laid out
    bool disabled = false;
    bool readonly = false;
    std::int64_t maxlength = -1;
    bool autofocus = false;
    std::string_view formaction, formmethod, formenctype;
};

struct FormRecords {
    std::vector<FormRecord> forms;
    std::vector<ControlRecord> controls;
};

// Every form element and every control, with each control's form owner (its form attribute
// naming a form's id, else its nearest form ancestor), its labels' text, whether a disabled
// fieldset holds it (outside that fieldset's first legend), and its box in `tree`.
FormRecords collect_form_records(const LayoutTree& tree, const Document& doc);

// HTML's rule for a non-negative integer attribute; -1 when absent or invalid.
std::int64_t non_negative_integer(std::optional<std::string_view> text);

}  // namespace ovix
