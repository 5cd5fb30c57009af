// When the row walks write with non-temporal stores: one rule table and one decision over it.
#pragma once

#include "simd/rules.h"

namespace zot::walk {

// --- Streaming policy ------------------------------------------------------------------------

// When a call writes with non-temporal stores. Results never depend on it; only the time does.
// The measure of a call is its element count times per_elem bytes (read plus written bytes when
// per_elem is 0); its row is row_elems times row_scale bytes (the destination's bytes when 0).
enum class Stream { Never, Bytes, Bytes1M, Lines5, Lines8, Lines6Sfs, Copy, CopyRun, SetRun, SetRun64, BytesHalf,
                    Fill1, Fill2, Fill4, Fill8, Planar };

struct StreamRule {
    s64 always_above;  // measure above which the call streams without asking (-1: none)
    int min_row;       // row bytes below which it never streams
    s64 ask_above;     // measure at or below which it never streams and asks nothing (-1: always asks)
    int per_elem;      // bytes of the measure per element (0: read plus written)
    bool need_lines;   // a destination row of at least two cache lines is needed (both sizes asked)
    int line_floor;    // the smallest line size assumed (also when the line size is unknown)
    int row_scale;     // bytes of the row measure per element (0: the destination's bytes)
    int cache_shift;   // the measure is compared with the cache size >> cache_shift
    bool strict;       // streams when the measure exceeds it (otherwise when it reaches it)
    bool need_size;    // a reported cache size of 0 never streams
    int always_bits = 0;  // streams without asking when the bit lengths of row_elems and of the
                          // row count add up to at least this (0: none)
};

// The row of a fill counted in units of 1 << shift bytes: asks above 6 MiB, streams when the
// unit count reaches the cache size in units, and at once when row length and row count together
// have 32 significant bits.
constexpr StreamRule fill_rule(int shift) {
    return {-1, 0, s64(0x600000) >> shift, 1, false, 0, 1, shift, false, false, 32};
}

// The one table, with the reason for each row.
constexpr StreamRule kStreamRules[] = {
    // Never: the call is small or its destination is read back at once.
    {-1, 0, -1, 0, false, 0, 0, 0, false, false},
    // Bytes: widening conversions to 16-bit or float, and fills of four 32-bit channels; traffic up to 512 KiB stays in a core's
    // second-level cache, so the cache size is not even asked for; above it they stream once the
    // traffic reaches the largest cache.
    {-1, 0, 0x80000, 0, false, 0, 0, 0, false, false},
    // Bytes1M: 16-bit to 32-bit widening, whose destination is twice its source: the same test
    // from 1 MiB.
    {-1, 0, 0x100000, 0, false, 0, 0, 0, false, false},
    // Lines5 / Lines8: 8-bit to 32-bit integers and 32-bit integers to float ask on every call:
    // rows of two cache lines or more stream when 5 (8) bytes per element of the image reach the
    // largest cache (the destination plus the share of the source that the prefetcher brings in).
    {-1, 0, -1, 5, true, 0, 0, 0, false, false},
    {-1, 0, -1, 8, true, 0, 0, 0, false, false},
    // Lines6Sfs: integer scale-factor conversions that keep or narrow the width: 6 bytes per
    // element against the cache, rows measured at 2 bytes per element, lines of at least 32 bytes.
    {-1, 0, -1, 6, true, 32, 2, 0, false, false},
    // Copy (bytes of a region with padded rows): beyond 2^31 - 1 bytes a copy cannot stay in any
    // cache, so it streams without asking; rows under 512 bytes are too short for the aligned
    // streaming body to pay; up to 3 MiB the copy fits the caches; above, it streams once it
    // reaches half the largest cache (the source fills the other half).
    {0x7FFFFFFF, 512, 0x300000, 1, false, 0, 1, 1, false, false},
    // CopyRun (one contiguous run of bytes): asks from 4 MiB, streams from half the largest cache.
    {-1, 0, 4194304, 1, false, 0, 1, 1, false, false},
    // SetRun (a run of 1-, 2- or 4-byte elements, in bytes): a fill reads nothing, so it asks from
    // 2 MiB and streams only when it is larger than the whole largest cache (a size of 0 is no
    // answer).
    {-1, 0, 2097152, 1, false, 0, 1, 0, true, true},
    // SetRun64 (a run of 8-byte elements, in elements): asks above 2^18 elements (2 MiB) and
    // streams when the element count exceeds the cache size in 8-byte units.
    {-1, 0, 262144, 1, false, 0, 1, 3, true, false},
    // BytesHalf: same-type maps of one or two images (absolute value, square, root, sums and
    // differences): traffic up to 512 KiB never streams; above it they stream once the traffic
    // reaches half the largest cache, where the destination's lines only crowd out the sources'
    // (measured on 1920x1080 images: 16-bit ones, 12 MB, gain nothing; three-channel 8u, 18 MB,
    // and 32f, 24 MB, gain). The phases of complex values (8 bytes read and 4 written a pair)
    // follow the same rule: 1920x1080, 25 MB, takes 0.9 of the time streamed, 1024x768, 9 MB,
    // and 512x512, 3 MB, no less.
    {-1, 0, 0x80000, 0, false, 0, 0, 1, false, false},
    // Fill1 .. Fill8: fills of one value or pixel, counted in units of 1, 2, 4 or 8 bytes (the
    // element, or the whole pixel of four 8- or 16-bit channels): a fill reads nothing, so up to
    // 6 MiB it stays in the caches and asks nothing; a row length and row count with 32
    // significant bits together are far beyond any cache.
    fill_rule(0), fill_rule(1), fill_rule(2), fill_rule(3),
    // Planar: splits of pixels into planes and joins of planes into pixels read and write every
    // byte once, through up to five streams at once; they stream above 2 MiB of read plus written
    // bytes, whatever the size of the largest cache. Measured with a 105 MiB cache: joins of
    // 2.5 MB and more (four 8u planes of 640x480, four 32f planes of 320x240) and splits of 16- and
    // 32-bit elements from 2.5 MB take 0.6-0.9 of the time with ordinary stores, even where the
    // whole traffic fits the cache; 8-bit splits take the same time either way; at 1.8 MB and
    // below (three 8u planes of 640x480, three 32f planes of 320x240) ordinary stores are faster.
    {0x200000, 0, 0x200000, 0, false, 0, 0, 0, false, false},
};

// Decides for a call of `elems` elements whose destination rows hold `row_elems` elements.
bool streams(Stream rule, s64 elems, s64 row_elems, int src_bytes, int dst_bytes);

}  // namespace zot::walk
