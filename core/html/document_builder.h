// Fills a document's node arena node by node, parents before their children.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "html/document.h"

namespace ovix {

class DocumentBuilder {
  public:
    // Texts and attribute values are copied into the document (add_text, add_element).
    DocumentBuilder();
    // Texts and values also come as slices of `source` (add_text_slice, add_attribute_slice).
    // With `copy`, the document keeps its own copy of `source`; without, it refers to
    // `source`, which must then outlive it.
    DocumentBuilder(std::string_view source, bool copy);

    static constexpr std::uint32_t kNoName = 0xFFFFFFFF;

    // The name table entry of a lower-case element or attribute name.
    std::uint32_t intern_name(std::string_view name);
    // The entry of a name already in the table, or kNoName.
    std::uint32_t find_name(std::string_view name) const;
    std::string_view name(std::uint32_t entry) const;

    // An element with no attributes yet; add_attribute_slice appends to the last node.
    NodeId add_element(NodeId parent, std::uint32_t name);
    void add_attribute_slice(std::uint32_t name, std::size_t begin, std::size_t length);
    // An attribute whose value is copied in (a value that is not a slice of the source).
    void add_attribute(std::uint32_t name, std::string_view value);
    NodeId add_text_slice(NodeId parent, std::size_t begin, std::size_t length);

    // The same with names, texts and values copied in.
    NodeId add_element(NodeId parent, std::string_view name, std::span<const Attr> attrs = {});
    NodeId add_text(NodeId parent, std::string_view text);

    NodeId add_comment(NodeId parent) { return add_node(parent, NodeKind::Comment, {}); }
    NodeId add_doctype(NodeId parent) { return add_node(parent, NodeKind::Doctype, {}); }

    std::size_t size() const { return doc_.nodes.records_.size(); }
    std::size_t capacity() const { return doc_.nodes.records_.capacity(); }
    void reserve(std::size_t nodes) { doc_.nodes.records_.reserve(nodes); }
    NodeId parent(NodeId id) const { return doc_.nodes.records_[id].parent; }

    // Lays out every node's children in one list and hands the document over.
    Document finish();

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    NodeId add_node(NodeId parent, NodeKind kind, document_detail::Slice text);
    document_detail::Slice copy_text(std::string_view text);

    Document doc_;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> name_entries_;
};

}  // namespace ovix
