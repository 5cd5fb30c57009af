// One-dimensional copy, fill and zero: the row primitives under every image copy and fill, and
// the checking zots entries that other families call on vectors.
//
// The row primitives write exactly the bytes they are given and read nothing outside the source
// run: row ends go through masked loads and stores. With `nt` set the 64-byte-aligned body is
// written with non-temporal stores; the caller issues the store fence (stream_fence) after its
// last streaming row.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "simd/lanes.h"
#include "simd/rules.h"
#include "zotip/types.h"

namespace zot::rows {

inline __mmask64 bytes_mask(std::size_t n) { return first_n<64>(s64(n < 64 ? n : 64)); }

inline void stream_fence() { _mm_sfence(); }

// Copies n bytes forward; source and destination do not overlap or are the same run.
void copy_bytes(const void* src, void* dst, std::size_t n, bool nt);
// copy_bytes on `height` rows of n bytes, top row first; rows of 2 KiB and more of a region
// whose read and written bytes exceed 1 MiB go by the string move (copy_bytes from 4 KiB).
void copy_rows(const void* src, s64 srcStep, void* dst, s64 dstStep, std::size_t n, s64 height, bool nt);

// A repeating byte pattern: bytes[i] = pixel[i mod period], long enough that a 64-byte vector of
// any phase (0 .. period - 1) can be loaded from it.
struct Pattern {
    alignas(64) u8 bytes[128];
    int period;
};
// Builds the pattern of a pixel of `period` bytes (1 to 16).
Pattern make_pattern(const void* pixel, int period);
// The byte-ownership pattern of a pixel of `period` bytes whose bytes [first, first + count) are
// written and the others left alone (alpha-keeping and one-channel fills).
Pattern make_own(int period, int first, int count);

// Writes n bytes at dst, byte i taking pattern byte (i mod period). With `own`, only the bytes
// whose ownership byte is non-zero are written (masked stores; never streamed).
void fill_bytes(void* dst, std::size_t n, const Pattern& pat, bool nt);
// fill_bytes on `height` rows of n bytes, `step` bytes apart, each starting at the pattern's phase 0.
void fill_rows(void* dst, s64 step, std::size_t n, s64 height, const Pattern& pat, bool nt);
void fill_bytes_owned(void* dst, std::size_t n, const Pattern& pat, const Pattern& own);
// Copies the bytes of a run that `own` selects (the phase counted from both starts).
void copy_bytes_owned(const void* src, void* dst, std::size_t n, const Pattern& own);

// The size-dispatching byte copy of a contiguous run (at least 1 byte): long runs ask the core
// library for the cache size and stream when the run reaches half of it.
void copy_run(const void* src, void* dst, s64 n);
// The size-dispatching fills (element counts): above 2 MiB they stream when the run is larger than
// the reported cache and the destination is aligned to the element.
void set_run_8u(u8 v, u8* dst, s64 n);
void set_run_16u(u16 v, u16* dst, s64 n);
void set_run_32s(u32 v, u32* dst, s64 n);
void set_run_64s(u64 v, u64* dst, s64 n);
void zero_run(void* dst, s64 nbytes);

// Checking entries: -8 for a null pointer, then -6 for a length below 1.
template <class T>
StatusCode copy_vector(const T* src, T* dst, int len);
template <> StatusCode copy_vector<u8>(const u8* src, u8* dst, int len);
extern template StatusCode copy_vector<s16>(const s16* src, s16* dst, int len);
extern template StatusCode copy_vector<s32>(const s32* src, s32* dst, int len);
extern template StatusCode copy_vector<f32>(const f32* src, f32* dst, int len);
extern template StatusCode copy_vector<f64>(const f64* src, f64* dst, int len);
template <class T>
StatusCode set_vector(T val, T* dst, int len);
template <> StatusCode set_vector<u8>(u8 val, u8* dst, int len);
template <> StatusCode set_vector<s16>(s16 val, s16* dst, int len);
template <> StatusCode set_vector<s32>(s32 val, s32* dst, int len);
template <> StatusCode set_vector<f32>(f32 val, f32* dst, int len);
template <> StatusCode set_vector<f64>(f64 val, f64* dst, int len);
template <> StatusCode set_vector<Complex32fc>(Complex32fc val, Complex32fc* dst, int len);
template <class T>
StatusCode zero_vector(T* dst, int len);
extern template StatusCode zero_vector<u8>(u8* dst, int len);
extern template StatusCode zero_vector<s16>(s16* dst, int len);
extern template StatusCode zero_vector<s32>(s32* dst, int len);
extern template StatusCode zero_vector<f32>(f32* dst, int len);
extern template StatusCode zero_vector<Complex32fc>(Complex32fc* dst, int len);
extern template StatusCode zero_vector<f64>(f64* dst, int len);

}  // namespace zot::rows
