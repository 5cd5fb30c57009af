// The two-dimensional transform frame: a one-dimensional transform along every row, then along
// the columns (inverse real transforms: columns first), with columns and channel planes gathered
// into contiguous vectors of the caller's work buffer, transformed there in place and scattered
// back. A family (the FFT here; the DFT of any length is another) is a policy type that names
// its specification, identifying values, sizes, one-dimensional specifications and calls:
//
//   struct Family {
//     using Spec = ...;                     // the two-dimensional specification
//     static constexpr std::uint32_t kComplexId, kRealId;
//     static constexpr bool kPow2;          // sides are powers of two (FFT grouping, shortcuts)
//     static std::int64_t width(const Spec&), height(const Spec&);
//     static bool valid(const Spec&);       // a header whose id matched is a completed one
//     static const void* rowC(const Spec&), *colC(const Spec&);      // complex row, column
//     static const void* rowR(const Spec&), *colR(const Spec&);      // real row, column
//     static StatusCode cFwd/cInv(const Complex32fc*, Complex32fc*, const void*, zot8u*);
//     static StatusCode rFwd/rInv(const float*, float*, const void*, zot8u*);   // Pack layout
//     static s64 work1(const void*);        // work bytes of a one-dimensional call (aligned)
//     static bool batched(const void*);     // whether batched kernels cover a column spec,
//     static s64 batchWork(const void*, fft::ColumnLayout, int lanes);  // their work bytes,
//     template <bool Inv> static void columns(const void*, fft::ColumnLayout, int lanes,
//                                             const void* src, s64, void* dst, s64, u8* work,
//                                             u8* work2, s64 first);  // work2: the rest of the
//                                                                     // area after `first` bytes
//     static bool anySplit(const void*);    // whether it may be split at any `first`
//     static bool rowBatched(const void*);  // whether batched kernels cover a row spec, and
//     static int rowLanes(const void*, s64 room);   // rows a call with `room` bytes of buffer
//     template <bool Inv> static void rowBatch(const void*, int lanes, const void* src, s64,
//                                              void* dst, s64, u8* buffer = nullptr,
//                                              s64 room = 0);   // up to 16 rows at once
//   };                                      // Spec has a workSize field (bytes, no slack)
//
// Rows the batched row kernels cover go 16 at a time through them (8 when the work area of 16
// fits neither the stack nor the stack and the work buffer), each with the bits of its
// one-dimensional call. Columns the batched kernels cover are transformed straight
// from the rows (no gather), 16 at a time (8 for narrow images, or when the work buffer and a
// bounded stack area cannot hold the work area of 16), each with the bits of its one-dimensional
// call; the others (orders above 18, DFT lengths of 16 values or fewer or of the chirp
// convolution) are gathered as above. A buffer of the reported size and at most 64 KB of stack
// are all the work memory a call takes (the portable build: but for the heap block of the
// batched rows of a length whose area neither holds, and the stage of rows off their floats'
// alignment; the AVX-512 build: but for the heap blocks of rows and of groups of one chunk of
// columns that can meet a NaN, see rowGroup, bodyRows, columnGroup and fftColumns; both: but for
// the tall columns' block, see tallColumns). The portable build sends a few DFT rows or columns,
// or all the rows of a short complex image, whose parts are all below 2^32 through the
// one-dimensional calls instead (fewRows, complexFew, fewColumns).
//
// Each one-dimensional call moves its work pointer up to 64 bytes itself; the first non-zero
// status of one is returned at once, the destination left as far as the passes got.
#pragma once

#include <cstdint>
#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "transform/fft/batch.h"
#include "transform/fft/bitrev.h"
#include "transform/parts_below.h"
#include "image/engine/entry_frames.h"
#include "simd/access.h"
#include "simd/rules.h"
#include "zotip/types.h"
#ifdef ZOT_EMULATED_AVX512
#include "transform/fft/transpose.h"
#endif

namespace zot::xform {

using zot::s64;
using zot::u8;

#define ZOT_TRY(expr)                          \
    do {                                       \
        if (StatusCode st_ = (expr)) return st_; \
    } while (0)

template <class T>
inline T* at(T* base, s64 step, s64 y, s64 byteOff) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(const_cast<std::remove_const_t<T>*>(base)) +
                                step * y + byteOff);
}

// Floats at byte addresses of any alignment (rows are addressed by the byte step whatever its
// remainder): one 4-byte copy each.
inline const char* bytes(const void* p, s64 off) { return static_cast<const char*>(p) + off; }
inline char* bytes(void* p, s64 off) { return static_cast<char*>(p) + off; }

// Whether every one of `rows` rows from `base`, `step` bytes apart, starts at a multiple of 4
// bytes, so that the one-dimensional transforms may address it as floats.
inline bool rowsAligned(const void* base, s64 step, s64 rows) {
    return reinterpret_cast<std::uintptr_t>(base) % 4 == 0 && (rows <= 1 || step % 4 == 0);
}

// The most bytes of stack a pass takes for work memory the work buffer has no room for.
constexpr s64 kStackWork = 65536;

// The bytes of the stage below.
inline s64 stageBytes(s64 rowBytes, s64 work1) { return ((rowBytes + 63) & ~s64(63)) + work1; }

// The aligned copy of one row (`rowBytes`) that a row which is not aligned to its floats goes
// through, with the one-dimensional work buffer (`work1` bytes) behind it: in the caller's work
// buffer B when both fit in its `room` bytes, else in the 64-byte-aligned stack area `local` of
// kStackWork bytes when given and both fit in it, else in a block of the heap owned here (row
// null when the heap refuses it).
class Stage {
public:
    Stage(u8* B, s64 room, s64 rowBytes, s64 work1, u8* local) {
        const s64 need = stageBytes(rowBytes, work1);
        if (need <= room) {
            row = B;
        } else if (local && need <= kStackWork) {
            row = local;
        } else {
            heap_.reset(new (std::nothrow) u8[need + 64]);
            if (!heap_) return;
            row = fft::align64(heap_.get());
        }
        work = row + ((rowBytes + 63) & ~s64(63));
    }
    u8* row = nullptr;
    u8* work = nullptr;

private:
    std::unique_ptr<u8[]> heap_;
};

// Whether `rows` rows of `rb` bytes at src (step sStep) and dst (dStep) may be transformed in
// groups, each group read whole before it is written, with the bytes of a row-by-row pass: the
// destination's rows do not overlap one another, and the source is the destination row for row
// or shares no byte with it.
inline bool rowsApart(const void* src, s64 sStep, const void* dst, s64 dStep, s64 rows, s64 rb) {
    if (rows > 1 && dStep < rb) return false;
    const auto s = reinterpret_cast<std::uintptr_t>(src), d = reinterpret_cast<std::uintptr_t>(dst);
    if (s == d && sStep == dStep) return true;
    const std::uintptr_t sEnd = s + std::uintptr_t(sStep * (rows - 1) + rb);
    const std::uintptr_t dEnd = d + std::uintptr_t(dStep * (rows - 1) + rb);
    return sEnd <= d || dEnd <= s;
}

// The `rows` rows (`rb` bytes each) through the family's batched row kernel when it covers the
// row specification with the `room` bytes of the work buffer B and the rows are apart, in
// groups of as many rows as it takes a call; false, with nothing done, otherwise.
template <class Fam, bool Inv>
bool rowGroups(const void* rowSpec, const void* src, s64 sStep, void* dst, s64 dStep, s64 rows,
               s64 rb, u8* B, s64 room) {
    int most = Fam::rowLanes(rowSpec, room);
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: rows whose batched work area the buffer of a short image cannot
    // hold take it from a heap block, as a taller image's buffer holds it, so that where two
    // NaNs meet a row keeps the same one whatever the image's height; the one-dimensional
    // calls below when the heap refuses it; no block for rows that would not go batched)
    std::unique_ptr<u8[]> heap;
    const s64 need = most ? 0 : Fam::rowRoom(rowSpec);
    if (need && rows >= Fam::batchFrom(rowSpec) && rowsApart(src, sStep, dst, dStep, rows, rb)) {
        heap.reset(new (std::nothrow) u8[need + 64]);
        if (heap) {
            B = fft::align64(heap.get());
            room = need;
            most = Fam::rowLanes(rowSpec, room);
        }
    }
#endif
    if (!most || rows < Fam::batchFrom(rowSpec) || !rowsApart(src, sStep, dst, dStep, rows, rb)) return false;
    for (s64 r = 0; r < rows; r += most) {
        const int lanes = static_cast<int>(std::min<s64>(most, rows - r));
        Fam::template rowBatch<Inv>(rowSpec, lanes, bytes(src, sStep * r), sStep,
                                    bytes(dst, dStep * r), dStep, B, room);
    }
    return true;
}

// A few rows of n elements of T (`parts` floats each, any alignment) whose parts are all below
// 2^32, one at a time through the one-dimensional call: the batched kernel takes a whole group's
// time for any fewer, and where no NaN can come up the one-dimensional call
// gives its bits, flags included. "A few": as many as the one-dimensional calls are faster for,
// by the times measured on this processor (the portable build: a call of 2,000 parts or more
// takes under a seventh of the batched kernel's time, of 1,200 under a fifth, of 300 under a
// third, of fewer under four fifths). False, with nothing done, for more than `most` rows
// (fewOf, or complexFew below), other rows, or rows off their floats' alignment whose stage
// would take a heap block.
inline s64 fewOf(s64 parts) { return parts >= 2000 ? 7 : parts >= 1200 ? 5 : parts >= 300 ? 3 : 1; }
#ifdef ZOT_EMULATED_AVX512
// (the portable build) The most complex DFT rows of n values, in an image of `rows` rows, that
// fewRows takes: all of them in images of at most 64 rows of 700 to 2,048 values, where the
// one-dimensional calls take less time than the batched kernel's groups of eight (per row of a
// whole group 1920: 0.74-0.76 of its time, 1080 0.80-0.81, 720 0.89, 1000 0.91; whole images of
// 8 to 16 rows 0.70-0.96, of 24 to 64 rows 0.88-1.02), else fewOf's rows. (Rows of 360 to 600
// values took 0.95-1.19 at heights 8 and 16, 2,160 and 2,880 values 1.13-1.18 a row, and taller
// images of 1,000 and 1,920 values up to 1.06 and 1.22, their parts checked before any row.)
inline s64 complexFew(s64 n, s64 rows) { return rows <= 64 && n >= 700 && n <= 2048 ? 64 : fewOf(2 * n); }
#endif
template <class T, class Call>
bool fewRows(const T* src, s64 sStep, T* dst, s64 dStep, s64 rows, s64 n, s64 parts, s64 most,
             Call& call, const void* spec1, s64 work1, u8* B, s64 room, StatusCode* st) {
    if (rows > most) return false;
    if (!(rowsAligned(src, sStep, rows) && rowsAligned(dst, dStep, rows)) &&
        stageBytes(n * s64(sizeof(T)), work1) > std::max(room, kStackWork))
        return false;
    for (s64 r = 0; r < rows; ++r)
        if (!partsBelow32(bytes(src, sStep * r), parts)) return false;
    *st = rowPass(src, sStep, dst, dStep, rows, n, call, spec1, work1, B, room);
    return true;
}
#ifdef ZOT_EMULATED_AVX512
// (the portable build) fewRows, but for `done` given (the complex rows' pass) and rows aligned to
// their floats and apart, each row checked just before its call, so that the call reads the row
// the check brought to the first cache: with all the rows checked before the first call, an image
// whose source and destination outgrow the second cache was read from memory twice (1920 x 64
// took 0.94 of the time so, 1080 x 64 0.94, 720 x 64 0.95, 1000 x 40 0.97, 1920 x 24 0.99; 1920 x
// 12 and 1920 x 5 the same time). A row with a larger part leaves the rows before it transformed,
// with the bits the batched kernel gives them, and false with their count in *done.
template <class T, class Call>
bool fewRowsInTurn(const T* src, s64 sStep, T* dst, s64 dStep, s64 rows, s64 n, s64 parts, s64 most,
                   Call& call, const void* spec1, s64 work1, u8* B, s64 room, StatusCode* st, s64* done) {
    if (!done || rows > most || rows < 2 || !rowsAligned(src, sStep, rows) || !rowsAligned(dst, dStep, rows) ||
        !rowsApart(src, sStep, dst, dStep, rows, n * s64(sizeof(T))))
        return fewRows(src, sStep, dst, dStep, rows, n, parts, most, call, spec1, work1, B, room, st);
    for (s64 r = 0; r < rows; ++r) {
        if (!partsBelow32(bytes(src, sStep * r), parts)) {
            *done = r;
            return false;
        }
        if ((*st = call(at(src, sStep, r, 0), at(dst, dStep, r, 0), spec1, B))) return true;
    }
    return true;
}
#endif

// Whether the parts of the `count` complex columns of a layout (see runColumnGroups; from byte 0
// of base's rows, `step` bytes apart, any alignment) are all below 2^32 over their `len` values:
// a row chunk's columns at a time (whole pixel pairs of 8P bytes), each by groupBelow32.
[[gnu::always_inline]] inline bool columnsBelow32(const void* base, s64 step, s64 len, fft::ColumnLayout l, s64 count) {
    const int chunk = fft::batchChunkLanes(l);
    for (s64 c = 0; c < count; c += chunk)
        if (!groupBelow32(bytes(base, c / l.K * 8 * l.P), step, len, l.P, l.K, int(std::min<s64>(chunk, count - c))))
            return false;
    return true;
}

// Whether the first `floats` floats of `len` rows from base, `step` bytes apart (any alignment),
// are all below 2^32: as one run when the rows are contiguous.
inline bool runsBelow32(const void* base, s64 step, s64 len, s64 floats) {
    if (step == 4 * floats) return partsBelow32(base, len * floats);
    return rowsBelow32(base, step, int(len), floats);
}

#ifndef ZOT_EMULATED_AVX512
// The same for the few complex columns (fewer than four) of a layout that columnGroups takes.
inline bool fewColumnsBelow32(const void* base, s64 step, s64 len, fft::ColumnLayout l, s64 count) {
    if (l.P == 1) return runsBelow32(base, step, len, 2 * count);
    return columnsBelow32(base, step, len, l, count);
}
#endif

#ifdef ZOT_EMULATED_AVX512
// (the portable build) Whether `count` complex columns of `len` values (from byte 0 of base's
// rows, `step` bytes apart, any alignment) are as few as fewRows takes rows of that many parts
// (at most 5: seven columns of 1,000 values and more took 1.06-1.11 of the batched kernel's
// time), and their parts all below 2^32: such columns go through the one-dimensional calls too.
inline bool fewColumns(const void* base, s64 step, s64 len, s64 count) {
    if (count > std::min<s64>(fewOf(2 * len), 5)) return false;
    return columnsBelow32(base, step, len, fft::ColumnLayout{1, 1}, count);
}

// (the portable build) The interleaved complex columns of an image of `count` columns of `len`
// values (from byte 0 of base's rows, `step` bytes apart) that come before the rows' first
// 64-byte boundary, when its rows share one alignment off that boundary by whole values: the
// FFT's column groups start there, so that each group of eight reads and writes whole 64-byte
// lines. A group of eight across two lines shares each line with its neighbour group, and in
// images of 256 columns and more the line has left the first caches by the time that group
// comes to it, so every line was read and written twice (1024x1024 took 0.90 of the time so,
// 512x512 0.77, 256x256 0.94, with rows at 16 bytes past a boundary). Narrower images keep the
// groups from byte 0: the one more group costs more than the lines save (128x128 1.02-1.05),
// and so do columns of fewer than 8 values. 0: the groups from byte 0.
inline s64 lineHead(const void* base, s64 step, s64 count, s64 len) {
    const auto a = reinterpret_cast<std::uintptr_t>(base);
    if (count < 256 || len < 8 || step % 64 != 0 || a % 8 != 0) return 0;
    return s64(64 - a % 64) % 64 / 8;
}
#endif

// Rows of nb bytes through the stage (see Stage), one at a time.
template <class T, class Call>
StatusCode stagedRows(const T* src, s64 sStep, T* dst, s64 dStep, s64 rows, s64 nb, Call& call,
                      const void* spec1, s64 work1, u8* B, s64 room, u8* local) {
    Stage st(B, room, nb, work1, local);
    if (!st.row) return StatusNullPointer;
    T* S = reinterpret_cast<T*>(st.row);
    for (s64 r = 0; r < rows; ++r) {
        std::memcpy(S, bytes(src, sStep * r), nb);
        ZOT_TRY(call(S, S, spec1, st.work));
        std::memcpy(bytes(dst, dStep * r), S, nb);
    }
    return StatusOk;
}
template <class T, class Call>
[[gnu::noinline]] StatusCode stackStagedRows(const T* src, s64 sStep, T* dst, s64 dStep, s64 rows,
                                             s64 nb, Call& call, const void* spec1, s64 work1,
                                             u8* B, s64 room) {
    alignas(64) u8 local[kStackWork];
    return stagedRows(src, sStep, dst, dStep, rows, nb, call, spec1, work1, B, room, local);
}

// Row r of the source through the one-dimensional call into row r of the destination, for
// r < rows (n elements each). Rows that are not all aligned to their floats are copied to the
// stage, transformed there in place and copied out (each row read whole before it is written).
template <class T, class Call>
StatusCode rowPass(const T* src, s64 sStep, T* dst, s64 dStep, s64 rows, s64 n, Call&& call,
                   const void* spec1, s64 work1, u8* B, s64 room) {
    if (rowsAligned(src, sStep, rows) && rowsAligned(dst, dStep, rows)) {
        for (s64 r = 0; r < rows; ++r) ZOT_TRY(call(at(src, sStep, r, 0), at(dst, dStep, r, 0), spec1, B));
        return StatusOk;
    }
    const s64 nb = n * s64(sizeof(T));
    if (stageBytes(nb, work1) > room && stageBytes(nb, work1) <= kStackWork)
        return stackStagedRows(src, sStep, dst, dStep, rows, nb, call, spec1, work1, B, room);
    return stagedRows(src, sStep, dst, dStep, rows, nb, call, spec1, work1, B, room, nullptr);
}

#ifndef ZOT_EMULATED_AVX512
// (the AVX-512 build) The `rows` rows of n elements of T that rowGroups would leave to other lanes
// than the rows of a tall image take: rows fewer than the family's batchFrom (the
// one-dimensional calls), and rows whose lanes a short image's buffer cannot hold (eight lanes
// for sixteen, or the one-dimensional calls; a tall image's buffer holds them). Where two NaNs
// meet those keep other NaNs, so rows that can meet one (a part at or above 2^32, an infinity
// or a NaN) go as a tall image's rows go: through rowBatch with the body's lanes, their area in
// the buffer or in a heap block of rowRoom bytes. Rows whose parts are all below 2^32 keep their
// route (no NaN can come up there, and the lanes and the one-dimensional call give the same
// bits and flags), and so do rows whose block the heap refuses. Few rows are checked one at a
// time, each just before its call, which then reads it from the first cache (with all of them
// checked first, three rows of 1,920 values took 1.08 of the time), and so are the rows of a
// short image that take the one-dimensional calls; a row that can meet a NaN goes to rowBatch
// with the rows after it, as many as the body's lanes. A short image's group of batched rows is
// checked before its call. False, with nothing done, for other rows; else the first non-zero
// status of a one-dimensional call in *st. (Out of line: inlined, the entries' own loops kept
// their pointers in memory.)
template <class Fam, bool Inv, class T, class Call>
[[gnu::noinline]] bool bodyRows(const void* rowSpec, const T* src, s64 sStep, T* dst, s64 dStep, s64 rows, s64 n, u8* B,
                                s64 room, Call& call, s64 work1, StatusCode* st) {
    const s64 rb = n * s64(sizeof(T));
    auto oneD = [&](s64 r, s64 count) {
        return rowPass(at(src, sStep, r, 0), sStep, at(dst, dStep, r, 0), dStep, count, n, Call(call), rowSpec, work1, B,
                       room);
    };
    auto below = [&](s64 r, s64 count) {
        for (s64 e = r; e < r + count; ++e)
            if (!partsBelow32x16(bytes(src, sStep * e), rb / 4)) return false;
        return true;
    };
    const bool few = rows < Fam::batchFrom(rowSpec);
    s64 r = 0;
    *st = StatusOk;
    if (few) {
        for (; r < rows && below(r, 1); ++r)
            if ((*st = oneD(r, 1))) return true;
        if (r == rows) return true;
    }
    const int body = Fam::bodyLanes(rowSpec), most = Fam::rowLanes(rowSpec, room);
    if (!body || (!few && most == body) || !rowsApart(bytes(src, sStep * r), sStep, bytes(dst, dStep * r), dStep, rows - r, rb)) {
        if (!few) return false;
        *st = oneD(r, rows - r);
        return true;
    }
    const s64 need = Fam::rowRoom(rowSpec);
    const bool batched = most && !few;   // the route of the rows otherwise
    std::unique_ptr<u8[]> heap;
    // up to `lanes` rows from r that can meet a NaN: with the body's lanes when an area is found
    auto nanRows = [&](s64 r, int lanes) -> StatusCode {
        if (need > room && !heap) heap.reset(new (std::nothrow) u8[need + 64]);
        const T* s = at(src, sStep, r, 0);
        T* d = at(dst, dStep, r, 0);
        if (need <= room || heap)
            Fam::template rowBatch<Inv>(rowSpec, lanes, s, sStep, d, dStep, need <= room ? B : fft::align64(heap.get()),
                                        need <= room ? room : need);
        else if (batched)
            Fam::template rowBatch<Inv>(rowSpec, lanes, s, sStep, d, dStep, B, room);
        else
            return oneD(r, lanes);
        return StatusOk;
    };
    while (r < rows) {
        if (!batched) {
            // (the one-dimensional route: each row checked just before its call)
            if (below(r, 1)) {
                if ((*st = oneD(r, 1))) return true;
                ++r;
                continue;
            }
            const int lanes = static_cast<int>(std::min<s64>(body, rows - r));
            if ((*st = nanRows(r, lanes))) return true;
            r += lanes;
            continue;
        }
        const int lanes = static_cast<int>(std::min<s64>(most, rows - r));
        if (below(r, lanes))
            Fam::template rowBatchBelow32<Inv>(rowSpec, lanes, at(src, sStep, r, 0), sStep, at(dst, dStep, r, 0), dStep, B,
                                               room);
        else
            nanRows(r, lanes);
        r += lanes;
    }
    return true;
}
#endif

// Eight adjacent complex values (64 bytes) of each row to eight planes and back, two rows at
// a time: the pairs (row y, row y + 1) of one column move as 16 bytes.
inline void gather8c(const void* base, s64 step, s64 len, Complex32fc* planes) {
    const char* b = static_cast<const char*>(base);
    auto* d = reinterpret_cast<double*>(planes);
    s64 y = 0;
    for (; y + 2 <= len; y += 2) {
        if (y + 34 <= len) {
            _mm_prefetch(b + step * (y + 32), _MM_HINT_T0);
            _mm_prefetch(b + step * (y + 33), _MM_HINT_T0);
        }
        const __m512d r0 = _mm512_loadu_pd(b + step * y), r1 = _mm512_loadu_pd(b + step * (y + 1));
        const __m512d lo = _mm512_unpacklo_pd(r0, r1), hi = _mm512_unpackhi_pd(r0, r1);
        _mm_storeu_pd(d + 0 * len + y, _mm512_extractf64x2_pd(lo, 0));
        _mm_storeu_pd(d + 1 * len + y, _mm512_extractf64x2_pd(hi, 0));
        _mm_storeu_pd(d + 2 * len + y, _mm512_extractf64x2_pd(lo, 1));
        _mm_storeu_pd(d + 3 * len + y, _mm512_extractf64x2_pd(hi, 1));
        _mm_storeu_pd(d + 4 * len + y, _mm512_extractf64x2_pd(lo, 2));
        _mm_storeu_pd(d + 5 * len + y, _mm512_extractf64x2_pd(hi, 2));
        _mm_storeu_pd(d + 6 * len + y, _mm512_extractf64x2_pd(lo, 3));
        _mm_storeu_pd(d + 7 * len + y, _mm512_extractf64x2_pd(hi, 3));
    }
    for (; y < len; ++y)
        for (int e = 0; e < 8; ++e) std::memcpy(d + e * len + y, b + step * y + 8 * e, 8);
}
inline void scatter8c(void* base, s64 step, s64 len, const Complex32fc* planes) {
    char* b = static_cast<char*>(base);
    const auto* d = reinterpret_cast<const double*>(planes);
    s64 y = 0;
    for (; y + 2 <= len; y += 2) {
        if (y + 34 <= len) {
            _mm_prefetch(b + step * (y + 32), _MM_HINT_T0);
            _mm_prefetch(b + step * (y + 33), _MM_HINT_T0);
        }
        __m512d lo = _mm512_castpd128_pd512(_mm_loadu_pd(d + 0 * len + y));
        __m512d hi = _mm512_castpd128_pd512(_mm_loadu_pd(d + 1 * len + y));
        lo = _mm512_insertf64x2(lo, _mm_loadu_pd(d + 2 * len + y), 1);
        hi = _mm512_insertf64x2(hi, _mm_loadu_pd(d + 3 * len + y), 1);
        lo = _mm512_insertf64x2(lo, _mm_loadu_pd(d + 4 * len + y), 2);
        hi = _mm512_insertf64x2(hi, _mm_loadu_pd(d + 5 * len + y), 2);
        lo = _mm512_insertf64x2(lo, _mm_loadu_pd(d + 6 * len + y), 3);
        hi = _mm512_insertf64x2(hi, _mm_loadu_pd(d + 7 * len + y), 3);
        _mm512_storeu_pd(b + step * y, _mm512_unpacklo_pd(lo, hi));
        _mm512_storeu_pd(b + step * (y + 1), _mm512_unpackhi_pd(lo, hi));
    }
    for (; y < len; ++y)
        for (int e = 0; e < 8; ++e) std::memcpy(b + step * y + 8 * e, d + e * len + y, 8);
}

#ifdef ZOT_EMULATED_AVX512
// The portable build's eight adjacent floats (32 bytes) of each row to eight planes and back:
// eight rows at a time by an 8 x 8 transpose straight from and to the rows (in-lane shuffles
// only), the last rows float by float.
inline void gather8f(const void* base, s64 step, s64 len, float* planes) {
    const char* b = static_cast<const char*>(base);
    s64 y = 0;
    for (; y + 8 <= len; y += 8) {
        __m256 r[8];
        fft::transpose8From([&](int l) { return reinterpret_cast<const float*>(b + step * (y + l)); }, r);
        for (int e = 0; e < 8; ++e) _mm256_storeu_ps(planes + e * len + y, r[e]);
    }
    for (; y < len; ++y)
        for (int e = 0; e < 8; ++e) std::memcpy(planes + e * len + y, b + step * y + 4 * e, 4);
}
inline void scatter8f(void* base, s64 step, s64 len, const float* planes) {
    char* b = static_cast<char*>(base);
    s64 y = 0;
    for (; y + 8 <= len; y += 8) {
        __m256 r[8];
        for (int e = 0; e < 8; ++e) r[e] = _mm256_loadu_ps(planes + e * len + y);
        fft::transpose8To(r, [&](int l) { return reinterpret_cast<float*>(b + step * (y + l)); });
    }
    for (; y < len; ++y)
        for (int e = 0; e < 8; ++e) std::memcpy(b + step * y + 4 * e, planes + e * len + y, 4);
}
#endif

// Element e of row y (byte offset off[e]) to plane e (position e * len + y), for y < len.
template <class T>
void gather(const void* base, s64 step, s64 len, const s64* off, int n, T* planes) {
    const char* b = static_cast<const char*>(base);
    for (s64 y = 0; y < len; ++y)
        for (int e = 0; e < n; ++e) std::memcpy(planes + e * len + y, b + step * y + off[e], sizeof(T));
}
template <class T>
void scatter(void* base, s64 step, s64 len, const s64* off, int n, const T* planes) {
    char* b = static_cast<char*>(base);
    for (s64 y = 0; y < len; ++y)
        for (int e = 0; e < n; ++e) std::memcpy(b + step * y + off[e], planes + e * len + y, sizeof(T));
}

// The checks of every two-dimensional transform, in order: specification (after rounding up to
// 64) null (-8), identifying value or a header the family does not recognise as built (-17),
// source or destination null (-8), a step below 1 (-14), a null work buffer (-8; every built
// specification records a work size).
// The identifying value and the header's state are the specification's contents: the order
// names them Values, and they are read once the specification is known to be there.
template <class Fam, class Chk, class Spec = typename Fam::Spec>
StatusCode checks(const void* pSpec, std::uint32_t id, const void* src, const void* dst,
                  int srcStep, int dstStep, const void* buffer, const Spec** spec) {
    const Spec* s = reinterpret_cast<const Spec*>(fft::align64(const_cast<void*>(pSpec)));
    engine::CheckArgsMany a;
    a.spec = {s};
    a.pointers = {src, dst};
    a.steps = {srcStep, dstStep};
    a.buffer = {buffer};
    const auto built = [&] { return s->id != id || !Fam::valid(*s) ? StatusSpecMismatch : StatusOk; };
    ZOT_TRY(Chk::run(a, engine::NoCheck{}, built));
    *spec = s;
    return StatusOk;
}

// The groups of at most `most` of the `count` complex columns of a layout (column e of pixel pair
// e / K, channel e % K, from byte offset 0 of src's and dst's rows) through the family's batched
// kernel, with their work area at B (its first `first` bytes, the rest at B2, when B2 is given).
template <class Fam, bool Inv>
void runColumnGroups(const void* colSpec, fft::ColumnLayout l, int most, s64 count,
                     const void* src, s64 sStep, void* dst, s64 dStep, u8* B, u8* B2, s64 first) {
    for (s64 e = 0; e < count; e += most) {
        const int lanes = static_cast<int>(std::min<s64>(most, count - e));
        const s64 off = (e / l.K) * 8 * l.P;
        Fam::template columns<Inv>(colSpec, l, lanes, bytes(src, off), sStep, bytes(dst, off),
                                   dStep, B, B2, first);
    }
}

// A stack area of the columns' work area: all of it (B null), or the rest after the first
// `first` bytes at B.
template <class Fam, bool Inv>
[[gnu::noinline]] void stackColumnGroups(const void* colSpec, fft::ColumnLayout l, int most,
                                         s64 count, const void* src, s64 sStep, void* dst,
                                         s64 dStep, u8* B, s64 first = 0) {
    alignas(64) u8 local[kStackWork];
    if (B) runColumnGroups<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, B, local, first);
    else runColumnGroups<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, local, nullptr, 0);
}

// The `count` columns of a layout in groups of `most` lanes, two chunks, with their area of `need`
// bytes in a heap block, where the buffer cannot hold it and columnGroups would take groups of one
// chunk, for columns of the FFT's kernels: the two forms order some sums' sources differently, so
// that where two NaNs met a column of a narrow tall image kept other NaNs than in a wide image,
// whose buffer holds the area (and, on the portable build, than the AVX-512 build's). Other values
// get the same bits and flags from both forms; the AVX-512 build takes less time so (1,920 x 2,048
// complex 0.93 of the groups of one chunk, 16 x 4,096 0.90, the FFT's 64 x 8,192 0.89), the
// portable build the same (0.98 to 1.01): all groups go so, where a check of each group's parts
// before it took 1.02 to 1.17 of the time. False, with nothing done, for the DFT's own kernels
// (their groups of one chunk keep the NaNs of a group of two, see columnGroup) and when the heap
// refuses the block.
template <class Fam, bool Inv>
[[gnu::noinline]] bool tallColumns(const void* colSpec, fft::ColumnLayout l, int most, s64 count, const void* src, s64 sStep,
                                   void* dst, s64 dStep, s64 need) {
    if constexpr (!Fam::kPow2)
        if (!Fam::fftOf(colSpec)) return false;
    std::unique_ptr<u8[]> heap(new (std::nothrow) u8[need + 64]);
    if (!heap) return false;
    runColumnGroups<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, fft::align64(heap.get()), nullptr, 0);
    return true;
}

// The `count` complex columns of a layout through the family's batched kernel when it covers the
// column specification: in groups of two row chunks when there are more columns than one chunk
// holds, else of one. Their work area is in the work buffer when its `room` holds it, else on
// the stack when it takes at most kStackWork bytes, else split between the buffer and the
// stack when each holds half of it (or, for a family whose kernels split it anywhere, when the
// two together hold it), else groups of one chunk take theirs from the buffer. False,
// with nothing done, when the kernel does not cover the specification or no work area is found.
// The groups give the same bits either way; no heap block is taken.
template <class Fam, bool Inv>
bool columnGroups(const void* colSpec, fft::ColumnLayout l, s64 count, const void* src, s64 sStep,
                  void* dst, s64 dStep, u8* B, s64 room) {
    if (!Fam::batched(colSpec)) return false;
    if (count <= 0) return true;
#ifdef ZOT_EMULATED_AVX512
    if (count < Fam::batchFrom(colSpec)) return false;
#else
    // (the AVX-512 build: fewer columns go through the one-dimensional calls when their parts are
    // all below 2^32, where both give the same bits and flags; others, which can meet a NaN, keep
    // the NaNs the batched kernel keeps in a wider image)
    if (count < Fam::batchFrom(colSpec)) {
        if constexpr (Fam::kPow2) return false;
        else if (fewColumnsBelow32(src, sStep, Fam::length(colSpec), l, count)) return false;
    }
#endif
    const int chunk = fft::batchChunkLanes(l);
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: the work area placed as for groups of two chunks whatever the count,
    // so that where two NaNs meet a column of a narrow image keeps the one it keeps in a wide
    // image: the FFT's kernels over an area in two parts are code of their own)
    const int most = 2 * chunk;
#else
    const int most = count > chunk ? 2 * chunk : chunk;
#endif
    const s64 need = Fam::batchWork(colSpec, l, most);
    if (need <= room) {
        runColumnGroups<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, B, nullptr, 0);
    } else if (need <= kStackWork) {
        stackColumnGroups<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, nullptr);
    } else if (need / 2 <= room && need / 2 <= kStackWork) {
        stackColumnGroups<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, B, need / 2);
    } else if (Fam::anySplit(colSpec) && need + 128 <= room + kStackWork) {
        // (the 128 bytes: the kernel keeps each value's vectors in one part)
        stackColumnGroups<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, B, room);
    } else if (most > chunk && Fam::batchWork(colSpec, l, chunk) <= room) {
        // (the FFT's kernels of more than 1,024 values, the FFT's and the DFT's of a power of two,
        // in groups of two chunks as in a wide image, their area in a heap block, see
        // tallColumns; groups of one chunk when the heap refuses it)
        if (tallColumns<Fam, Inv>(colSpec, l, most, count, src, sStep, dst, dStep, need)) return true;
        runColumnGroups<Fam, Inv>(colSpec, l, chunk, count, src, sStep, dst, dStep, B, nullptr, 0);
    } else {
        return false;
    }
    return true;
}

// --- Complex images ---

// The rows of a partial row pass that were not transformed, written as zeros.
struct ZeroRows {
    void operator()(Complex32fc* d, s64 step, s64 from, s64 H, s64 W) const {
        for (s64 y = from; y < H; ++y) std::memset(bytes(d, step * y), 0, std::size_t(8 * W));
    }
};

// A caller that knows more of its image may pass `live`: only the rows below live.height go
// through the row pass, the others are written by `rest` (by default as the zeros that the
// transforms of zero rows are), and only destination columns below live.width go through the
// column pass (the others are left as the row pass wrote them).
template <class Fam, bool Inv, class Chk, class Rest = ZeroRows>
StatusCode complex2d(const Complex32fc* pSrc, int srcStep, Complex32fc* pDst, int dstStep,
                     const void* pSpec, u8* pBuffer, ImageSizeL live = {-1, -1}, Rest rest = {}) {
    const typename Fam::Spec* sp;
    ZOT_TRY((checks<Fam, Chk>(pSpec, Fam::kComplexId, pSrc, pDst, srcStep, dstStep, pBuffer, &sp)));
    auto call = [](const Complex32fc* s, Complex32fc* d, const void* spec1, u8* w) {
        return Inv ? Fam::cInv(s, d, spec1, w) : Fam::cFwd(s, d, spec1, w);
    };
    auto* B = reinterpret_cast<Complex32fc*>(fft::align64(pBuffer));
    const s64 W = Fam::width(*sp), H = Fam::height(*sp);
    const void* rowSpec = Fam::rowC(*sp);
    const void* colSpec = Fam::colC(*sp);
    const s64 room = (s64(sp->workSize) + 63) & ~s64(63);
    auto rows = [&](s64 n) -> StatusCode {
        s64 head = n;
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: of the DFT's batched rows, not those of a power of two, the few
        // after the last whole group of eight whose parts are all below 2^32 one at a time, see
        // fewRows; the groups before them batched, in any order as the rows are apart; or all
        // the rows of a short image, see complexFew)
        if constexpr (!Fam::kPow2) {
            StatusCode st;
            const s64 most = complexFew(W, n);
            const s64 whole = n <= most ? 0 : n - n % 8;
            s64 done = 0;
            if (!Fam::fftOf(rowSpec) && (Fam::rowLanes(rowSpec, room) || Fam::rowRoom(rowSpec)) &&
                (!whole || rowsApart(pSrc, srcStep, pDst, dstStep, n, 8 * W)) &&
                fewRowsInTurn(at(pSrc, srcStep, whole, 0), srcStep, at(pDst, dstStep, whole, 0), dstStep, n - whole, W,
                              2 * W, most, call, rowSpec, Fam::work1(rowSpec), reinterpret_cast<u8*>(B), room, &st,
                              whole ? nullptr : &done)) {
                if (st || !whole) return st;
                head = whole;
            } else if (done) {
                // (the rows before row `done` went through the one-dimensional calls, each
                // checked just before its call; the others as the image's rows otherwise go)
                const Complex32fc* s = at(pSrc, srcStep, done, 0);
                Complex32fc* d = at(pDst, dstStep, done, 0);
                if (rowGroups<Fam, Inv>(rowSpec, s, srcStep, d, dstStep, n - done, 8 * W, reinterpret_cast<u8*>(B), room))
                    return StatusOk;
                return rowPass(s, srcStep, d, dstStep, n - done, W, call, rowSpec, Fam::work1(rowSpec),
                               reinterpret_cast<u8*>(B), room);
            }
        }
#else
        if constexpr (!Fam::kPow2) {
            StatusCode st;
            if (bodyRows<Fam, Inv>(rowSpec, pSrc, srcStep, pDst, dstStep, n, W, reinterpret_cast<u8*>(B), room, call,
                                   Fam::work1(rowSpec), &st))
                return st;
        }
#endif
        if (rowGroups<Fam, Inv>(rowSpec, pSrc, srcStep, pDst, dstStep, head, 8 * W,
                                reinterpret_cast<u8*>(B), room))
            return StatusOk;
        return rowPass(pSrc, srcStep, pDst, dstStep, head, W, call, rowSpec, Fam::work1(rowSpec),
                       reinterpret_cast<u8*>(B), room);
    };
    // The one column of an image one value wide from s to the destination: straight when both
    // are contiguous, else through the buffer.
    auto oneColumn = [&](const Complex32fc* s, s64 sStep) -> StatusCode {
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: the DFT's column through the batched kernel where it covers the
        // length, keeping the NaN a column of a wider image keeps where two meet; but for a
        // column whose parts are all below 2^32, see fewColumns. The FFT's column as in the
        // AVX-512 build, below.)
        if constexpr (!Fam::kPow2)
            if ((!Fam::batched(colSpec) || Fam::fftOf(colSpec) || !fewColumns(s, sStep, H, 1)) &&
                columnGroups<Fam, Inv>(colSpec, fft::ColumnLayout{1, 1}, 1, s, sStep, pDst, dstStep,
                                       reinterpret_cast<u8*>(B), room))
                return StatusOk;
#endif
        // (the FFT's column that can meet a NaN through the batched kernel, as a wider image's
        // columns: where two NaNs meet, its one-dimensional call keeps other NaNs at some
        // lengths; one whose parts are all below 2^32 through the one-dimensional call, which
        // gives the same bits and flags there and is eight times faster than the batched kernel
        // on one column)
        if constexpr (Fam::kPow2)
            if (!runsBelow32(s, sStep, H, 2) && columnGroups<Fam, Inv>(colSpec, fft::ColumnLayout{1, 1}, 1, s, sStep, pDst,
                                                                       dstStep, reinterpret_cast<u8*>(B), room))
                return StatusOk;
        if (sStep == 8 && dstStep == 8 && rowsAligned(s, 8, 1) && rowsAligned(pDst, 8, 1))
            return call(s, pDst, colSpec, reinterpret_cast<u8*>(B));
        const s64 off = 0;
        gather(s, sStep, H, &off, 1, B);
        ZOT_TRY(call(B, B, colSpec, reinterpret_cast<u8*>(B + H)));
        scatter(pDst, dstStep, H, &off, 1, B);
        return StatusOk;
    };
    if (Fam::kPow2 && H == 1) return rows(1);
    if (Fam::kPow2 && W == 1) return oneColumn(pSrc, srcStep);
    const s64 liveRows = live.height >= 0 ? std::min<s64>(live.height, H) : H;
    const s64 Wc = live.width >= 0 ? std::min<s64>(live.width, W) : W;
    // A side of one value (any length): its transforms are the identity but for the scale of
    // their spec, applied here as they apply it (each part times the scale, or a copy).
    if (!Fam::kPow2 && H == 1) {
        ZOT_TRY(rows(liveRows));
        if (liveRows < H) rest(pDst, dstStep, liveRows, H, W);
        if (const float* k = Fam::template unitScale<Inv>(colSpec))
            for (s64 x = 0; x < 2 * Wc; ++x) {
                char* v = bytes(pDst, 4 * x);
                store_u<float>(v, load_u<float>(v) * *k);
            }
        return StatusOk;
    }
    if (!Fam::kPow2 && W == 1) {
        const float* k = Fam::template unitScale<Inv>(rowSpec);
        for (s64 y = 0; y < liveRows; ++y) {
            const char* s = bytes(pSrc, srcStep * y);
            const float re = load_u<float>(s), im = load_u<float>(s + 4);
            char* d = bytes(pDst, dstStep * y);
            store_u<float>(d, k ? re * *k : re);
            store_u<float>(d + 4, k ? im * *k : im);
        }
        if (liveRows < H) rest(pDst, dstStep, liveRows, H, W);
#ifndef ZOT_EMULATED_AVX512
        // (the AVX-512 build: the column that can meet a NaN through the batched kernel where
        // it covers the length, as a wider image's columns, see columnGroups)
        if constexpr (!Fam::kPow2)
            if (Wc >= 1 && columnGroups<Fam, Inv>(colSpec, fft::ColumnLayout{1, 1}, 1, pDst, dstStep, pDst, dstStep,
                                                  reinterpret_cast<u8*>(B), room))
                return StatusOk;
#endif
        return Wc < 1 ? StatusOk : oneColumn(pDst, dstStep);
    }
    ZOT_TRY(rows(liveRows));
    if (liveRows < H) rest(pDst, dstStep, liveRows, H, W);
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: a few columns of the DFT, not of a power of two, whose parts are all
    // below 2^32 through the one-dimensional calls below, see fewColumns)
    bool batch = true;
    if constexpr (!Fam::kPow2)
        batch = !Fam::batched(colSpec) || Fam::fftOf(colSpec) || !fewColumns(pDst, dstStep, H, Wc);
#else
    constexpr bool batch = true;
#endif
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: the FFT's columns of a wide image in groups from the rows' first
    // 64-byte boundary, see lineHead; the columns before it a group of their own, with the sums
    // of the groups of two chunks where it can meet a NaN, see fftColumns. Both
    // calls place their work area alike, as the groups of two chunks take it whatever their
    // count, so the second runs whenever the first has; each column keeps the bits of its own
    // transform.)
    if constexpr (Fam::kPow2) {
        const s64 head = lineHead(pDst, dstStep, Wc, H);
        bool headDone = false;
        if (head)
            headDone = columnGroups<Fam, Inv>(colSpec, fft::ColumnLayout{1, 1}, head, pDst, dstStep, pDst, dstStep,
                                              reinterpret_cast<u8*>(B), room);
        if (headDone) {
            Complex32fc* rest = at(pDst, dstStep, 0, 8 * head);
            columnGroups<Fam, Inv>(colSpec, fft::ColumnLayout{1, 1}, Wc - head, rest, dstStep, rest, dstStep,
                                   reinterpret_cast<u8*>(B), room);
            return StatusOk;
        }
    }
#endif
    if (batch && columnGroups<Fam, Inv>(colSpec, fft::ColumnLayout{1, 1}, Wc, pDst, dstStep, pDst, dstStep,
                                        reinterpret_cast<u8*>(B), room))
        return StatusOk;
    // Columns in groups of eight, then four, then two (FFT) or single columns (DFT).
    s64 c = 0;
    auto group = [&](int n) -> StatusCode {
        s64 off[8];
        for (int e = 0; e < n; ++e) off[e] = 8 * (c + e);
        if (n == 8) gather8c(at(pDst, dstStep, 0, 8 * c), dstStep, H, B);
        else gather(pDst, dstStep, H, off, n, B);
        for (int e = 0; e < n; ++e)
            ZOT_TRY(call(B + e * H, B + e * H, colSpec, reinterpret_cast<u8*>(B + n * H)));
        if (n == 8) scatter8c(at(pDst, dstStep, 0, 8 * c), dstStep, H, B);
        else scatter(pDst, dstStep, H, off, n, B);
        c += n;
        return StatusOk;
    };
    // Short columns of the DFT eight at a time in registers, each with the bits of its
    // one-dimensional call.
    if constexpr (!Fam::kPow2) c = Fam::template shortColumns<Inv>(colSpec, Wc, pDst, dstStep);
    if (Wc >= 8 && H >= 2)
        while (c + 8 <= Wc) ZOT_TRY(group(8));
    while (c + 4 <= Wc) ZOT_TRY(group(4));
    if (Fam::kPow2)
        while (c + 2 <= Wc) ZOT_TRY(group(2));
    while (c < Wc) ZOT_TRY(group(1));
    return StatusOk;
}

// --- Real images, one channel (the packed layout of the spectrum) ---

// Columns 0 and, for an even width, W-1 of the K channels of a real image of P floats a pixel, as
// real sequences: gathered into planes at B (one a sequence), through the family's batched row
// kernel at once, scattered to d. False, with nothing done, when the kernel does not cover the
// column specification or the images are not apart. (The portable build inlines it: it calls it
// from the case of an image one pixel wide too, and out of line the small images' calls were
// slower.)
template <class Fam, bool Inv>
#ifdef ZOT_EMULATED_AVX512
[[gnu::always_inline]] inline
#endif
bool edgeColumns(const void* colR, int P, int K, s64 W, s64 H, const float* s, s64 sStep,
                 float* d, s64 dStep, float* B) {
    if (!Fam::rowBatched(colR) || !rowsApart(s, sStep, d, dStep, H, 4 * P * W)) return false;
    s64 off[8];
    int n = 0;
    for (int k = 0; k < K; ++k) off[n++] = 4 * k;
    if (W % 2 == 0)
        for (int k = 0; k < K; ++k) off[n++] = 4 * (P * (W - 1) + k);
    gather(s, sStep, H, off, n, B);
    Fam::template rowBatch<Inv>(colR, n, B, 4 * H, B, 4 * H);
    scatter(d, dStep, H, off, n, B);
    return true;
}

// The complex column pairs (float columns c, c+1 for c = 1, 3, ..) of a packed image: blocks
// of eight pairs when both sides exceed 450, then blocks of four, then single pairs.
template <class F>
StatusCode packedPairs(s64 W, s64 H, F&& run) {
    s64 c = 1;
    if (W > 450 && H > 450) {
        const s64 last = 16 * ((W - 1) / 16);
        for (; c <= last; c += 16) ZOT_TRY(run(c, 8));
        c = last + 1;
    }
    for (; c <= 8 * ((W - 1) / 8); c += 8) ZOT_TRY(run(c, 4));
    for (c = 8 * ((W - 1) / 8) + 1; c < W - 1; c += 2) ZOT_TRY(run(c, 1));
    return StatusOk;
}

template <class Fam, bool Inv, class Chk>
StatusCode realC1(const float* pSrc, int srcStep, float* pDst, int dstStep, const void* pSpec,
                  u8* pBuffer) {
    const typename Fam::Spec* sp;
    ZOT_TRY((checks<Fam, Chk>(pSpec, Fam::kRealId, pSrc, pDst, srcStep, dstStep, pBuffer, &sp)));
    auto rcall = [](const float* s, float* d, const void* spec1, u8* w) {
        return Inv ? Fam::rInv(s, d, spec1, w) : Fam::rFwd(s, d, spec1, w);
    };
    auto ccall = [](const Complex32fc* s, Complex32fc* d, const void* spec1, u8* w) {
        return Inv ? Fam::cInv(s, d, spec1, w) : Fam::cFwd(s, d, spec1, w);
    };
    float* B = reinterpret_cast<float*>(fft::align64(pBuffer));
    auto* Bc = reinterpret_cast<Complex32fc*>(B);
    const s64 W = Fam::width(*sp), H = Fam::height(*sp);
    const void* rowR = Fam::rowR(*sp);
    const void* colR = Fam::colR(*sp);
    const void* colC = Fam::colC(*sp);
    const s64 room = (s64(sp->workSize) + 63) & ~s64(63);
    auto rows = [&](const float* s, s64 sStep, float* d, s64 dStep, s64 n) -> StatusCode {
        s64 head = n;
        // The DFT's rows, not those of a power of two: the few after the last whole group
        // whose parts are all below 2^32 one at a time, see fewRows; the groups before them
        // batched, in any order as the rows are apart. (The portable build: as the complex rows'
        // pass, groups of eight.)
        if constexpr (!Fam::kPow2) {
            StatusCode st;
#ifdef ZOT_EMULATED_AVX512
            const s64 group = 8;
            const bool covered = Fam::rowLanes(rowR, room) || Fam::rowRoom(rowR);
#else
            const s64 group = Fam::rowLanes(rowR, room);
            const bool covered = group > 0;
#endif
            const s64 whole = covered ? n - n % group : 0;
            if (!Fam::fftOf(rowR) && covered &&
                (!whole || rowsApart(s, sStep, d, dStep, n, 4 * W)) &&
                fewRows(at(s, sStep, whole, 0), sStep, at(d, dStep, whole, 0), dStep, n - whole, W, W, fewOf(W), rcall, rowR,
                        Fam::work1(rowR), reinterpret_cast<u8*>(B), room, &st)) {
                if (st || !whole) return st;
                head = whole;
            }
        }
#ifndef ZOT_EMULATED_AVX512
        if constexpr (!Fam::kPow2) {
            StatusCode st;
            if (bodyRows<Fam, Inv>(rowR, s, sStep, d, dStep, head, W, reinterpret_cast<u8*>(B), room, rcall,
                                   Fam::work1(rowR), &st))
                return st;
        }
#endif
        if (rowGroups<Fam, Inv>(rowR, s, sStep, d, dStep, head, 4 * W, reinterpret_cast<u8*>(B), room))
            return StatusOk;
        return rowPass(s, sStep, d, dStep, head, W, rcall, rowR, Fam::work1(rowR), reinterpret_cast<u8*>(B), room);
    };
    if (H == 1) return rows(pSrc, srcStep, pDst, dstStep, 1);
    const s64 zero = 0;
    // A real column of the source to the destination through the buffer.
    auto realColumn = [&](const float* s, s64 sStep, float* d, s64 dStep, s64 c) -> StatusCode {
        const s64 off = 4 * c;
        gather(s, sStep, H, &off, 1, B);
        ZOT_TRY(rcall(B, B, colR, reinterpret_cast<u8*>(B + H)));
        scatter(d, dStep, H, &off, 1, B);
        return StatusOk;
    };
    if (W == 1) {
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: through the batched kernel of the edge columns of wider images,
        // but for a column of the FFT of up to 128 values, whose one-dimensional call is the
        // faster and keeps the NaN the AVX-512 build keeps where two meet)
        if ((!Fam::kPow2 || H > 128) && edgeColumns<Fam, Inv>(colR, 1, 1, W, H, pSrc, srcStep, pDst, dstStep, B)) return StatusOk;
#else
        // (the AVX-512 build: the DFT's column that can meet a NaN through the batched kernel of
        // the edge columns of wider images, keeping their NaNs; one whose parts are all below
        // 2^32 through the one-dimensional call, which gives the same bits and flags there)
        if constexpr (!Fam::kPow2)
            if (!runsBelow32(pSrc, srcStep, H, 1) &&
                edgeColumns<Fam, Inv>(colR, 1, 1, W, H, pSrc, srcStep, pDst, dstStep, B))
                return StatusOk;
#endif
        if (srcStep == 4 && dstStep == 4 && rowsAligned(pSrc, 4, 1) && rowsAligned(pDst, 4, 1))
            return rcall(pSrc, pDst, colR, reinterpret_cast<u8*>(B));
        return realColumn(pSrc, srcStep, pDst, dstStep, zero);
    }
    auto pairs = [&](const float* s, s64 sStep, float* d, s64 dStep) -> StatusCode {
        if (columnGroups<Fam, Inv>(colC, fft::ColumnLayout{1, 1}, (W - 1) / 2, bytes(s, 4), sStep,
                                   bytes(d, 4), dStep, reinterpret_cast<u8*>(B), room))
            return StatusOk;
        // In place, short pairs of the DFT eight at a time in registers, each with the bits of
        // its one-dimensional call, the rest one at a time; the inverse's from a source apart
        // from the destination so too once the pairs' floats are copied to the destination: one
        // at a time they took 4.5 times the forward transform's time at 1920 x 12.
        if constexpr (!Fam::kPow2) {
            if constexpr (Inv) {
                if (!(s == d && sStep == dStep) && H <= 16 && (W - 1) / 2 >= 8 && rowsApart(s, sStep, d, dStep, H, 4 * W)) {
                    for (s64 y = 0; y < H; ++y)
                        std::memcpy(bytes(d, dStep * y + 4), bytes(s, sStep * y + 4), std::size_t(8 * ((W - 1) / 2)));
                    s = d;
                    sStep = dStep;
                }
            }
            if (s == d && sStep == dStep) {
                const s64 done = Fam::template shortColumns<Inv>(colC, (W - 1) / 2, bytes(d, 4), dStep);
                if (done) {
                    for (s64 c = 1 + 2 * done; c < W - 1; c += 2) {
                        const s64 off = 4 * c;
                        gather(s, sStep, H, &off, 1, Bc);
                        ZOT_TRY(ccall(Bc, Bc, colC, reinterpret_cast<u8*>(Bc + H)));
                        scatter(d, dStep, H, &off, 1, Bc);
                    }
                    return StatusOk;
                }
            }
        }
        return packedPairs(W, H, [&](s64 c, int n) -> StatusCode {
            s64 off[8];
            for (int e = 0; e < n; ++e) off[e] = 4 * (c + 2 * e);
            if (n == 8) gather8c(at(s, sStep, 0, 4 * c), sStep, H, Bc);
            else gather(s, sStep, H, off, n, Bc);
            for (int e = 0; e < n; ++e)
                ZOT_TRY(ccall(Bc + e * H, Bc + e * H, colC, reinterpret_cast<u8*>(Bc + n * H)));
            if (n == 8) scatter8c(at(d, dStep, 0, 4 * c), dStep, H, Bc);
            else scatter(d, dStep, H, off, n, Bc);
            return StatusOk;
        });
    };
    if (!Inv) {
        ZOT_TRY(rows(pSrc, srcStep, pDst, dstStep, H));
        const bool edges = edgeColumns<Fam, Inv>(colR, 1, 1, W, H, pDst, dstStep, pDst, dstStep, B);
        if (!edges) ZOT_TRY(realColumn(pDst, dstStep, pDst, dstStep, 0));
        ZOT_TRY(pairs(pDst, dstStep, pDst, dstStep));
        if (!edges && W % 2 == 0) ZOT_TRY(realColumn(pDst, dstStep, pDst, dstStep, W - 1));
    } else {
        const bool edges = edgeColumns<Fam, Inv>(colR, 1, 1, W, H, pSrc, srcStep, pDst, dstStep, B);
        if (!edges) ZOT_TRY(realColumn(pSrc, srcStep, pDst, dstStep, 0));
        ZOT_TRY(pairs(pSrc, srcStep, pDst, dstStep));
        if (!edges && W % 2 == 0) ZOT_TRY(realColumn(pSrc, srcStep, pDst, dstStep, W - 1));
        ZOT_TRY(rows(pDst, dstStep, pDst, dstStep, H));
    }
    return StatusOk;
}

// A row of W pixels of P floats (any alignment) split into K planes of W floats, and back; the
// floats P x + k with k >= K are neither read nor written.
template <int P, int K>
void splitRow(const char* row, s64 W, float* planes) {
    for (int k = 0; k < K; ++k)
        for (s64 x = 0; x < W; ++x) planes[k * W + x] = load_u<float>(row + 4 * (P * x + k));
}
template <int P, int K>
void mergeRow(const float* planes, s64 W, char* row) {
    for (int k = 0; k < K; ++k)
        for (s64 x = 0; x < W; ++x) store_u<float>(row + 4 * (P * x + k), planes[k * W + x]);
}

// --- Real images of P floats per pixel, K of them transformed (C3: 3, 3; C4: 4, 4; AC4: 4, 3) ---

template <class Fam, bool Inv, int P, int K, class Chk>
StatusCode realMulti(const float* pSrc, int srcStep, float* pDst, int dstStep, const void* pSpec,
                     u8* pBuffer) {
    const typename Fam::Spec* sp;
    ZOT_TRY((checks<Fam, Chk>(pSpec, Fam::kRealId, pSrc, pDst, srcStep, dstStep, pBuffer, &sp)));
    auto rcall = [](float* v, const void* spec1, u8* w) {
        return Inv ? Fam::rInv(v, v, spec1, w) : Fam::rFwd(v, v, spec1, w);
    };
    auto ccall = [](Complex32fc* v, const void* spec1, u8* w) {
        return Inv ? Fam::cInv(v, v, spec1, w) : Fam::cFwd(v, v, spec1, w);
    };
    float* B = reinterpret_cast<float*>(fft::align64(pBuffer));
    const s64 W = Fam::width(*sp), H = Fam::height(*sp);
    const void* rowR = Fam::rowR(*sp);
    const void* colR = Fam::colR(*sp);
    const void* colC = Fam::colC(*sp);
    const s64 threshold = P == 3 ? 450 : 200;
    const s64 room = (s64(sp->workSize) + 63) & ~s64(63);
    // Channels of pixel column x of every row into K real planes of H floats; transformed.
    auto realColumn = [&](const float* s, s64 sStep, float* d, s64 dStep, s64 x) -> StatusCode {
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: the one column of an image one pixel wide through the batched
        // kernel of the edge columns of wider images, but for the FFT's columns of up to 128
        // values, see realC1)
        if ((!Fam::kPow2 || H > 128) && W == 1 && edgeColumns<Fam, Inv>(colR, P, K, W, H, s, sStep, d, dStep, B)) return StatusOk;
#endif
        s64 off[K];
        for (int k = 0; k < K; ++k) off[k] = 4 * (P * x + k);
        gather(s, sStep, H, off, K, B);
        for (int k = 0; k < K; ++k) ZOT_TRY(rcall(B + k * H, colR, reinterpret_cast<u8*>(B + K * H)));
        scatter(d, dStep, H, off, K, B);
        return StatusOk;
    };
    // Every row split into K planes of W floats, transformed, merged. Short rows that are apart:
    // channel by channel, 16 rows of one channel at a time through the batched row kernel.
    auto rows = [&](const float* s, s64 sStep, float* d, s64 dStep) -> StatusCode {
        if (W <= fft::kRowBatchFloats && Fam::rowBatched(rowR) &&
            rowsApart(s, sStep, d, dStep, H, 4 * P * W)) {
            alignas(64) float plane[fft::kRowBatch * fft::kRowBatchFloats];
            for (s64 r = 0; r < H; r += fft::kRowBatch) {
                const int lanes = static_cast<int>(std::min<s64>(fft::kRowBatch, H - r));
                for (int k = 0; k < K; ++k) {
                    for (int l = 0; l < lanes; ++l) {
                        const char* row = bytes(s, sStep * (r + l));
                        for (s64 x = 0; x < W; ++x) plane[l * W + x] = load_u<float>(row + 4 * (P * x + k));
                    }
                    Fam::template rowBatch<Inv>(rowR, lanes, plane, 4 * W, plane, 4 * W);
                    for (int l = 0; l < lanes; ++l) {
                        char* row = bytes(d, dStep * (r + l));
                        for (s64 x = 0; x < W; ++x) store_u<float>(row + 4 * (P * x + k), plane[l * W + x]);
                    }
                }
            }
            return StatusOk;
        }
        for (s64 r = 0; r < H; ++r) {
            splitRow<P, K>(bytes(s, sStep * r), W, B);
            for (int k = 0; k < K; ++k) ZOT_TRY(rcall(B + k * W, rowR, reinterpret_cast<u8*>(B + K * W)));
            mergeRow<P, K>(B, W, bytes(d, dStep * r));
        }
        return StatusOk;
    };
    // The complex pairs: two at a time (pixel columns x .. x+3) above the threshold, then one.
    auto pairs = [&](const float* s, s64 sStep, float* d, s64 dStep) -> StatusCode {
        if (columnGroups<Fam, Inv>(colC, fft::ColumnLayout{P, K}, K * ((W - 1) / 2),
                                   bytes(s, 4 * P), sStep, bytes(d, 4 * P), dStep,
                                   reinterpret_cast<u8*>(B), room))
            return StatusOk;
        auto* Bc = reinterpret_cast<Complex32fc*>(B);
        auto run = [&](s64 x, int npairs) -> StatusCode {
            s64 off[2 * K];
            for (int q = 0; q < npairs; ++q)
                for (int k = 0; k < K; ++k) off[q * K + k] = 4 * (P * x + 2 * P * q + k);
            // A complex element is the float of column x (real part) and of column x + 1.
            const int n = npairs * K;
            for (s64 y = 0; y < H; ++y) {
                const char* sr = bytes(s, sStep * y);
                for (int e = 0; e < n; ++e) Bc[e * H + y] = {load_u<float>(sr + off[e]), load_u<float>(sr + off[e] + 4 * P)};
            }
            for (int e = 0; e < n; ++e) ZOT_TRY(ccall(Bc + e * H, colC, reinterpret_cast<u8*>(Bc + n * H)));
            for (s64 y = 0; y < H; ++y) {
                char* dr = bytes(d, dStep * y);
                for (int e = 0; e < n; ++e) {
                    store_u<float>(dr + off[e], Bc[e * H + y].re);
                    store_u<float>(dr + off[e] + 4 * P, Bc[e * H + y].im);
                }
            }
            return StatusOk;
        };
        s64 x = 1;
        if (W > threshold && H > threshold)
            for (; x + 3 <= 4 * ((W - 1) / 4); x += 4) ZOT_TRY(run(x, 2));
        for (; x < W - 1; x += 2) ZOT_TRY(run(x, 1));
        return StatusOk;
    };
#ifndef ZOT_EMULATED_AVX512
    // (the AVX-512 build: the DFT's columns of an image one pixel wide that can meet a NaN
    // through the edge columns' kernel, see realC1)
    if constexpr (!Fam::kPow2)
        if (W == 1 && !runsBelow32(pSrc, srcStep, H, K) && edgeColumns<Fam, Inv>(colR, P, K, W, H, pSrc, srcStep, pDst, dstStep, B))
            return StatusOk;
#endif
    if (!Inv) {
        if (W == 1) return realColumn(pSrc, srcStep, pDst, dstStep, 0);
        ZOT_TRY(rows(pSrc, srcStep, pDst, dstStep));
        if (H == 1) return StatusOk;
        const bool edges = edgeColumns<Fam, Inv>(colR, P, K, W, H, pDst, dstStep, pDst, dstStep, B);
        if (!edges) ZOT_TRY(realColumn(pDst, dstStep, pDst, dstStep, 0));
        ZOT_TRY(pairs(pDst, dstStep, pDst, dstStep));
        if (!edges && W % 2 == 0) ZOT_TRY(realColumn(pDst, dstStep, pDst, dstStep, W - 1));
    } else {
        if (H == 1) return rows(pSrc, srcStep, pDst, dstStep);
        if (W == 1) return realColumn(pSrc, srcStep, pDst, dstStep, 0);
        const bool edges = edgeColumns<Fam, Inv>(colR, P, K, W, H, pSrc, srcStep, pDst, dstStep, B);
        if (!edges) ZOT_TRY(realColumn(pSrc, srcStep, pDst, dstStep, 0));
        ZOT_TRY(pairs(pSrc, srcStep, pDst, dstStep));
        if (!edges && W % 2 == 0) ZOT_TRY(realColumn(pSrc, srcStep, pDst, dstStep, W - 1));
        ZOT_TRY(rows(pDst, dstStep, pDst, dstStep));
    }
    return StatusOk;
}

// A family's entries: out of place, and in place as the out-of-place form with the image as both.
template <class Fam, bool Inv, class Chk>
StatusCode transformC(const Complex32fc* pSrc, int srcStep, Complex32fc* pDst, int dstStep,
                      const typename Fam::Spec* pSpec, u8* pBuffer) {
    return complex2d<Fam, Inv, Chk>(pSrc, srcStep, pDst, dstStep, pSpec, pBuffer);
}
template <class Fam, bool Inv, class Chk>
StatusCode transformC_I(Complex32fc* pSrcDst, int step, const typename Fam::Spec* pSpec, u8* pBuffer) {
    return complex2d<Fam, Inv, Chk>(pSrcDst, step, pSrcDst, step, pSpec, pBuffer);
}
template <class Fam, bool Inv, int P, int K, class Chk>
StatusCode transformR(const float* pSrc, int srcStep, float* pDst, int dstStep, const typename Fam::Spec* pSpec,
                      u8* pBuffer) {
    if constexpr (P == 1) return realC1<Fam, Inv, Chk>(pSrc, srcStep, pDst, dstStep, pSpec, pBuffer);
    else return realMulti<Fam, Inv, P, K, Chk>(pSrc, srcStep, pDst, dstStep, pSpec, pBuffer);
}
template <class Fam, bool Inv, int P, int K, class Chk>
StatusCode transformR_I(float* pSrcDst, int step, const typename Fam::Spec* pSpec, u8* pBuffer) {
    return transformR<Fam, Inv, P, K, Chk>(pSrcDst, step, pSrcDst, step, pSpec, pBuffer);
}

}  // namespace zot::xform
