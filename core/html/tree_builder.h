// Builds the node arena: the open-element stack, the text buffer and the closing rules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "html/document.h"

namespace ovix::html {

class TreeBuilder {
  public:
    TreeBuilder();

    void append_text(std::string_view text) { text_.append(text); }
    // Turns the buffered text (less its trailing space, LF, tab and CR) into a text node.
    void flush_text();

    void add_comment() { add_node(NodeKind::Comment, {}, {}); }
    void add_doctype() { add_node(NodeKind::Doctype, {}, {}); }

    // Applies the start-tag rules. Returns the raw-text name when the element's
    // content is to be read as raw text, empty otherwise.
    std::string_view start_tag(std::string name, std::vector<Attr> attrs, bool self_closing);
    // An end tag (name already lower case).
    void end_tag(std::string_view name);

    Document finish();

    // How far through the input the parser is, so that the node arena grows to the
    // total this projects rather than doubling.
    void note_progress(std::size_t done, std::size_t total) {
        done_ = done;
        total_ = total;
    }

  private:
    using NameId = std::uint32_t;

    struct OpenElement {
        NodeId node;
        NameId name;
        NodeId attach;               // parent for nodes created while this is the top
        std::uint32_t attach_depth;  // tree depth of `attach`
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    NameId intern(std::string_view name);
    NameId find_name(std::string_view name) const;

    NodeId add_node(NodeKind kind, std::string text, std::vector<Attr> attrs);
    void push(NodeId node, NameId name);
    void pop();
    void close_element(NameId name);
    void cut_to_root();
    bool is_open(NameId name) const { return open_count_[name] != 0; }

    void make_room();

    Document doc_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    std::size_t grown_size_ = 0;  // node count and progress at the last growth
    std::size_t grown_done_ = 0;
    std::vector<OpenElement> stack_;
    std::string text_;

    std::unordered_map<std::string, NameId, NameHash, std::equal_to<>> name_ids_;
    std::vector<std::uint8_t> name_flags_;
    std::vector<std::uint32_t> open_count_;  // stack entries per name, so misses cost nothing
};

}  // namespace ovix::html
