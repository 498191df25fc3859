/*
 * Interns computed styles, so that equal ones share one record and one id. A style is flattened to
 * a byte key, hashed together with its family and looked up in an open-addressing table of record
 * ids; only a miss appends a record. Records, hashes and inline variants are parallel vectors
 * indexed by id, so they must grow together. finish() moves the table out of the builder and
 * therefore comes last.
 */
#include "style/style_table.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ovix {

namespace {

constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

// Every field of a style but the family as bytes, floats by their bits, so that equal keys mean
// styles that lay out and paint exactly alike. The family is compared and hashed on its own.
// No field takes more bytes here than in the style, so the style's size bounds the key's.
struct StyleKey {
    unsigned char bytes[sizeof(ComputedStyle)] = {};
    std::size_t size = 0;

    // Copies raw bytes, so it suits only types without padding; the overloads below take structs
    // apart member by member.
    template <class T>
    void put(const T& value) {
        std::memcpy(bytes + size, &value, sizeof value);
        size += sizeof value;
    }
    void put(const Color& c) {
        put(c.r);
        put(c.g);
        put(c.b);
        put(c.a);
    }
    void put(const std::optional<Color>& c) {
        // The flag is written too, and an absent colour still fills a whole Color: absent and a
        // present default colour give different keys of equal length.
        put(c.has_value());
        put(c.value_or(Color{}));
    }
    void put(const SideColors& colors) {
        for (const std::optional<Color>& c : colors) put(c);
    }
    void put(const Length& l) {
        put(l.unit);
        put(l.value);
    }
    void put(const std::string&) {}

    explicit StyleKey(const ComputedStyle& s) {
#define OVIX_PUT_STYLE_FIELD(type, name, initial, inheritance) put(s.name);
        OVIX_STYLE_FIELDS(OVIX_PUT_STYLE_FIELD)
#undef OVIX_PUT_STYLE_FIELD
    }

    std::string_view view() const {
        return std::string_view(reinterpret_cast<const char*>(bytes), size);
    }
};

std::uint64_t hash_of(const ComputedStyle& s, const StyleKey& key) {
    const std::size_t fields = std::hash<std::string_view>{}(key.view());
    const std::size_t family = std::hash<std::string_view>{}(s.font_family);
    return fields ^ (family + 0x9e3779b97f4a7c15ull + (fields << 6) + (fields >> 2));
}

bool same_style(const ComputedStyle& a, const StyleKey& a_key, const ComputedStyle& b) {
    return a.font_family == b.font_family && a_key.view() == StyleKey(b).view();
}

}  // namespace

StyleTable::StyleTable(std::vector<ComputedStyle> per_node) : styles_(std::move(per_node)) {
    of_node_.resize(styles_.size());
    for (std::uint32_t i = 0; i < of_node_.size(); ++i) of_node_[i] = i;
}

StyleTableBuilder::StyleTableBuilder(std::size_t node_count) {
    slots_.assign(64, kEmpty);
    // Needs the slots above, since the probe mask is their count minus one. This first record gets
    // id 0, the id every node is given next.
    intern(default_style());
    table_.of_node_.assign(node_count, 0);
}

void StyleTableBuilder::grow_slots() {
    slots_.assign(slots_.size() * 2, kEmpty);
    const std::size_t mask = slots_.size() - 1;
    // The stored hashes are enough to place each id again. Records are already distinct, so no
    // styles are compared.
    for (std::uint32_t id = 0; id < hashes_.size(); ++id) {
        std::size_t i = hashes_[id] & mask;
        while (slots_[i] != kEmpty) i = (i + 1) & mask;
        slots_[i] = id;
    }
}

std::uint32_t StyleTableBuilder::intern(ComputedStyle style) {
    const StyleKey key(style);
    const std::uint64_t hash = hash_of(style, key);
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; slots_[i] != kEmpty; i = (i + 1) & mask) {
        const std::uint32_t id = slots_[i];
        if (hashes_[id] == hash && same_style(style, key, table_.styles_[id])) return id;
    }
    const auto id = static_cast<std::uint32_t>(table_.styles_.size());
    table_.styles_.push_back(std::move(style));
    // Must come before any growth, which rebuilds the slots from hashes_. With 64 slots, record 33
    // gives 66 > 64 and doubles them to 128.
    hashes_.push_back(hash);
    inline_variants_.push_back(kEmpty);
    slots_[i] = id;
    // At most half full, so that probes stay short.
    if (2 * hashes_.size() > slots_.size()) grow_slots();
    return id;
}

std::uint32_t StyleTableBuilder::inline_variant(std::uint32_t id) {
    if (table_.styles_[id].display == Display::Inline) return id;
    if (inline_variants_[id] == kEmpty) {
        // A copy, because intern() may reallocate styles_ and leave a reference dangling. It may
        // also reallocate inline_variants_, which is why that is indexed only after the call.
        ComputedStyle style = table_.styles_[id];
        style.display = Display::Inline;
        const std::uint32_t variant = intern(std::move(style));
        inline_variants_[id] = variant;
    }
    return inline_variants_[id];
}

}  // namespace ovix
