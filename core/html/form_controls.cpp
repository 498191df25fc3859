/*
 * Reads form controls out of the document tree: the kind of control an element is, the text it
 * shows and the options a select offers. control_kind takes the tag and type from a node and
 * leaves the choice to control_kind_of, which works on plain strings. Captions and option labels
 * can come from collapsed_text, which joins the text below a node. Nothing is cached, so each call
 * reads the document again.
 */
#include "html/form_controls.h"

#include <algorithm>
#include <array>
#include <utility>

#include "html/html_integers.h"

namespace ovix {

namespace {

constexpr std::array<std::pair<std::string_view, ControlKind>, 14> kInputTypes = {{
    {"text", ControlKind::Text},
    {"search", ControlKind::Search},
    {"email", ControlKind::Email},
    {"url", ControlKind::Url},
    {"tel", ControlKind::Tel},
    {"number", ControlKind::Number},
    {"password", ControlKind::Password},
    {"checkbox", ControlKind::Checkbox},
    {"radio", ControlKind::Radio},
    {"submit", ControlKind::Submit},
    {"reset", ControlKind::Reset},
    {"button", ControlKind::Button},
    {"image", ControlKind::Image},
    {"hidden", ControlKind::Hidden},
}};

// Indexed by the numeric value of ControlKind, so the order must match the enumerators.
constexpr std::string_view kKindNames[] = {
    "text",  "search", "email", "url",    "tel",   "number", "password", "checkbox",
    "radio", "submit", "reset", "button", "image", "hidden", "textarea", "select",
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_html_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_html_space(s.back())) s.remove_suffix(1);
    return s;
}

// A space is written just before the next visible character, so trailing white space vanishes, and
// leading white space is dropped while out is empty. The caller holds pending_space so that a run
// split over two text nodes counts once: "a " and " b" give "a b".
void append_collapsed(std::string& out, std::string_view text, bool& pending_space) {
    for (const char c : text) {
        if (is_html_space(c)) {
            pending_space = !out.empty();
            continue;
        }
        if (pending_space) out += ' ';
        pending_space = false;
        out += c;
    }
}

}  // namespace

// Only value is folded, so lower must already be lower case; bytes outside A to Z are compared as
// they are.
bool equals_ignoring_case(std::string_view value, std::string_view lower) {
    return value.size() == lower.size() &&
           std::equal(value.begin(), value.end(), lower.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a + 32) : a) == b;
           });
}

std::optional<ControlKind> control_kind_of(std::string_view tag,
                                           std::optional<std::string_view> type) {
    if (tag == "select") return ControlKind::Select;
    if (tag == "textarea") return ControlKind::Textarea;
    if (tag == "button") {
        const std::string_view t = trimmed(type.value_or(""));
        if (equals_ignoring_case(t, "reset")) return ControlKind::Reset;
        if (equals_ignoring_case(t, "button")) return ControlKind::Button;
        return ControlKind::Submit;
    }
    if (tag != "input") return std::nullopt;
    const std::string_view t = trimmed(type.value_or(""));
    for (const auto& [name, kind] : kInputTypes)
        if (equals_ignoring_case(t, name)) return kind;
    // A missing, empty or unlisted type, such as "date", makes the input a plain text field.
    return ControlKind::Text;
}

std::optional<ControlKind> control_kind(const Document& doc, NodeId node) {
    const std::string_view tag = tag_name(doc, node);
    if (tag != "input" && tag != "button" && tag != "select" && tag != "textarea")
        return std::nullopt;
    return control_kind_of(tag, get_attr(doc, node, "type"));
}

std::string_view control_kind_name(ControlKind kind) {
    return kKindNames[static_cast<std::size_t>(kind)];
}

bool is_text_field(ControlKind kind) {
    // Relies on the enumerator order: the text field kinds must come first, with Password the last
    // of them.
    return kind <= ControlKind::Password;
}

bool is_push_button(ControlKind kind) {
    return kind == ControlKind::Submit || kind == ControlKind::Reset || kind == ControlKind::Button;
}

std::string collapsed_text(const Document& doc, NodeId node,
                           const std::function<bool(NodeId)>& skip) {
    std::string out;
    bool pending_space = false;
    std::vector<NodeId> stack{node};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        if (doc.nodes.kind(id) == NodeKind::Text) {
            append_collapsed(out, doc.nodes[id].text, pending_space);
            continue;
        }
        // The starting node is never tested, and a skipped node takes its whole subtree with it.
        // Text nodes are handled above, so skip does not see them.
        if (id != node && skip && skip(id)) continue;
        const auto children = doc.nodes.children(id);
        // Pushing in reverse leaves the first child on top, so text is gathered in document order.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

std::string push_button_caption(const Document& doc, NodeId node, ControlKind kind) {
    if (tag_name(doc, node) == "button") return collapsed_text(doc, node);
    // A value that is present but empty still wins and gives a blank caption instead of the
    // default.
    if (const auto value = get_attr(doc, node, "value")) return std::string(*value);
    if (kind == ControlKind::Submit) return "提交";
    if (kind == ControlKind::Reset) return "重置";
    return "";
}

// Looks at the first child alone. The view refers to the document's text, so it must not outlive
// the document.
std::string_view textarea_text(const Document& doc, NodeId node) {
    const auto children = doc.nodes.children(node);
    if (children.empty() || doc.nodes.kind(children.front()) != NodeKind::Text) return {};
    return doc.nodes[children.front()].text;
}

std::vector<SelectOption> select_options(const Document& doc, NodeId select) {
    std::vector<SelectOption> options;
    const auto add = [&](NodeId option, std::string_view group, bool group_disabled) {
        SelectOption o;
        o.node = option;
        const std::string text = collapsed_text(doc, option);
        const auto label = get_attr(doc, option, "label");
        // An empty label falls back to the option's text, while an empty value below is kept
        // because its presence alone decides.
        o.label = label && !label->empty() ? std::string(*label) : text;
        const auto value = get_attr(doc, option, "value");
        o.value = value ? std::string(*value) : text;
        o.group = std::string(group);
        o.disabled = group_disabled || get_attr(doc, option, "disabled").has_value();
        options.push_back(std::move(o));
    };
    std::size_t selected = SIZE_MAX;
    const auto note_selected = [&](NodeId option) {
        // Must run right after add, when the option is the last element. A later selected option
        // overwrites an earlier one, so the last stands.
        if (get_attr(doc, option, "selected")) selected = options.size() - 1;
    };
    for (const NodeId child : doc.nodes.children(select)) {
        const std::string_view tag = tag_name(doc, child);
        if (tag == "option") {
            add(child, "", false);
            note_selected(child);
        } else if (tag == "optgroup") {
            const std::string_view group = get_attr(doc, child, "label").value_or("");
            const bool disabled = get_attr(doc, child, "disabled").has_value();
            for (const NodeId option : doc.nodes.children(child)) {
                if (tag_name(doc, option) != "option") continue;
                add(option, group, disabled);
                note_selected(option);
            }
        }
    }
    // With no selected attribute the first enabled option is taken: index 1 for disabled, enabled,
    // enabled. If there is none, selected stays SIZE_MAX and no option is marked.
    if (selected == SIZE_MAX) {
        const auto first = std::find_if(options.begin(), options.end(),
                                        [](const SelectOption& o) { return !o.disabled; });
        if (first != options.end()) selected = static_cast<std::size_t>(first - options.begin());
    }
    if (selected != SIZE_MAX) options[selected].selected = true;
    return options;
}

// The pointer goes into the caller's vector and lasts until that vector is changed or destroyed;
// null means no option is marked.
const SelectOption* shown_option(const std::vector<SelectOption>& options) {
    for (const SelectOption& o : options)
        if (o.selected) return &o;
    return nullptr;
}

}  // namespace ovix
