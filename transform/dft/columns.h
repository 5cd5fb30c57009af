// Batched columns of the complex DFT of lengths that are not powers of two: up to 16 columns of
// an image at once, one column per lane, each through the operations of its one-dimensional
// executor in the same order (the prime-factor plan: innermost transforms, then the stages from
// the innermost out, each column of a stage the radix butterfly over the twiddled rows; the
// direct method: the symmetric-pair sums), then the scale of the specification's flag. Every
// output equals, bit for bit, that of the one-dimensional transform of the column.
#pragma once

#include <cstdint>

#include "transform/dft/dft.h"

namespace zot::dft {

// Whether the batched columns cover a specification block: complex, longer than 16 values, not
// a power of two, by the prime-factor plan or the direct method (not the chirp convolution).
bool columnsCover(const std::uint8_t* block);

// The bytes of work area a call of `lanes` columns takes: 64 (up to 8 lanes) or 128 bytes a
// value.
std::int64_t columnsWorkBytes(const std::uint8_t* block, int lanes);

// Columns e < lanes (1 .. 16) of a layout of P floats a pixel, K channels: the complex value of
// column e in a row has its real part at byte (e / K) * 8P + 4 (e % K) and its imaginary part 4P
// bytes after it. From rows of src (step sStep bytes, any alignment) to rows of dst (dStep),
// which may be src: every row is read before any is written. work: 64-byte aligned, of
// columnsWorkBytes bytes; or, when work2 (64-byte aligned) is given, of `first` bytes, the
// values that do not fit whole in them at work2 (which holds the rest, up to 128 bytes more than
// the bytes missing at work). The caller has checked columnsCover. (The AVX-512 build: `first`
// kSixteenLanes, with work2 null, takes a group of up to eight lanes on the sixteen-lane form too,
// the lanes past `lanes` zero, its area at work of columnsWorkBytes(block, 16) bytes; see
// columnGroup.)
constexpr std::int64_t kSixteenLanes = -1;
template <bool Inv>
void columns(const std::uint8_t* block, int P, int K, int lanes, const void* src,
             std::int64_t sStep, void* dst, std::int64_t dStep, float* work, float* work2,
             std::int64_t first);

// The same kernel over up to 16 rows of an image (value y of row r in lane r, any alignment,
// src may be dst: every row read before any is written), moved in blocks of 8 values by
// transposes; real rows (even lengths) with the one-dimensional executor's recombination and
// layout moves on the lanes. rowLanes: the rows a call takes (16, or 8 on 256-bit lanes), 0 when
// not covered (columnsCover fails, or a real row is odd or its half length not batched): the
// work area of that many lanes takes at most kRowsArea bytes (on the stack), or at most
// kRowsSplit bytes split between `room` bytes of the caller's 64-byte-aligned buffer and the
// stack. rowsCover: sixteen lanes' area on the stack alone.
constexpr int kRowsArea = 65536;
constexpr std::int64_t kRowsSplit = 4 * std::int64_t(kRowsArea);
int rowLanes(const std::uint8_t* block, std::int64_t room);
bool rowsCover(const std::uint8_t* block);
template <bool Inv>
void rows(const std::uint8_t* block, int lanes, const void* src, std::int64_t sStep, void* dst,
          std::int64_t dStep, std::uint8_t* buffer = nullptr, std::int64_t room = 0);
#ifndef ZOT_EMULATED_AVX512
// (the AVX-512 build) rows, with the bits a group of up to eight rows has in a group of sixteen
// where two NaNs meet: the eight-lane form of the kernel, whose sums the compiler orders in its
// own way, takes only groups whose parts are all finite and below 2^32 (no NaN comes up, and
// both forms give the same bits and flags), or whose sixteen lanes' area would not fit; any
// other group goes through the sixteen-lane form, copied to the first rows of sixteen with
// zero rows after them (in a heap block; the eight-lane form when the heap refuses it) and
// back. (row_groups.cpp: the kernel's own unit, given this choice, compiled some of its
// sixteen-lane butterflies otherwise.)
template <bool Inv>
void rowGroup(const std::uint8_t* block, int lanes, const void* src, std::int64_t sStep, void* dst,
              std::int64_t dStep, std::uint8_t* buffer = nullptr, std::int64_t room = 0);
// (the AVX-512 build) columns, the same way: a group of up to eight columns whose parts are all
// finite and below 2^32 on the eight-lane form, any other on the sixteen-lane form in place
// (masked reads and writes of the group's floats as the eight-lane form takes them, the other
// lanes zero), its area of sixteen lanes in a heap block (the eight-lane form when the heap
// refuses it; the direct method takes none).
template <bool Inv>
void columnGroup(const std::uint8_t* block, int P, int K, int lanes, const void* src, std::int64_t sStep, void* dst,
                 std::int64_t dStep, float* work, float* work2, std::int64_t first);
#endif

// Complex columns of a complex specification of 2 to 16 values, eight at a time: the first
// multiple of eight of the `count` columns whose value y is at byte 8 (column) of row y (rows
// `step` bytes apart, any alignment, transformed in place), each lane with the bits of the
// one-dimensional call, scale included (small8.cpp; in the directed roundings, of the call as
// the release build compiles it: its twiddle products are taken in the forms that build's
// compiler folds them to). Each group of eight reads its rows before it writes them. Returns the
// columns done (none for other lengths).
template <bool Inv>
std::int64_t small_columns8(const std::uint8_t* block, std::int64_t count, void* base, std::int64_t step);

}  // namespace zot::dft
