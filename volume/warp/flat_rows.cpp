// The volume affine warp's trilinear 32f rows of the portable build whose z position is the same
// at every voxel (flat_z, volume/warp/vec.h), in a unit of their own. Each voxel gets the bits
// linear_row8 gives it: the same positions, inside test, integer parts, fractions, taps and sums,
// with the z terms (inside test, integer part, fraction, plane) formed once a row instead of in
// every lane of every step.
#include "volume/warp/vec.h"

#ifdef ZOT_EMULATED_AVX512
namespace zot::vwarp::vec {

void flat_linear_row8(const Source<f32>& s, f32* dst, const Row& r) {
    const __m256 one = _mm256_set1_ps(1.0f);
    const Reach<f32>& a = s.reach;
    // The z terms of every voxel: a row outside the box on z has no voxel inside.
    const __m256d zq = _mm256_set1_pd(r.pz);
    const __m256d zin = _mm256_and_pd(_mm256_cmp_pd(zq, zot_emu::half<__m256d>(s.lo[2], 0), _CMP_GE_OQ),
                                      _mm256_cmp_pd(zq, zot_emu::half<__m256d>(s.hi[2], 0), _CMP_LE_OQ));
    if (_mm256_movemask_pd(zin) != 0xF) return;
    const __m256i tz = _mm256_set_m128i(_mm256_cvttpd_epi32(zq), _mm256_cvttpd_epi32(zq));
    const __m256i nz = _mm256_add_epi32(tz, _mm256_cmpeq_epi32(tz, zot_emu::half<__m256i>(s.top[2], 0)));
    const __m256 fz = _mm256_sub_ps(_mm256_set_m128(_mm256_cvtpd_ps(zq), _mm256_cvtpd_ps(zq)), _mm256_cvtepi32_ps(nz));
    const __m256 gz = _mm256_sub_ps(one, fz);
    const s32 k = _mm256_cvtsi256_si32(nz);
    // The first plane's bytes (for a plane at no lower edge; at k = -1 every step takes the
    // gathers).
    const s64 rowB = _mm_cvtsi128_si32(_mm512_castsi512_si128(a.row)),
              planeB = _mm_cvtsi128_si32(_mm512_castsi512_si128(a.plane));
    const s32 cRef = _mm_cvtsi128_si32(_mm512_castsi512_si128(a.cRef));
    const char* const bz = k >= 0 ? a.base + (s64(k) - cRef) * planeB : a.base;
    const __m256d lo[2] = {zot_emu::half<__m256d>(s.lo[0], 0), zot_emu::half<__m256d>(s.lo[1], 0)};
    const __m256d hi[2] = {zot_emu::half<__m256d>(s.hi[0], 0), zot_emu::half<__m256d>(s.hi[1], 0)};
    const __m256i top[2] = {zot_emu::half<__m256i>(s.top[0], 0), zot_emu::half<__m256i>(s.top[1], 0)};
    const __m256i aRef = zot_emu::half<__m256i>(a.aRef, 0), bRef = zot_emu::half<__m256i>(a.bRef, 0),
                  row = zot_emu::half<__m256i>(a.row, 0);
    f64 x = r.px, y = r.py;
    for (s64 c = r.x0; c <= r.x1; c += vremap::vec::kStep) {
        __m256d P[2][4];
        next16_quads(x, r.dx, s.nearest, P[0]);
        next16_quads(y, r.dy, s.nearest, P[1]);
        const s64 left = s64(r.x1) - c + 1;
        unsigned in[2];
        __m256 res[2];
        for (int h = 0; h < 2; ++h) {
            unsigned m = 0;
            for (int q = 0; q < 2; ++q) {
                __m256d t = _mm256_castsi256_pd(_mm256_set1_epi32(-1));
                for (int e = 0; e < 2; ++e) {
                    const __m256d u = P[e][2 * h + q];
                    t = _mm256_and_pd(t, _mm256_cmp_pd(u, lo[e], _CMP_GE_OQ));
                    t = _mm256_and_pd(t, _mm256_cmp_pd(u, hi[e], _CMP_LE_OQ));
                }
                m |= unsigned(_mm256_movemask_pd(t)) << (4 * q);
            }
            in[h] = m & unsigned(first_lanes<8>(left - 8 * h));
            if (!in[h]) continue;
            __m256i n[2];
            __m256 f[2], g[2];
            for (int e = 0; e < 2; ++e) {
                const __m256d u0 = P[e][2 * h], u1 = P[e][2 * h + 1];
                const __m256i t = _mm256_set_m128i(_mm256_cvttpd_epi32(u1), _mm256_cvttpd_epi32(u0));
                n[e] = _mm256_add_epi32(t, _mm256_cmpeq_epi32(t, top[e]));
                const __m256 sp = _mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0));
                f[e] = _mm256_sub_ps(sp, _mm256_cvtepi32_ps(n[e]));
                g[e] = _mm256_sub_ps(one, f[e]);
            }
            const __m256i sel = zot_emu::lane_mask<f32>(in[h]);
            __m256 t[2][2][2];
            if (k >= 0 && _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(_mm256_or_si256(n[0], n[1]), sel))) == 0) {
                // trilinear_taps8's scalar loads, from the plane's first byte.
                __m256i o = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(n[1], bRef), row),
                                             _mm256_slli_epi32(_mm256_sub_epi32(n[0], aRef), 2));
                if (in[h] != 0xFF) {
                    const __m256i first = _mm256_set1_epi32(__builtin_ctz(in[h]));
                    o = _mm256_permutevar8x32_epi32(o, _mm256_blendv_epi8(first, _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), sel));
                }
                // Each lane's first tap as a pointer, its other three at the row and plane steps
                // from it (one pointer held at a time, not eight offsets).
                alignas(32) const char* pt[8];
                const __m256i base = _mm256_set1_epi64x(reinterpret_cast<s64>(bz));
                _mm256_store_si256(reinterpret_cast<__m256i*>(pt), _mm256_add_epi64(base, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(o))));
                _mm256_store_si256(reinterpret_cast<__m256i*>(pt + 4), _mm256_add_epi64(base, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(o, 1))));
                const s64 step[2][2] = {{0, rowB}, {planeB, planeB + rowB}};
                __m128i pr[4][2][2];  // lanes (0, 1), (4, 5), (2, 3), (6, 7) of each row
                for (int l = 0; l < 4; ++l) {
                    const int l0 = (l & 1) * 4 + (l >> 1) * 2;
                    const char *p0 = pt[l0], *p1 = pt[l0 + 1];
                    for (int q = 0; q < 2; ++q)
                        for (int w = 0; w < 2; ++w)
                            pr[l][q][w] = _mm_castps_si128(_mm_loadh_pi(
                                _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + step[q][w]))),
                                reinterpret_cast<const __m64*>(p1 + step[q][w])));
                }
                for (int q = 0; q < 2; ++q)
                    for (int w = 0; w < 2; ++w) {
                        const __m256 g0 = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pr[0][q][w]), pr[1][q][w], 1));
                        const __m256 g1 = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pr[2][q][w]), pr[3][q][w], 1));
                        t[q][w][0] = _mm256_shuffle_ps(g0, g1, 0x88);
                        t[q][w][1] = _mm256_shuffle_ps(g0, g1, 0xDD);
                    }
            } else {
                vremap::vec::trilinear_taps8<true>(a, sel, n[0], n[1], nz, t);
            }
            __m256 V[2];
            for (int q = 0; q < 2; ++q) {
                __m256 U[2];
                for (int w = 0; w < 2; ++w) U[w] = fmadd132_first(t[q][w][1], _mm256_mul_ps(g[0], t[q][w][0]), f[0]);
                V[q] = fmadd132_first(U[0], _mm256_mul_ps(f[1], U[1]), g[1]);
            }
            res[h] = add_first(_mm256_mul_ps(gz, V[0]), _mm256_mul_ps(fz, V[1]));
        }
        vremap::vec::store_halves8(dst + c, res, in);
    }
}

}  // namespace zot::vwarp::vec
#endif
