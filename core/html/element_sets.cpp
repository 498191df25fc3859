#include "html/element_sets.h"

namespace ovix::html {
namespace {

struct NamedFlags {
    std::string_view name;
    std::uint8_t flags;
};

constexpr std::uint8_t kVoidBlock = kVoidElement | kBlockElement;
constexpr std::uint8_t kVoidHead = kVoidElement | kHeadContentElement;
constexpr std::uint8_t kRawHead = kRawTextElement | kHeadContentElement;

constexpr NamedFlags kKnownElements[] = {
    {"br", kVoidBlock},
    {"hr", kVoidBlock},
    {"img", kVoidElement},
    {"input", kVoidElement},
    {"meta", kVoidHead},
    {"link", kVoidHead},
    {"col", kVoidElement},
    {"wbr", kVoidElement},
    {"embed", kVoidElement},
    {"source", kVoidElement},
    {"script", kRawHead},
    {"style", kRawHead},
    {"title", kRawHead},
    {"textarea", kRawTextElement},
    {"base", kHeadContentElement},
    {"noscript", kHeadContentElement},
    {"template", kHeadContentElement},
    {"div", kBlockElement},
    {"p", kBlockElement},
    {"h1", kBlockElement},
    {"h2", kBlockElement},
    {"h3", kBlockElement},
    {"h4", kBlockElement},
    {"h5", kBlockElement},
    {"h6", kBlockElement},
    {"ul", kBlockElement},
    {"ol", kBlockElement},
    {"li", kBlockElement},
    {"table", kBlockElement},
    {"tr", kBlockElement},
    {"td", kBlockElement},
    {"th", kBlockElement},
    {"thead", kBlockElement},
    {"tbody", kBlockElement},
    {"form", kBlockElement},
    {"section", kBlockElement},
    {"header", kBlockElement},
    {"footer", kBlockElement},
    {"nav", kBlockElement},
    {"main", kBlockElement},
    {"article", kBlockElement},
    {"aside", kBlockElement},
    {"blockquote", kBlockElement},
    {"pre", kBlockElement},
    {"figure", kBlockElement},
    {"fieldset", kBlockElement},
    {"dl", kBlockElement},
    {"dt", kBlockElement},
    {"dd", kBlockElement},
};

}  // namespace

std::uint8_t element_flags(std::string_view name) {
    for (const NamedFlags& known : kKnownElements)
        if (known.name == name) return known.flags;
    return 0;
}

}  // namespace ovix::html
