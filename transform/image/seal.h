// The check word of a specification header: a 32-bit FNV-1a hash of the header's address and of
// its bytes, the four bytes of the word itself counted as zero. An initialiser stores it when
// the structure is complete (just before its identifying value); an executor recomputes it, so a
// block never initialised, initialised at another address, or left by a refused initialisation
// is told apart from a built one before any pointer it holds is followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zot::xform {

// The word of the header bytes at `image` (a copy of them, or the header itself) for a header
// that lies at `at`.
inline std::uint32_t seal(const void* at, const void* image, std::size_t bytes,
                          std::size_t wordOffset) {
    const auto* p = static_cast<const unsigned char*>(image);
    std::uint32_t h = 2166136261u;
    auto mix = [&h](unsigned v) { h = (h ^ (v & 0xffu)) * 16777619u; };
    const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(at);
    for (unsigned i = 0; i < sizeof a; ++i) mix(unsigned(a >> (8 * i)));
    for (std::size_t i = 0; i < bytes; ++i) mix(i - wordOffset < 4 ? 0u : p[i]);
    return h ? h : 1u;
}

// The check word of a header type whose word is the member at `wordOffset`.
template <class H>
std::uint32_t seal_of(const H& header, std::size_t wordOffset) {
    return seal(&header, &header, sizeof(H), wordOffset);
}

// Whether the header holds its check word (the member at `wordOffset`, a 32-bit integer). The
// word depends on nothing but the header's address and bytes, so a header equal byte for byte
// to the last one this thread found holding it, at the same address, holds it too; others are
// hashed again. (The hash's 64 serial steps took about 80 ns in the portable build, 2.5% of a
// 1,920-value row and 7% of a 1,024-value one, and about 45 ns in the AVX-512 build, 61% of a
// 60x1 DFT.)
template <class H>
bool holds_seal(const H& header, std::size_t wordOffset) {
    std::int32_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(&header) + wordOffset, sizeof word);
    static thread_local struct {
        const H* at;
        unsigned char bytes[sizeof(H)];
    } last = {};
    if (last.at == &header && std::memcmp(last.bytes, &header, sizeof(H)) == 0) return true;
    if (word != static_cast<std::int32_t>(seal_of(header, wordOffset))) return false;
    last.at = &header;
    std::memcpy(last.bytes, &header, sizeof(H));
    return true;
}

}  // namespace zot::xform
