/*
 * Packs text as a length header and one LZ4 block, and unpacks it again. The stored length sizes
 * the output buffer and must match what the block yields.
 */
#include "packed_text.h"

#include <lz4.h>

#include <cstdint>

namespace ovix::host {

std::string pack_text(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE)) return {};
    const int size = static_cast<int>(text.size());
    std::string out(4 + static_cast<std::size_t>(LZ4_compressBound(size)), '\0');
    // Lowest byte first, whatever the machine's order: a length of 300 is stored as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((static_cast<std::uint32_t>(size) >> (8 * i)) & 255);
    const int packed =
        LZ4_compress_default(text.data(), out.data() + 4, size, static_cast<int>(out.size() - 4));
    out.resize(4 + static_cast<std::size_t>(packed > 0 ? packed : 0));
    return out;
}

std::string unpack_text(std::string_view packed) {
    if (packed.size() < 4) return {};
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<std::uint32_t>(static_cast<unsigned char>(packed[i])) << (8 * i);
    // Checked before the allocation, since the length comes from the input.
    if (size > static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE)) return {};
    std::string out(size, '\0');
    const int got = LZ4_decompress_safe(
        packed.data() + 4, out.data(), static_cast<int>(packed.size() - 4), static_cast<int>(size));
    // A negative result means a malformed block; a smaller one means the header does not fit it.
    if (got != static_cast<int>(size)) return {};
    return out;
}

}  // namespace ovix::host
