// Row reads and writes of the batched column kernels (the FFT's and the DFT's): the complex
// values of a group of columns of a layout (see ColumnLayout) in one row, to a vector of real
// parts and a vector of imaginary parts (lane l: column l of the group) and back.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "transform/fft/batch.h"
#include "transform/fft/butterfly.h"

namespace zot::fft {

using bfly::Cx;

// The bytes of a row chunk of a layout.
inline std::int64_t chunkBytes(ColumnLayout l) { return l.P == 1 ? 64 : 16 * l.P; }

// Row reads and writes of a group: masked loads of the floats of the group's sequences (one
// chunk for 8 lanes, two for 16), permuted to a vector of real and a vector of imaginary parts;
// the inverse permutation and masked stores.
struct RowIoTables {
    __m512i re, im, st[2];
    __mmask16 m[2] = {0, 0};
    std::int64_t chunk, last;  // bytes of a chunk; offset of the group's last float
    bool interleaved;          // P = K = 1
    void prefetch(const char* row) const {
        _mm_prefetch(row, _MM_HINT_T0);
        _mm_prefetch(row + last, _MM_HINT_T0);
    }
    RowIoTables(ColumnLayout l, int lanes) {
        // The lanes past `lanes` read float 15 of the second chunk (float 15 of the first in the
        // one-chunk reads), which the masked loads leave zero: that float is beyond a chunk of
        // three floats a pixel, the alpha of four floats a pixel with three taken, or else the
        // imaginary part of a chunk's last lane, which is past `lanes` whenever a lane is. They
        // hold zeros, as the portable build's shuffled reads of interleaved rows (which take no
        // table) leave them; reading float 0, they held a copy of lane 0's real part in both
        // parts, whose operations raised flags lane 0's own transform does not.
        alignas(64) std::int32_t r[16] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31},
                                 i[16] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31}, s[2][16] = {};
        const int lpc = batchChunkLanes(l);
        chunk = chunkBytes(l);
        interleaved = l.P == 1 && l.K == 1;
        last = 0;
        // lane = k lpc + e, e = q K + j: counted rather than divided (a table is built per call)
        for (int lane = 0, k = 0, e = 0, q = 0, j = 0; lane < lanes; ++lane) {
            const int fr = 2 * l.P * q + j, fi = fr + l.P;
            r[lane] = 16 * k + fr;
            i[lane] = 16 * k + fi;
            m[k] = static_cast<__mmask16>(m[k] | (1u << fr) | (1u << fi));
            s[k][fr] = lane;
            s[k][fi] = 16 + lane;
            last = std::max<std::int64_t>(last, 16 * k + fi);
            if (++e == lpc) e = q = j = 0, ++k;
            else if (++j == l.K) j = 0, ++q;
        }
        last *= 4;
        re = _mm512_load_si512(r);
        im = _mm512_load_si512(i);
        st[0] = _mm512_load_si512(s[0]);
        st[1] = _mm512_load_si512(s[1]);
    }
#ifdef ZOT_EMULATED_AVX512
    // (the portable build: the tables of the interleaved layout, P = K = 1, in closed form, lane l's
    // parts at floats 2l and 2l + 1 of the group: the tables the count above builds for it)
    struct Interleaved {};
    RowIoTables(Interleaved, int lanes) {
        alignas(64) std::int32_t r[16] = {}, i[16] = {}, s[2][16] = {};
        for (int lane = 0; lane < lanes; ++lane) {
            const int k = lane >> 3, fr = 2 * (lane & 7);
            r[lane] = 2 * lane;
            i[lane] = 2 * lane + 1;
            s[k][fr] = lane;
            s[k][fr + 1] = 16 + lane;
        }
        m[0] = static_cast<__mmask16>(_bzhi_u32(0xFFFFu, unsigned(2 * std::min(lanes, 8))));
        m[1] = static_cast<__mmask16>(_bzhi_u32(0xFFFFu, unsigned(2 * std::max(lanes - 8, 0))));
        chunk = 64;
        last = lanes > 0 ? 4 * (2 * lanes - 1) : 0;
        interleaved = true;
        re = _mm512_load_si512(r);
        im = _mm512_load_si512(i);
        st[0] = _mm512_load_si512(s[0]);
        st[1] = _mm512_load_si512(s[1]);
    }
#endif
};

// (V: 256-bit vectors for up to one chunk's lanes, or up to 8 lanes over two chunks when
// TwoChunks; 512-bit vectors for up to two chunks.)
template <class V, bool TwoChunks = false>
struct RowIo;

// (the portable build's one-chunk reads and writes inlined into the kernels: out of line, the
// values went back through memory)
#ifdef ZOT_EMULATED_AVX512
#define ZOT_ROWIO_INLINE __attribute__((always_inline))
#else
#define ZOT_ROWIO_INLINE
#endif
template <>
struct RowIo<__m256> {
    const RowIoTables& t;
    void prefetch(const char* row) const { t.prefetch(row); }
    ZOT_ROWIO_INLINE void load(const char* row, Cx<__m256>* v) const {
#ifdef ZOT_EMULATED_AVX512
        // (interleaved rows by in-lane shuffles, not the slow 512-bit lane permutes: lane 4j + i
        // then holds column 2j + i for i < 2 and column 2j + 2 + i above; a whole chunk by plain
        // loads of its halves)
        if (t.interleaved) {
            const float* p = reinterpret_cast<const float*>(row);
            __m256 a, b;
            if (t.m[0] == 0xFFFF) {
                a = _mm256_loadu_ps(p);
                b = _mm256_loadu_ps(p + 8);
            } else {
                const __m512 x = _mm512_maskz_loadu_ps(t.m[0], row);
                a = zot_emu::half<__m256>(x, 0);
                b = zot_emu::half<__m256>(x, 1);
            }
            v->r = _mm256_shuffle_ps(a, b, 0x88);
            v->i = _mm256_shuffle_ps(a, b, 0xDD);
            return;
        }
#endif
        const __m512 x = _mm512_maskz_loadu_ps(t.m[0], row);
        v->r = _mm512_castps512_ps256(_mm512_permutexvar_ps(t.re, x));
        v->i = _mm512_castps512_ps256(_mm512_permutexvar_ps(t.im, x));
    }
    ZOT_ROWIO_INLINE void store(char* row, Cx<__m256> v) const {
#ifdef ZOT_EMULATED_AVX512
        if (t.interleaved) {
            const __m256 a = _mm256_unpacklo_ps(v.r, v.i), b = _mm256_unpackhi_ps(v.r, v.i);
            if (t.m[0] == 0xFFFF) {
                float* p = reinterpret_cast<float*>(row);
                _mm256_storeu_ps(p, a);
                _mm256_storeu_ps(p + 8, b);
            } else {
                _mm512_mask_storeu_ps(row, t.m[0], zot_emu::join<__m512>(a, b));
            }
            return;
        }
#endif
        const __m512 x = _mm512_permutex2var_ps(_mm512_zextps256_ps512(v.r), t.st[0],
                                                _mm512_zextps256_ps512(v.i));
        _mm512_mask_storeu_ps(row, t.m[0], x);
    }
};

template <>
struct RowIo<__m256, true> {
    const RowIoTables& t;
    void prefetch(const char* row) const { t.prefetch(row); }
    void load(const char* row, Cx<__m256>* v) const {
        const __m512 x0 = _mm512_maskz_loadu_ps(t.m[0], row);
        const __m512 x1 = _mm512_maskz_loadu_ps(t.m[1], row + t.chunk);
        v->r = _mm512_castps512_ps256(_mm512_permutex2var_ps(x0, t.re, x1));
        v->i = _mm512_castps512_ps256(_mm512_permutex2var_ps(x0, t.im, x1));
    }
    void store(char* row, Cx<__m256> v) const {
        const __m512 r = _mm512_zextps256_ps512(v.r), i = _mm512_zextps256_ps512(v.i);
        _mm512_mask_storeu_ps(row, t.m[0], _mm512_permutex2var_ps(r, t.st[0], i));
        _mm512_mask_storeu_ps(row + t.chunk, t.m[1], _mm512_permutex2var_ps(r, t.st[1], i));
    }
};

// (The portable build reads and writes interleaved rows by in-lane unpacks instead of its slow
// lane permutes: lane 4j + i then holds column 2j + i for i < 2 and column 2j + 6 + i above. The
// kernels treat every lane alike and read and write a group only through one RowIo, so the order
// of the lanes changes no result.)
template <>
struct RowIo<__m512> {
    const RowIoTables& t;
    void prefetch(const char* row) const { t.prefetch(row); }
    void load(const char* row, Cx<__m512>* v) const {
#ifdef ZOT_EMULATED_AVX512
        // (whole chunks by plain loads of their halves: the masked whole-register loads merged
        // their three cases on the stack)
        if (t.interleaved && (t.m[0] & t.m[1]) == 0xFFFF) {
            const float* p = reinterpret_cast<const float*>(row);
            const float* q = reinterpret_cast<const float*>(row + t.chunk);
            const __m512 x0 = zot_emu::join<__m512>(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8));
            const __m512 x1 = zot_emu::join<__m512>(_mm256_loadu_ps(q), _mm256_loadu_ps(q + 8));
            const __m512 a = _mm512_unpacklo_ps(x0, x1), b = _mm512_unpackhi_ps(x0, x1);
            v->r = _mm512_unpacklo_ps(a, b);
            v->i = _mm512_unpackhi_ps(a, b);
            return;
        }
#endif
        const __m512 x0 = _mm512_maskz_loadu_ps(t.m[0], row);
        const __m512 x1 = _mm512_maskz_loadu_ps(t.m[1], row + t.chunk);
#ifdef ZOT_EMULATED_AVX512
        if (t.interleaved) {
            const __m512 a = _mm512_unpacklo_ps(x0, x1), b = _mm512_unpackhi_ps(x0, x1);
            v->r = _mm512_unpacklo_ps(a, b);
            v->i = _mm512_unpackhi_ps(a, b);
            return;
        }
#endif
        v->r = _mm512_permutex2var_ps(x0, t.re, x1);
        v->i = _mm512_permutex2var_ps(x0, t.im, x1);
    }
    void store(char* row, Cx<__m512> v) const {
#ifdef ZOT_EMULATED_AVX512
        if (t.interleaved && (t.m[0] & t.m[1]) == 0xFFFF) {
            float* p = reinterpret_cast<float*>(row);
            float* q = reinterpret_cast<float*>(row + t.chunk);
            const __m512 a = _mm512_unpacklo_ps(v.r, v.i), b = _mm512_unpackhi_ps(v.r, v.i);
            _mm256_storeu_ps(p, zot_emu::half<__m256>(a, 0));
            _mm256_storeu_ps(p + 8, zot_emu::half<__m256>(a, 1));
            _mm256_storeu_ps(q, zot_emu::half<__m256>(b, 0));
            _mm256_storeu_ps(q + 8, zot_emu::half<__m256>(b, 1));
            return;
        }
        if (t.interleaved) {
            _mm512_mask_storeu_ps(row, t.m[0], _mm512_unpacklo_ps(v.r, v.i));
            _mm512_mask_storeu_ps(row + t.chunk, t.m[1], _mm512_unpackhi_ps(v.r, v.i));
            return;
        }
#endif
        _mm512_mask_storeu_ps(row, t.m[0], _mm512_permutex2var_ps(v.r, t.st[0], v.i));
        _mm512_mask_storeu_ps(row + t.chunk, t.m[1], _mm512_permutex2var_ps(v.r, t.st[1], v.i));
    }
};

}  // namespace zot::fft
