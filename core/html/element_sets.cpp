/*
 * Maps an element name to a byte of flags through one sorted constant table. Both public functions
 * go through find_element, which gives a pointer to the row, or null for a name not listed. The
 * row order is checked at compile time because a binary search could miss names in an unsorted
 * table. Parser flags and display flags share the byte but are set independently.
 */
#include "html/element_sets.h"

#include "html/name_table.h"

namespace ovix::html {
namespace {

struct NamedFlags {
    std::string_view name;
    std::uint8_t flags;
};

// Sets the parser's block bit and the display bit together, 4 + 16 = 20. Rows that belong to one
// of the two sets name that bit alone, as tbody and address do.
constexpr std::uint8_t kBlock = kBlockElement | kDisplayBlock;
constexpr std::uint8_t kHeadMeta = kVoidElement | kHeadContentElement | kDisplayNone;
constexpr std::uint8_t kHeadRaw = kRawTextElement | kHeadContentElement | kDisplayNone;

// Sorted by name for the binary search below.
constexpr NamedFlags kKnownElements[] = {
    {"address", kDisplayBlock},
    {"article", kBlock},
    {"aside", kBlock},
    {"base", kHeadContentElement},
    {"blockquote", kBlock},
    {"body", kDisplayBlock},
    {"br", kVoidElement | kBlockElement},
    {"col", kVoidElement},
    {"dd", kBlock},
    {"div", kBlock},
    {"dl", kBlock},
    {"dt", kBlock},
    {"embed", kVoidElement},
    {"fieldset", kBlock},
    {"figcaption", kDisplayBlock},
    {"figure", kBlock},
    {"footer", kBlock},
    {"form", kBlock},
    {"h1", kBlock},
    {"h2", kBlock},
    {"h3", kBlock},
    {"h4", kBlock},
    {"h5", kBlock},
    {"h6", kBlock},
    {"head", kDisplayNone},
    {"header", kBlock},
    {"hr", kVoidElement | kBlock},
    {"html", kDisplayBlock},
    {"img", kVoidElement | kDisplayInlineBlock},
    {"input", kVoidElement},
    {"li", kBlock},
    {"link", kHeadMeta},
    {"main", kBlock},
    {"meta", kHeadMeta},
    {"nav", kBlock},
    {"noscript", kHeadContentElement},
    {"ol", kBlock},
    {"p", kBlock},
    {"pre", kBlock},
    {"script", kHeadRaw},
    {"section", kBlock},
    {"source", kVoidElement},
    {"style", kHeadRaw},
    {"table", kBlock},
    {"tbody", kBlockElement},
    {"td", kBlock},
    {"template", kHeadContentElement},
    {"textarea", kRawTextElement},
    {"th", kBlock},
    {"thead", kBlockElement},
    {"title", kHeadRaw},
    {"tr", kBlock},
    {"ul", kBlock},
    {"wbr", kVoidElement},
};

// Strictly ascending: sorted, no name twice.
static_assert(names_ascend(kKnownElements, &NamedFlags::name),
              "element names must be sorted and distinct");

const NamedFlags* find_element(std::string_view name) {
    return find_by_name(kKnownElements, &NamedFlags::name, name);
}

}  // namespace

std::uint8_t element_flags(std::string_view name) {
    const NamedFlags* known = find_element(name);
    return known ? known->flags : 0;
}

std::string_view element_name_with(std::string_view name, std::uint8_t flags) {
    const NamedFlags* known = find_element(name);
    // All requested bits must be present: for kVoidElement | kDisplayNone (65), link with 73
    // matches, while br with 5 gives an empty view.
    return known && (known->flags & flags) == flags ? known->name : std::string_view();
}

}  // namespace ovix::html
