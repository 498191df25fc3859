/*
 * Gathers the forms and controls of a document into flat records, linked by index. One walk over
 * the tree creates the records and tracks the open forms, labels and disabled fieldsets on stacks,
 * so that each control sees what encloses it. Later passes settle what may depend on elements
 * further on: `form` attributes first, then labels, then the fallback names for controls still
 * without one. Last, positions are copied from the layout boxes.
 */
#include "render/form_records.h"

#include "html/html_integers.h"

#include <algorithm>
#include <unordered_map>

namespace ovix {

namespace {

// Yields one of three fixed lower-case words; a missing or unknown value counts as "get", so
// "POST" gives "post" and "put" gives "get".
std::string_view form_method(std::optional<std::string_view> value) {
    if (value && equals_ignoring_case(*value, "post")) return "post";
    if (value && equals_ignoring_case(*value, "dialog")) return "dialog";
    return "get";
}

std::string_view form_enctype(std::optional<std::string_view> value) {
    if (value && equals_ignoring_case(*value, "multipart/form-data")) return "multipart/form-data";
    if (value && equals_ignoring_case(*value, "text/plain")) return "text/plain";
    return "application/x-www-form-urlencoded";
}

bool has_attr(const Document& doc, NodeId node, std::string_view name) {
    return get_attr(doc, node, name).has_value();
}

// A label's text without what the controls inside it hold (a select's options, a
// textarea's text, a button's caption).
std::string label_text(const Document& doc, NodeId label) {
    return collapsed_text(doc, label, [&](NodeId id) { return control_kind(doc, id).has_value(); });
}

struct OpenLabel {
    NodeId node = kNoNode;
    bool has_for = false;
    std::size_t control = SIZE_MAX;  // the first control inside, for a label without `for`
};

// A disabled fieldset being walked, with the legend whose contents it does not disable; kNoNode
// when it has no legend child.
struct DisabledFieldset {
    NodeId fieldset = kNoNode;
    NodeId first_legend = kNoNode;
};

// Looks at direct children only; a legend nested deeper does not count.
NodeId first_legend(const Document& doc, NodeId fieldset) {
    for (const NodeId child : doc.nodes.children(fieldset))
        if (tag_name(doc, child) == "legend") return child;
    return kNoNode;
}

// Fills what the element itself tells. `kind` must be set before the call, since it chooses where
// the value comes from; form, disabled state, label and position are left to collect_form_records.
void fill_control(ControlRecord& c, const Document& doc, NodeId node) {
    c.name = get_attr(doc, node, "name").value_or("");
    c.placeholder = get_attr(doc, node, "placeholder").value_or("");
    c.readonly = has_attr(doc, node, "readonly");
    c.autofocus = has_attr(doc, node, "autofocus");
    c.maxlength = non_negative_integer(get_attr(doc, node, "maxlength"));
    const auto value = get_attr(doc, node, "value");
    switch (c.kind) {
        case ControlKind::Textarea:
            c.value = textarea_text(doc, node);
            break;
        case ControlKind::Select:
            c.options = select_options(doc, node);
            // Without an option to show, value and text stay empty.
            if (const SelectOption* shown = shown_option(c.options)) {
                c.value = shown->value;
                c.text = shown->label;
            }
            break;
        case ControlKind::Checkbox:
        case ControlKind::Radio:
            // A toggle without a value attribute has the value "on"; an empty attribute is kept as
            // empty.
            c.value = value ? std::string(*value) : "on";
            c.checked = has_attr(doc, node, "checked");
            break;
        default:
            c.value = value.value_or("");
            if (is_push_button(c.kind)) c.text = push_button_caption(doc, node, c.kind);
            break;
    }
    // The overrides are copied as written, not normalised as form_method and form_enctype do, so
    // that an empty string can stand for "no override".
    if (c.kind == ControlKind::Submit || c.kind == ControlKind::Image) {
        c.formaction = get_attr(doc, node, "formaction").value_or("");
        c.formmethod = get_attr(doc, node, "formmethod").value_or("");
        c.formenctype = get_attr(doc, node, "formenctype").value_or("");
    }
}

}  // namespace

// Returns -1 for a missing, unreadable or too large number: "2147483647" is kept, "2147483648"
// gives -1.
std::int64_t non_negative_integer(std::optional<std::string_view> text) {
    const std::optional<std::int64_t> v = text ? parse_html_non_negative(*text) : std::nullopt;
    // Beyond what HTML's integers hold: none.
    return v && *v <= INT32_MAX ? *v : -1;
}

FormRecords collect_form_records(const LayoutTree& tree, const Document& doc) {
    FormRecords out;
    // The first element of each id, gathered only when a form or for attribute asks.
    std::unordered_map<std::string_view, NodeId> ids;
    bool ids_known = false;
    const auto element_with_id = [&](std::string_view id) {
        if (!ids_known) {
            // Set before the scan, so a document without ids is scanned just once. emplace leaves
            // an existing key alone, which is what makes the first element of an id win.
            ids_known = true;
            for (NodeId n = 0; n < doc.nodes.size(); ++n) {
                if (doc.nodes.kind(n) != NodeKind::Element) continue;
                if (const auto value = get_attr(doc, n, "id"); value && !value->empty())
                    ids.emplace(*value, n);
            }
        }
        const auto it = ids.find(id);
        return it == ids.end() ? kNoNode : it->second;
    };
    // Maps nodes to indexes, not pointers, because the record vectors may move their contents
    // while they grow.
    std::unordered_map<NodeId, std::size_t> control_of;
    std::unordered_map<NodeId, std::int32_t> form_of;
    std::vector<std::int32_t> open_forms;
    std::vector<OpenLabel> open_labels;
    std::vector<OpenLabel> labels;  // every label, closed
    std::vector<DisabledFieldset> disabled_fieldsets;
    int disabling =
        0;  // disabled fieldsets around the node, less those whose first legend holds it
    // Runs parallel to out.controls: entry i is the node of control i, which the later passes need
    // to read its attributes.
    std::vector<NodeId> control_nodes;

    walk_tree(
        doc,
        [&](NodeId id) {
            if (doc.nodes.kind(id) != NodeKind::Element) return true;
            const std::string_view tag = tag_name(doc, id);
            // Entering the first legend lifts its fieldset's effect, and leaving it restores that.
            // For one disabled fieldset the count goes 1 on entry, 0 inside the legend, 1 after it
            // and 0 at the end, so only controls outside the legend are disabled by it.
            for (const DisabledFieldset& f : disabled_fieldsets)
                if (f.first_legend == id) --disabling;
            if (tag == "form") {
                const auto index = static_cast<std::int32_t>(out.forms.size());
                out.forms.push_back({get_attr(doc, id, "action").value_or(""),
                                     form_method(get_attr(doc, id, "method")),
                                     form_enctype(get_attr(doc, id, "enctype")),
                                     get_attr(doc, id, "accept-charset").value_or(""),
                                     get_attr(doc, id, "target").value_or("")});
                form_of.emplace(id, index);
                open_forms.push_back(index);
            } else if (tag == "fieldset" && has_attr(doc, id, "disabled")) {
                disabled_fieldsets.push_back({id, first_legend(doc, id)});
                ++disabling;
            } else if (tag == "label") {
                open_labels.push_back({id, has_attr(doc, id, "for"), SIZE_MAX});
            } else if (const auto kind = control_kind(doc, id)) {
                ControlRecord c;
                c.kind = *kind;
                // The innermost open form owns the control, unless a `form` attribute changes that
                // later.
                c.form = open_forms.empty() ? -1 : open_forms.back();
                c.disabled = has_attr(doc, id, "disabled") || disabling > 0;
                fill_control(c, doc, id);
                // The current size is the index the record gets when it is pushed below, so
                // nothing may be added to out.controls in between.
                control_of.emplace(id, out.controls.size());
                // Nested labels may all take the same control. Each keeps the first one it meets,
                // and hidden inputs are passed over.
                for (OpenLabel& l : open_labels)
                    if (!l.has_for && l.control == SIZE_MAX && *kind != ControlKind::Hidden)
                        l.control = out.controls.size();
                out.controls.push_back(std::move(c));
                control_nodes.push_back(id);
            }
            return true;
        },
        [&](NodeId id) {
            if (doc.nodes.kind(id) != NodeKind::Element) return;
            const std::string_view tag = tag_name(doc, id);
            // The legend closes before its fieldset does, so the fieldset's entry is still on the
            // stack here.
            for (const DisabledFieldset& f : disabled_fieldsets)
                if (f.first_legend == id) ++disabling;
            if (tag == "form") {
                open_forms.pop_back();
            } else if (tag == "fieldset" && !disabled_fieldsets.empty() &&
                       disabled_fieldsets.back().fieldset == id) {
                disabled_fieldsets.pop_back();
                --disabling;
            } else if (tag == "label" && !open_labels.empty()) {
                // Elements close in reverse order of opening, so the last open label is the one
                // that ends here.
                labels.push_back(open_labels.back());
                open_labels.pop_back();
            }
        });

    // A form attribute ties a control to the form with that id, or to none.
    for (std::size_t i = 0; i < out.controls.size(); ++i) {
        const auto owner = get_attr(doc, control_nodes[i], "form");
        if (!owner) continue;
        // This waits until the walk is over because the form may come after the control. An
        // unknown or empty id gives kNoNode, which is never a key of form_of, so it ends at -1
        // like the id of an element that is not a form.
        const auto form = form_of.find(element_with_id(*owner));
        out.controls[i].form = form == form_of.end() ? -1 : form->second;
    }
    // Labels in document order: `labels` closed innermost first, so sort by node.
    std::sort(labels.begin(), labels.end(),
              [](const OpenLabel& a, const OpenLabel& b) { return a.node < b.node; });
    for (const OpenLabel& l : labels) {
        std::size_t control = l.control;
        if (l.has_for) {
            control = SIZE_MAX;
            // has_for was set from this same attribute, so the value is present.
            const NodeId target = element_with_id(*get_attr(doc, l.node, "for"));
            if (target != kNoNode) {
                const auto c = control_of.find(target);
                if (c != control_of.end() && out.controls[c->second].kind != ControlKind::Hidden)
                    control = c->second;
            }
        }
        if (control == SIZE_MAX) continue;
        const std::string text = label_text(doc, l.node);
        if (text.empty()) continue;
        std::string& label = out.controls[control].label;
        // Several labels for one control are joined in document order: "First" and "Name" give
        // "First Name".
        if (!label.empty()) label += ' ';
        label += text;
    }
    for (std::size_t i = 0; i < out.controls.size(); ++i) {
        ControlRecord& c = out.controls[i];
        if (!c.label.empty()) continue;
        // Only controls without label text get here; an empty aria-label falls through to the
        // title.
        if (const auto aria = get_attr(doc, control_nodes[i], "aria-label"); aria && !aria->empty())
            c.label = *aria;
        else
            c.label = get_attr(doc, control_nodes[i], "title").value_or("");
    }
    // A control without such a box keeps its initial position and size; if several boxes share its
    // node, the last one counts.
    for (const LayoutBox& box : tree.boxes) {
        if (box.kind != BoxKind::InlineBlock && box.kind != BoxKind::Block) continue;
        const auto it = control_of.find(box.node);
        if (it == control_of.end()) continue;
        ControlRecord& c = out.controls[it->second];
        c.x = box.x;
        c.y = box.y;
        c.w = box.w;
        c.h = box.h;
    }
    return out;
}

}  // namespace ovix
