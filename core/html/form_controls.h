// What a form control is and what it holds, read from the document alone: its kind, its
// caption and a select's options. Layout, painting and the control records share these.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/document.h"

namespace ovix {

enum class ControlKind : std::uint8_t {
    Text,
    Search,
    Email,
    Url,
    Tel,
    Number,
    Password,
    Checkbox,
    Radio,
    Submit,
    Reset,
    Button,
    Image,
    Hidden,
    Textarea,
    Select,
};

// The kind of an element with this tag and type attribute: input (an unknown type is text),
// button (submit unless its type says reset or button), select and textarea; none for any
// other tag.
std::optional<ControlKind> control_kind_of(std::string_view tag,
                                           std::optional<std::string_view> type);
std::optional<ControlKind> control_kind(const Document& doc, NodeId node);

// The kind as the result document names it ("text", "checkbox", ...).
std::string_view control_kind_name(ControlKind kind);

// A line of text typed into: text, search, email, url, tel, number and password.
bool is_text_field(ControlKind kind);
// Drawn as a push button: submit, reset and button.
bool is_push_button(ControlKind kind);

// The text of every text node below `node`, with runs of ASCII white space made one space
// and none at either end (an option's label, a button's caption). Descendants for which
// `skip` holds are left out with everything below them.
std::string collapsed_text(const Document& doc, NodeId node,
                           const std::function<bool(NodeId)>& skip = nullptr);

// What a push button shows: a button element's text, an input's value, else the default
// caption of a submit or reset button.
std::string push_button_caption(const Document& doc, NodeId node, ControlKind kind);

// A textarea's value: its text as written.
std::string_view textarea_text(const Document& doc, NodeId node);

struct SelectOption {
    NodeId node = kNoNode;
    std::string label;
    std::string value;
    std::string group;  // the label of the optgroup it is in, or ""
    bool selected = false;
    bool disabled = false;
};

// A select's options in order, its own and those of its optgroups; the one it shows is
// `selected`: the last with a selected attribute, else the first not disabled.
std::vector<SelectOption> select_options(const Document& doc, NodeId select);

// The one `select_options` marks selected, or none.
const SelectOption* shown_option(const std::vector<SelectOption>& options);

// The HTML standard's ASCII case-insensitive match of an attribute value.
bool equals_ignoring_case(std::string_view value, std::string_view lower);

}  // namespace ovix
