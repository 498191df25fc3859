#include "html/tree_builder.h"

#include <optional>
#include <utility>

#include "html/char_refs.h"
#include "html/element_sets.h"
#include "html/html_integers.h"
#include "memory/growth.h"
#include "unicode/unicode.h"

namespace ovix::html {
namespace {

// Names the builder refers to by id; interned first, in this order.
enum FixedName : std::uint32_t { kHtml, kHead, kBody, kLi, kP, kTr, kTd, kTh, kOption };
constexpr std::string_view kFixedNames[] = {"html", "head", "body", "li",    "p",
                                            "tr",   "td",   "th",   "option"};

constexpr std::uint32_t kUnknownName = 0xFFFFFFFF;

// A view that outlives the builder's tables.
std::string_view raw_text_name(std::string_view name) {
    return element_name_with(name, kRawTextElement);
}

// `name` lower-cased into `scratch` when it needs it; most names are lower-case ASCII
// already and come back as they are.
std::string_view lower_name(std::string_view name, std::string& scratch) {
    bool plain = true;
    bool ascii = true;
    for (const char ch : name) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80) ascii = false;
        if (b >= 'A' && b <= 'Z') plain = false;
    }
    if (!ascii) {
        scratch = to_lower(name);
        return scratch;
    }
    if (plain) return name;
    scratch.assign(name);
    for (char& ch : scratch)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 0x20);
    return scratch;
}

}  // namespace

TreeBuilder::TreeBuilder(std::string_view source, bool copy, RenderMode mode,
                         const RootAttributes* roots)
    : source_(source), builder_(source, copy), reading_(mode == RenderMode::Reading) {
    for (std::string_view name : kFixedNames) name_id(name);
    // Each element's attributes follow it in the arena, before the next element.
    builder_.add_element(kNoNode, kHtml);
    if (roots) add_attributes(roots->html);
    builder_.add_element(kHtmlNode, kHead);
    builder_.add_element(kHtmlNode, kBody);
    if (roots) add_attributes(roots->body);
    push(kHtmlNode, kHtml);
    push(kHeadNode, kHead);
}

TreeBuilder::NameId TreeBuilder::name_id(std::string_view raw_name) {
    const NameId id = builder_.intern_name(lower_name(raw_name, lower_));
    while (name_flags_.size() <= id) {
        name_flags_.push_back(
            element_flags(builder_.name(static_cast<NameId>(name_flags_.size()))));
        open_count_.push_back(0);
    }
    return id;
}

TreeBuilder::NameId TreeBuilder::find_name(std::string_view raw_name) const {
    std::string scratch;
    const std::uint32_t entry = builder_.find_name(lower_name(raw_name, scratch));
    return entry == DocumentBuilder::kNoName ? kUnknownName : entry;
}

void TreeBuilder::make_room() {
    const std::size_t size = builder_.size();
    // Nodes per input byte since the last growth (a long head of styles would make the
    // rate from the start too low), carried over the rest of the input.
    std::optional<double> projected;
    if (done_ > grown_done_ && done_ < total_) {
        const double rate =
            static_cast<double>(size - grown_size_) / static_cast<double>(done_ - grown_done_);
        projected = static_cast<double>(size) + rate * (total_ - done_);
    }
    const bool fair_sample = done_ - grown_done_ >= total_ / 64;
    grown_size_ = size;
    grown_done_ = done_;
    builder_.reserve(grown_capacity(size, projected, fair_sample));
}

NodeId TreeBuilder::add_element(NameId name, std::span<const RawAttribute> attrs) {
    if (builder_.size() == builder_.capacity()) make_room();
    const NodeId id = builder_.add_element(stack_.back().attach, name);
    add_attributes(attrs);
    return id;
}

void TreeBuilder::add_attributes(std::span<const RawAttribute> attrs) {
    for (const RawAttribute& a : attrs)
        add_attribute(a, builder_.intern_name(lower_name(a.name, lower_)));
}

void TreeBuilder::add_attribute(const RawAttribute& a, std::uint32_t name) {
    const std::string_view value = source_.substr(a.value_begin, a.value_length);
    if (!reading_ || value.find('&') == std::string_view::npos) {
        builder_.add_attribute_slice(name, a.value_begin, a.value_length);
        return;
    }
    decoded_.clear();
    decode_char_refs(value, RefContext::Attribute, decoded_);
    builder_.add_attribute(name, decoded_);
}

void TreeBuilder::push(NodeId node, NameId name) {
    std::uint32_t depth = 0;
    const NodeId parent = builder_.parent(node);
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

void TreeBuilder::close_list_item() {
    if (!is_open(kLi)) return;
    // A new item closes the open one of its own list, not one a nested list sits in.
    for (std::size_t i = stack_.size(); i-- > 1;) {
        const NameId name = stack_[i].name;
        if (name == kLi) {
            close_element(kLi);
            return;
        }
        const std::string_view tag = builder_.name(name);
        if (tag == "ul" || tag == "ol" || tag == "menu") return;
    }
}

void TreeBuilder::close_table_part(std::string_view tag) {
    const bool cell = tag == "td" || tag == "th";
    const bool row = tag == "tr";
    const bool group = tag == "thead" || tag == "tbody" || tag == "tfoot";
    if (!cell && !row && !group) return;
    // The outermost open part the new one ends, looking no further out than its own table
    // (or, for a cell, its own row), so a nested table leaves the outer one open.
    std::size_t cut = 0;
    for (std::size_t i = stack_.size(); i-- > 1;) {
        const std::string_view open = builder_.name(stack_[i].name);
        if (open == "table" || (cell && open == "tr")) break;
        const bool ends = open == "td" || open == "th" ? cell
                          : open == "tr"
                              ? !cell
                              : group && (open == "thead" || open == "tbody" || open == "tfoot");
        if (ends) cut = i;
    }
    if (cut == 0) return;
    while (stack_.size() > cut) pop();
}

void TreeBuilder::cut_to_root() {
    while (stack_.size() > 1) pop();
}

void TreeBuilder::flush_text() {
    if (reading_) {
        flush_reading_text();
        return;
    }
    std::size_t end = text_end_;
    while (end > text_begin_ && (source_[end - 1] == ' ' || source_[end - 1] == '\n' ||
                                 source_[end - 1] == '\t' || source_[end - 1] == '\r'))
        --end;
    if (end > text_begin_) {
        if (builder_.size() == builder_.capacity()) make_room();
        builder_.add_text_slice(stack_.back().attach, text_begin_, end - text_begin_);
    }
    text_begin_ = text_end_ = 0;
}

void TreeBuilder::flush_reading_text() {
    std::size_t begin = text_begin_;
    const std::size_t end = text_end_;
    text_begin_ = text_end_ = 0;
    if (std::exchange(drop_newline_, false) && begin < end) {
        if (source_[begin] == '\r' && begin + 1 < end && source_[begin + 1] == '\n') ++begin;
        if (source_[begin] == '\n' || source_[begin] == '\r') ++begin;
    }
    if (begin >= end) return;
    // Text before any body content starts the body, as an element does; the white space
    // before it is the head's.
    const NameId top = stack_.back().name;
    if (top == kHead || top == kHtml) {
        std::size_t first = begin;
        while (first < end && is_html_space(source_[first])) ++first;
        if (first < end) {
            begin = first;
            cut_to_root();
            push(kBodyNode, kBody);
        }
    }
    if (builder_.size() == builder_.capacity()) make_room();
    const NodeId parent = stack_.back().attach;
    const std::string_view text = source_.substr(begin, end - begin);
    // Script and style keep their text as written; everything else, title and textarea
    // included, has its references decoded.
    const std::string_view parent_name = builder_.name(stack_.back().name);
    if (text.find('&') == std::string_view::npos || parent_name == "script" ||
        parent_name == "style") {
        builder_.add_text_slice(parent, begin, end - begin);
        return;
    }
    decoded_.clear();
    decode_char_refs(text, RefContext::Text, decoded_);
    builder_.add_text(parent, decoded_);
}

std::string_view TreeBuilder::start_tag(std::string_view raw_name,
                                        std::span<const RawAttribute> attrs, bool self_closing) {
    const NameId id = name_id(raw_name);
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
    const NameId top = stack_.back().name;
    const bool starts_body = !(flags & kHeadContentElement) && (top == kHead || top == kHtml);
    if (flags & kVoidElement) {
        // Reading mode: an img or hr before any body content starts the body, as other
        // elements do, instead of staying in the head where nothing shows it.
        if (reading_ && starts_body) {
            cut_to_root();
            push(kBodyNode, kBody);
        }
        add_element(id, attrs);
        return {};
    }
    if (starts_body) {
        cut_to_root();
        push(kBodyNode, kBody);
    }
    if (id == kLi) {
        if (reading_) {
            close_list_item();
        } else {
            close_element(kLi);
        }
    }
    if (id == kP) close_element(kP);
    if (flags & kBlockElement) close_element(kP);
    if (reading_) {
        close_table_part(builder_.name(id));
    } else {
        if (id == kTr) close_element(kTr);
        if (id == kTd || id == kTh) {
            close_element(kTd);
            close_element(kTh);
        }
    }
    if (id == kOption) close_element(kOption);
    const bool raw_text = flags & kRawTextElement;
    const std::string_view raw_name_set =
        raw_text ? raw_text_name(builder_.name(id)) : std::string_view();
    const NodeId node = add_element(id, attrs);
    // A self-closing tag stays empty unless it is a block or raw-text element.
    const bool open = !self_closing || raw_text || (flags & kBlockElement);
    if (open) push(node, id);
    if (reading_ && open) {
        const std::string_view name = builder_.name(id);
        drop_newline_ = name == "pre" || name == "listing" || name == "textarea";
    }
    return raw_name_set;
}

void TreeBuilder::end_tag(std::string_view raw_name) {
    if (raw_name.empty()) return;
    const NameId id = find_name(raw_name);
    if (id == kHtml) return;
    close_element(id);
}

Document TreeBuilder::finish() {
    flush_text();
    return builder_.finish();
}

}  // namespace ovix::html
