#include "html/tree_builder.h"

#include "html/element_sets.h"

namespace ovix::html {
namespace {

// Names the builder refers to by id; interned first, in this order.
enum FixedName : std::uint32_t { kHtml, kHead, kBody, kLi, kP, kTr, kTd, kTh, kOption };
constexpr std::string_view kFixedNames[] = {"html", "head", "body", "li",    "p",
                                            "tr",   "td",   "th",   "option"};

constexpr std::uint32_t kUnknownName = 0xFFFFFFFF;

// A view that outlives the node arena's reallocations.
std::string_view raw_text_name(std::string_view name) {
    return element_name_with(name, kRawTextElement);
}

}  // namespace

TreeBuilder::TreeBuilder() {
    for (std::string_view name : kFixedNames) intern(name);
    doc_.nodes.resize(3);
    doc_.nodes[kHtmlNode].text = "html";
    doc_.nodes[kHeadNode].text = "head";
    doc_.nodes[kHeadNode].parent = kHtmlNode;
    doc_.nodes[kBodyNode].text = "body";
    doc_.nodes[kBodyNode].parent = kHtmlNode;
    doc_.nodes[kHtmlNode].children = {kHeadNode, kBodyNode};
    push(kHtmlNode, kHtml);
    push(kHeadNode, kHead);
}

TreeBuilder::NameId TreeBuilder::intern(std::string_view name) {
    auto it = name_ids_.find(name);
    if (it != name_ids_.end()) return it->second;
    auto id = static_cast<NameId>(name_flags_.size());
    name_ids_.emplace(std::string(name), id);
    name_flags_.push_back(element_flags(name));
    open_count_.push_back(0);
    return id;
}

TreeBuilder::NameId TreeBuilder::find_name(std::string_view name) const {
    auto it = name_ids_.find(name);
    return it == name_ids_.end() ? kUnknownName : it->second;
}

void TreeBuilder::make_room() {
    std::vector<Node>& nodes = doc_.nodes;
    const std::size_t size = nodes.size();
    const std::size_t least = size + size / 8 + 16;
    const std::size_t most = 2 * size + 16;
    std::size_t want = most;
    // Nodes per input byte since the last growth (a long head of styles would make the
    // rate from the start too low), carried over the rest of the input. Once that rate
    // rests on a fair sample the step may exceed double: each growth touches fresh
    // memory, so one right-sized step beats several doublings.
    if (done_ > grown_done_ && done_ < total_) {
        const double rate =
            static_cast<double>(size - grown_size_) / static_cast<double>(done_ - grown_done_);
        const double projected = static_cast<double>(size) + rate * (total_ - done_);
        want = static_cast<std::size_t>(projected * 1.05) + 16;
        if (want > most && done_ - grown_done_ < total_ / 64) want = most;
    }
    grown_size_ = size;
    grown_done_ = done_;
    nodes.reserve(want < least ? least : want);
}

NodeId TreeBuilder::add_node(NodeKind kind, std::string text, std::vector<Attr> attrs) {
    if (doc_.nodes.size() == doc_.nodes.capacity()) make_room();
    auto id = static_cast<NodeId>(doc_.nodes.size());
    NodeId parent = stack_.back().attach;
    Node& node = doc_.nodes.emplace_back();
    node.kind = kind;
    node.text = std::move(text);
    node.attrs = std::move(attrs);
    node.parent = parent;
    doc_.nodes[parent].children.push_back(id);
    return id;
}

void TreeBuilder::push(NodeId node, NameId name) {
    std::uint32_t depth = 0;
    NodeId parent = doc_.nodes[node].parent;
    if (node == kHeadNode || node == kBodyNode) {
        depth = 1;
    } else if (parent != kNoNode) {
        // New elements sit one below the top's attach point.
        depth = stack_.back().attach_depth + 1;
    }
    if (depth < kMaxTreeDepth) {
        stack_.push_back({node, name, node, depth});
    } else {
        // At the cap: later nodes go beside this one rather than inside it.
        stack_.push_back({node, name, parent, depth - 1});
    }
    ++open_count_[name];
}

void TreeBuilder::pop() {
    --open_count_[stack_.back().name];
    stack_.pop_back();
}

void TreeBuilder::close_element(NameId name) {
    if (name == kUnknownName || !is_open(name)) return;
    while (stack_.back().name != name) pop();
    pop();
}

void TreeBuilder::cut_to_root() {
    while (stack_.size() > 1) pop();
}

void TreeBuilder::flush_text() {
    std::size_t end = text_.size();
    while (end > 0 && (text_[end - 1] == ' ' || text_[end - 1] == '\n' || text_[end - 1] == '\t' ||
                       text_[end - 1] == '\r'))
        --end;
    if (end > 0) {
        text_.resize(end);
        add_node(NodeKind::Text, std::move(text_), {});
    }
    text_ = std::string();
}

std::string_view TreeBuilder::start_tag(std::string name, std::vector<Attr> attrs,
                                        bool self_closing) {
    NameId id = intern(name);
    if (id == kHtml) return {};
    if (id == kHead) {
        if (!is_open(kHead)) push(kHeadNode, kHead);
        return {};
    }
    if (id == kBody) {
        cut_to_root();
        push(kBodyNode, kBody);
        return {};
    }
    const std::uint8_t flags = name_flags_[id];
    if (flags & kVoidElement) {
        add_node(NodeKind::Element, std::move(name), std::move(attrs));
        return {};
    }
    NameId top = stack_.back().name;
    if (!(flags & kHeadContentElement) && (top == kHead || top == kHtml)) {
        cut_to_root();
        push(kBodyNode, kBody);
    }
    if (id == kLi) close_element(kLi);
    if (id == kP) close_element(kP);
    if (flags & kBlockElement) close_element(kP);
    if (id == kTr) close_element(kTr);
    if (id == kTd || id == kTh) {
        close_element(kTd);
        close_element(kTh);
    }
    if (id == kOption) close_element(kOption);
    const bool raw_text = flags & kRawTextElement;
    std::string_view raw_name = raw_text ? raw_text_name(name) : std::string_view();
    NodeId node = add_node(NodeKind::Element, std::move(name), std::move(attrs));
    // A self-closing tag stays empty unless it is a block or raw-text element.
    if (!self_closing || raw_text || (flags & kBlockElement)) push(node, id);
    return raw_name;
}

void TreeBuilder::end_tag(std::string_view name) {
    if (name.empty() || name == "html") return;
    close_element(find_name(name));
}

Document TreeBuilder::finish() {
    flush_text();
    return std::move(doc_);
}

}  // namespace ovix::html
