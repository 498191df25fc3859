// Builds the node arena: the open-element stack, the text buffer and the closing rules.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "html/document.h"
#include "html/document_builder.h"
#include "html/root_attributes.h"
#include "html/tag_scanner.h"
#include "render_mode.h"

namespace ovix::html {

class TreeBuilder {
  public:
    // Texts and values are slices of `source`, kept as slices or copied (see DocumentBuilder).
    // Reading mode needs `copy`: decoded texts are added to the document's own text.
    // `roots`: the html and body tags' attributes, given to those elements as they are made.
    TreeBuilder(std::string_view source, bool copy, RenderMode mode = RenderMode::Exact,
                const RootAttributes* roots = nullptr);

    // Running text: the buffer is always one stretch of the source, because everything
    // that is not text flushes it first; `begin` and `end` are byte offsets.
    void append_text(std::size_t begin, std::size_t end) {
        if (text_begin_ == text_end_) text_begin_ = begin;
        text_end_ = end;
    }
    // Turns the buffered text (less its trailing space, LF, tab and CR) into a text node.
    // In reading mode the text is kept whole, with its references decoded.
    void flush_text();

    void add_comment() { builder_.add_comment(stack_.back().attach); }
    void add_doctype() { builder_.add_doctype(stack_.back().attach); }

    // Applies the start-tag rules to a tag whose name is `raw_name` as written. Returns
    // the raw-text name when the element's content is to be read as raw text, empty
    // otherwise.
    std::string_view start_tag(std::string_view raw_name, std::span<const RawAttribute> attrs,
                               bool self_closing);
    // An end tag, its name as written.
    void end_tag(std::string_view raw_name);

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

    NameId name_id(std::string_view raw_name);
    NameId find_name(std::string_view raw_name) const;

    void make_room();
    void flush_reading_text();
    void add_attribute(const RawAttribute& a, std::uint32_t name);
    // Appends to the last element made, its names lower-cased.
    void add_attributes(std::span<const RawAttribute> attrs);
    NodeId add_element(NameId name, std::span<const RawAttribute> attrs);
    void push(NodeId node, NameId name);
    void pop();
    void close_element(NameId name);
    // Reading mode: closes the open li of the innermost list, as an li start tag does.
    void close_list_item();
    // Reading mode: a td, th, tr or row group start tag ends the open parts of its own table
    // it cannot sit in.
    void close_table_part(std::string_view tag);
    void cut_to_root();
    bool is_open(NameId name) const { return name < open_count_.size() && open_count_[name] != 0; }

    std::string_view source_;
    DocumentBuilder builder_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    std::size_t grown_size_ = 0;  // node count and progress at the last growth
    std::size_t grown_done_ = 0;
    std::vector<OpenElement> stack_;
    std::size_t text_begin_ = 0;
    std::size_t text_end_ = 0;
    std::string lower_;  // scratch for lower-casing names
    bool reading_ = false;
    // Reading mode: a new-line that starts the next text is dropped (after pre, listing,
    // textarea).
    bool drop_newline_ = false;
    std::string decoded_;  // scratch for decoding references

    // By name table entry: the element sets a name belongs to, and how many stack
    // entries carry it (so that a miss costs nothing).
    std::vector<std::uint8_t> name_flags_;
    std::vector<std::uint32_t> open_count_;
};

}  // namespace ovix::html
