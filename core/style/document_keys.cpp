// The symbols each node carries.
#include "style/selector_index.h"
#include "style/value_readers.h"

#include <algorithm>

namespace ovix {

// Works through the nodes in id order and puts their class and attribute symbols into one shared
// pool. A node keeps a start index and a count for two neighbouring ranges, classes first, then
// attributes.
DocumentKeys build_document_keys(const Document& doc, const SelectorSymbols& symbols) {
    DocumentKeys keys;
    keys.nodes.resize(doc.nodes.size());
    for (NodeId id = 0; id < doc.nodes.size(); ++id) {
        NodeKeys& node = keys.nodes[id];
        node.tag = symbols.find(SimpleSelectorKind::Type, tag_name(doc, id));
        if (const auto value = get_attr(doc, id, "id"))
            node.id = symbols.find(SimpleSelectorKind::Id, *value);

        // Kept as an index, not an iterator, because the pool may reallocate as it grows.
        node.first_class = static_cast<std::uint32_t>(keys.pool.size());
        if (const auto classes = get_attr(doc, id, "class")) {
            for (std::string_view token : white_space_tokens(*classes)) {
                const std::uint32_t symbol = symbols.find(SimpleSelectorKind::Class, token);
                if (symbol != kNoSymbol) keys.pool.push_back(symbol);
            }
        }
        // Distinct, so that a class written twice gathers its rules once.
        const auto class_begin = keys.pool.begin() + node.first_class;
        // unique drops equal neighbours only, so the range is sorted first; starting at
        // class_begin leaves earlier nodes' ranges alone.
        std::sort(class_begin, keys.pool.end());
        keys.pool.erase(std::unique(class_begin, keys.pool.end()), keys.pool.end());
        node.class_count = static_cast<std::uint32_t>(keys.pool.size()) - node.first_class;

        // Taken after the class duplicates are erased, or the range would start too late. With 10
        // symbols in the pool, classes 7, 3, 7 shrink to 3, 7, so first_attribute is 12.
        node.first_attribute = static_cast<std::uint32_t>(keys.pool.size());
        for (const Attr& attr : doc.nodes[id].attrs) {
            const std::uint32_t symbol = symbols.find(SimpleSelectorKind::Attribute, attr.name);
            if (symbol != kNoSymbol) keys.pool.push_back(symbol);
        }
        // Distinct too: an attribute written twice is one key.
        const auto attribute_begin = keys.pool.begin() + node.first_attribute;
        std::sort(attribute_begin, keys.pool.end());
        keys.pool.erase(std::unique(attribute_begin, keys.pool.end()), keys.pool.end());
        node.attribute_count = static_cast<std::uint32_t>(keys.pool.size()) - node.first_attribute;
    }
    return keys;
}

}  // namespace ovix
