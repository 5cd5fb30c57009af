// The DFT of any length: size queries, initialisers and executors (see dft.h). A power-of-two
// length above 16 nests the power-of-two FFT in its block, which normalises by itself.
#include "transform/dft/dft.h"

#include <cmath>
#include <cstring>

#include "transform/dft/methods.h"
#include "transform/dft/plan.h"
#include "transform/dft/tables.h"
#include "transform/fft/fft.h"
#include "simd/rules.h"

namespace zot::dft {

namespace {

// Works out the memory a transform needs, builds its tables in the caller's block and runs it
// either way. get_size and init pick the method by the same tests: a small kernel up to 16 values,
// a nested FFT for longer powers of two, otherwise a factor plan, a direct table up to 50 values,
// or a convolution. Real data of even length goes through a complex transform of half the length
// and a recombination step. Executors depend on the header init filled, so init must have
// succeeded first; check() compares the id, stamped last, before the tables are used.
bool pow2(int n) { return (n & (n - 1)) == 0; }

// The normalisation fields of a flag; false for a flag that is not 1, 2, 4 or 8.
bool normalisation(int n, int flag, DftSpec1D* s) {
    // Flag 8 sets neither direction's flag and leaves scale as header() zeroed it, so scale may be
    // read only when the flag of the direction is set.
    switch (flag) {
    case 8: return true;
    case 4:
        s->fwdNormalize = s->invNormalize = 1;
        // Flag 4 splits the factor between both directions: n = 25 gives 0.2 each way, so a round
        // trip is scaled by 1/25.
        s->scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(n)));
        return true;
    case 1: s->fwdNormalize = 1; break;
    case 2: s->invNormalize = 1; break;
    default: return false;
    }
    // Reached by flags 1 and 2 only; the division is done in float, unlike the square root above.
    s->scale = 1.0f / static_cast<float>(n);
    return true;
}

// Gives the smallest order with 2^order >= n, which is exact for the powers of two passed here: 32
// gives 5. The 64-bit shift keeps the loop finite for n above 2^30.
int order_of(int n) {
    int order = 0;
    while ((std::int64_t(1) << order) < n) ++order;
    return order;
}

// One recombination table holds (n + 3) / 4 complex values of 8 bytes, the same count by which
// build_tables advances: n = 22 needs 6 values, 48 bytes before r64.
std::int64_t recomb_bytes(int n) { return r64(8 * std::int64_t((n + 3) / 4)); }

// Zeroing the header first matters because the executors branch on fields such as isPowerOfTwo and
// workBytes, which the shorter paths leave unset.
void header(DftSpec1D* s, bool real, int n, int hint) {
    std::memset(static_cast<void*>(s), 0, kHeaderBytes);
    s->id = real ? kIdReal : kIdComplex;
    s->length = n;
    s->hint = hint;
}

}  // namespace

namespace {
// The tables of a length above 16 that is not a power of two, behind the header at s.
StatusCode build_tables(DftSpec1D* s, bool real, int n, std::uint8_t* initBuffer);
}  // namespace

// The branches here must stay in step with init and build_tables: a table added there without its
// bytes here would be written past the end of the caller's block.
StatusCode get_size(bool real, int n, int flag, int hint, int* specBytes, int* initBytes,
                    int* workBytes) {
    if (!specBytes || !initBytes || !workBytes) return StatusNullPointer;
    if (n < 1) return StatusBadSize;
    std::int64_t spec = kHeaderBytes, init = 0, work = 0;
    // A refusal still fills the three outputs, with room for a bare header and no buffers. The
    // null, n < 1 and overflow returns do not go through it and leave the outputs untouched.
    auto refuse = [&](StatusCode st) {
        *specBytes = kHeaderBytes + 64;
        *initBytes = 0;
        *workBytes = 0;
        return st;
    };
    DftSpec1D hdr;
    header(&hdr, real, n, hint);
    if (!normalisation(n, flag, &hdr)) return refuse(StatusBadFftFlag);
    if (n > 16 && pow2(n)) {
        int s = 0, i = 0, w = 0;
        StatusCode st = real ? fft::fft_get_size_r(order_of(n), flag, hint, &s, &i, &w)
                             : fft::fft_get_size_c(order_of(n), flag, hint, &s, &i, &w);
        if (st != StatusOk) return refuse(st);
        spec += r64(s);
        init += r64(i);
        work += r64(w);
    } else if (n > 16) {
        if (n > kMaxLength) return refuse(StatusBadSize);
        // Room for the base table of n complex values. It spans the full n even when the transform
        // itself runs at n / 2, since the recombination tables are built from it too.
        init += r64(8 * std::int64_t(n));
        int L = n;
        const bool even = real && n % 2 == 0;
        if (even) {
            spec += 2 * recomb_bytes(n);
            L = n / 2;
        }
        // A half length of 16 or less needs nothing beyond the recombination tables: real n = 20
        // gives L = 10, so the work size stays 0.
        if (L > 16) {
            if (plan_factors(&hdr, L, real && !even)) {
                spec += r64(plan_records(&hdr, L));
                // workBytes is read after both plan calls have run on the probe header, so keep
                // this order.
                work += r64(hdr.workBytes);
            } else if (L <= 50) {
                spec += r64(16 * std::int64_t(L));
                // A real transform of odd length needs n floats of work, the complex one L complex
                // values.
                work += r64(real && !even ? 4 * std::int64_t(n) : 8 * std::int64_t(L));
            } else if (L <= kMaxConv) {
                std::int64_t s = 0, i = 0, w = 0;
                StatusCode st = conv_size(&hdr, L, &s, &i, &w);
                if (st != StatusOk) return refuse(st);
                spec += r64(s);
                init += r64(i);
                work = r64(w);
            } else {
                return refuse(StatusBadSize);
            }
        }
    }
    // The extra 64 bytes leave room to move an unaligned pointer up to a 64-byte boundary. A size
    // of zero stays zero, which tells the caller that no buffer is needed.
    if (spec > 0) spec += 64;
    if (init > 0) init += 64;
    if (work > 0) work += 64;
    // The sums are kept in 64 bits up to here so that the range test comes before the narrowing to
    // int.
    if (!fits31(spec) || !fits31(init) || !fits31(work)) return StatusSizeOverflow;
    *specBytes = static_cast<int>(spec);
    *initBytes = static_cast<int>(init);
    *workBytes = static_cast<int>(work);
    return StatusOk;
}

// The flag is checked on a local probe header, so a bad length or flag returns before anything in
// specBlock is written.
StatusCode init(bool real, int n, int flag, int hint, std::uint8_t* specBlock,
                std::uint8_t* initBuffer) {
    if (!specBlock) return StatusNullPointer;
    if (n < 1) return StatusBadSize;
    DftSpec1D probe;
    header(&probe, real, n, hint);
    if (!normalisation(n, flag, &probe)) return StatusBadFftFlag;
    DftSpec1D* s = spec_of(specBlock);
    if (n > 16 && pow2(n)) {
        // The id is stamped once the nested specification is complete.
        std::memcpy(static_cast<void*>(s), &probe, kHeaderBytes);
        s->id = 0;
        s->isPowerOfTwo = 1;
        // The nested initialiser stores its pointer straight into the header's fftSpec field, and
        // its specification is built in the same block just after the header.
        auto** nested = reinterpret_cast<fft::FftSpec1D**>(&s->fftSpec);
        auto* mem = reinterpret_cast<std::uint8_t*>(s) + kHeaderBytes;
        const int order = order_of(n);
        StatusCode st = real ? fft::fft_init_r(nested, order, flag, hint, mem, initBuffer)
                             : fft::fft_init_c(nested, order, flag, hint, mem, initBuffer);
        if (st != StatusOk) return st;
        int wb = 0;
        st = real ? fft::fft_buf_size_r(*nested, &wb) : fft::fft_buf_size_c(*nested, &wb);
        if (st != StatusOk) return st;
        // Taken from the finished nested specification; check() uses it to decide whether the
        // executor must be given a work buffer.
        s->workBytes = wb;
        s->id = probe.id;
        return StatusOk;
    }
    if (n > 16) {
        // the sizes the query reports bound everything written below
        int sb, ib, wb;
        StatusCode st = get_size(real, n, flag, hint, &sb, &ib, &wb);
        if (st != StatusOk) return st;
        // Tested after the size query, so an unsupported length is reported before a missing
        // buffer. Lengths up to 16 do not need initBuffer at all.
        if (!initBuffer) return StatusNullPointer;
    }
    // For n <= 16 the header is the whole specification, so the id copied here is final.
    std::memcpy(static_cast<void*>(s), &probe, kHeaderBytes);
    if (n <= 16) return StatusOk;
    s->id = 0;  // stamped once the tables are complete
    const StatusCode st = build_tables(s, real, n, initBuffer);
    if (st == StatusOk) s->id = probe.id;
    return st;
}

namespace {

// Lays the tables out one after another from the end of the header, with cursor marking the next
// free byte. The header keeps pointers to them, so a byte copy of the block would still point into
// the original.
StatusCode build_tables(DftSpec1D* s, bool real, int n, std::uint8_t* initBuffer) {
    const C32* base = init_base_table(n, initBuffer);
    // The part of initBuffer after the base table, aligned; only conv_init uses it.
    std::uint8_t* icur = align64<std::uint8_t>(const_cast<C32*>(base) + n);
    std::uint8_t* cursor = reinterpret_cast<std::uint8_t*>(s) + kHeaderBytes;
    int L = n;
    const bool even = real && n % 2 == 0;
    if (even) {
        C32* f = init_fwd_recomb(n, base, cursor);
        s->fwdRecombTable = f;
        C32* i = init_inv_recomb(n, base, f + (n + 3) / 4);
        s->invRecombTable = i;
        cursor = reinterpret_cast<std::uint8_t*>(i + (n + 3) / 4);
        L = n / 2;
        // workBytes is still 0 here, so check() accepts a null work pointer for these lengths.
        if (L <= 16) return StatusOk;
    }
    if (plan_factors(s, L, real && !even)) {
        plan_records(s, L);
        plan_tables(s, L, base, n, &cursor);
        return StatusOk;
    }
    if (L <= 50) {
        s->directTable = init_direct_table(L, base, n, cursor);
        // The 64 covers the alignment that check() applies to the caller's pointer: a complex
        // direct transform with L = 23 records 8 * 23 + 64 = 248 bytes.
        s->workBytes = static_cast<std::int32_t>(real && !even ? 4 * n + 64 : 8 * L + 64);
        return StatusOk;
    }
    return conv_init(s, L, base, n, &cursor, icur);
}

// Guards each executor. The id test turns away a real block given to a complex call and the
// reverse. Outputs are set only on success, and *w is null when the specification needs no work
// area.
template <class T>
StatusCode check(const std::uint8_t* block, std::uint32_t id, const T* src, const T* dst,
                 std::uint8_t* work, const DftSpec1D** out, std::uint8_t** w) {
    if (!block) return StatusNullPointer;
    const DftSpec1D* s = spec_of(block);
    if (s->id != id) return StatusSpecMismatch;
    if (!src || !dst) return StatusNullPointer;
    if (s->workBytes > 0 && !work) return StatusNullPointer;
    *out = s;
    *w = s->workBytes > 0 ? align64<std::uint8_t>(work) : nullptr;
    return StatusOk;
}

#ifdef ZOT_EMULATED_AVX512
// (the portable build) Perm to Pack in place for n >= 17: floats 2 .. n-1 one place down by
// 32-byte moves, the stores on 32-byte boundaries; the first and the last eight floats are
// loaded before any store and stored last, and every other move loads its floats before it
// stores them, where no later load reads. (The scalar loop below, which the compiler turns into
// a memmove call, took 6-9% of a real transform of 1,920 or 1,024 values; these moves take
// 0.68-0.70 of its time.)
void perm_to_pack(float* d, int n) {
    // These three loads must come before any store, since the loops overwrite the floats they
    // read. With n = 18 and d on a 32-byte boundary, k starts at 8, one move fills 8 .. 15, then
    // first fills 1 .. 8, last fills 9 .. 16 and mid goes to 17.
    const float mid = d[1];
    const __m256 first = _mm256_loadu_ps(d + 2), last = _mm256_loadu_ps(d + n - 8);
    std::int64_t k = 2 + static_cast<std::int64_t>((32 - reinterpret_cast<std::uintptr_t>(d + 2) % 32) % 32) / 4;
    // The strict bound keeps the highest float loaded, d[k + 32], within n - 1. All four loads
    // precede the stores because each store covers a float that the next load needs.
    for (; k + 32 < n; k += 32) {
        const __m256 a = _mm256_loadu_ps(d + k + 1), b = _mm256_loadu_ps(d + k + 9);
        const __m256 c = _mm256_loadu_ps(d + k + 17), e = _mm256_loadu_ps(d + k + 25);
        _mm256_storeu_ps(d + k, a);
        _mm256_storeu_ps(d + k + 8, b);
        _mm256_storeu_ps(d + k + 16, c);
        _mm256_storeu_ps(d + k + 24, e);
    }
    // Stops with at most eight places left before d[n - 1], which the store of last covers; where
    // the two overlap they write the same values.
    for (; k + 8 < n; k += 8) _mm256_storeu_ps(d + k, _mm256_loadu_ps(d + k + 1));
    _mm256_storeu_ps(d + 1, first);
    _mm256_storeu_ps(d + n - 9, last);
    d[n - 1] = mid;
}
#endif

// n counts floats, not complex values, so complex callers pass twice their length.
void scale_by(float scale, float* data, std::int64_t n) {
    if (scale == 1.0f) return;
    for (std::int64_t k = 0; k < n; ++k) data[k] *= scale;
}

// Runs the unscaled transform of L values and leaves the scale to the caller. L is passed apart
// from s->length because even real lengths come here with half of it.
template <bool Inv>
StatusCode complex_dft(const DftSpec1D* s, const C32* src, C32* dst, int L, std::uint8_t* w) {
    if (L <= 16) {
        small_c<Inv>(L, src, dst, nullptr);
        return StatusOk;
    }
    if (s->primeFact) {
#ifdef ZOT_EMULATED_AVX512
        // (the short plans, which stay with pf_c, without the call)
        if (L >= 256 && pf_c_whole_rows<Inv>(s, src, dst, w)) return StatusOk;
#else
        // A false return means the paired form did not take this plan, and pf_c runs on the same
        // arguments.
        if (pf_c_pairs<Inv>(s, src, dst, w)) return StatusOk;
#endif
        pf_c<Inv>(s, src, dst, w);
        return StatusOk;
    }
    if (L <= 50) {
#ifdef ZOT_EMULATED_AVX512
        dir_c_pairs<Inv>(src, dst, L, s->directTable, w);
#else
        dir_c<Inv>(src, dst, L, s->directTable, w);
#endif
        return StatusOk;
    }
    return conv_c<Inv>(s, src, dst, L, w);
}

template <bool Inv>
StatusCode exec_c(const C32* src, C32* dst, const std::uint8_t* block, std::uint8_t* work) {
    const DftSpec1D* s;
    std::uint8_t* w;
    StatusCode st = check(block, kIdComplex, src, dst, work, &s, &w);
    if (st != StatusOk) return st;
    const int n = s->length;
    const bool norm = Inv ? s->invNormalize : s->fwdNormalize;
    if (n <= 16) {
        // The small kernel takes the scale itself, so a null pointer stands for no normalisation.
        small_c<Inv>(n, src, dst, norm ? &s->scale : nullptr);
        return StatusOk;
    }
    if (s->isPowerOfTwo) {
        auto* f = static_cast<const fft::FftSpec1D*>(s->fftSpec);
        return Inv ? fft::fft_inv_c_to_c(src, dst, f, w) : fft::fft_fwd_c_to_c(src, dst, f, w);
    }
    st = complex_dft<Inv>(s, src, dst, n, w);
    if (st == StatusOk && norm) scale_by(s->scale, &dst->re, 2 * std::int64_t(n));
    return st;
}

}  // namespace

StatusCode fwd_c(const C32* src, C32* dst, const std::uint8_t* block, std::uint8_t* work) {
    return exec_c<false>(src, dst, block, work);
}
StatusCode inv_c(const C32* src, C32* dst, const std::uint8_t* block, std::uint8_t* work) {
    return exec_c<true>(src, dst, block, work);
}

StatusCode fwd_r(const float* src, float* dst, const std::uint8_t* block, std::uint8_t* work) {
    const DftSpec1D* s;
    std::uint8_t* w;
    StatusCode st = check(block, kIdReal, src, dst, work, &s, &w);
    if (st != StatusOk) return st;
    const int n = s->length;
    const float* sc = s->fwdNormalize ? &s->scale : nullptr;
    if (n <= 16) {
        small_r_fwd(n, src, dst, sc);
    } else if (s->isPowerOfTwo) {
        // No scale_by follows, because the nested specification was initialised with the same
        // flag.
        st = fft::fft_fwd_r_to_perm(src, dst, static_cast<const fft::FftSpec1D*>(s->fftSpec), w);
        if (st != StatusOk) return st;
    } else if (n % 2 == 0 && fused_r_fwd(s, src, dst)) {
        if (sc) scale_by(*sc, dst, n);
        return StatusOk;
    } else if (n % 2 == 0) {
        const int L = n / 2;
        // The n real values are read as n / 2 complex ones, even-indexed samples as real parts and
        // odd-indexed as imaginary; recomb_fwd then turns that spectrum into the one of the real
        // input, in place.
        st = complex_dft<false>(s, reinterpret_cast<const C32*>(src), reinterpret_cast<C32*>(dst),
                                L, w);
        if (st != StatusOk) return st;
        recomb_fwd(dst, L, s->fwdRecombTable);
        if (sc) scale_by(*sc, dst, n);
    } else {
        if (s->primeFact) pf_r_fwd(s, src, dst, w);
#ifdef ZOT_EMULATED_AVX512
        else if (n <= 50) dir_r_fwd_pairs(src, dst, n, s->directTable, w);
#else
        else if (n <= 50) dir_r_fwd(src, dst, n, s->directTable, w);
#endif
        else st = conv_r_fwd(s, src, dst, w);
        if (st != StatusOk) return st;
        if (sc) scale_by(*sc, dst, n);
    }
    // Perm to Pack: X[n/2] from the second float to the last
#ifdef ZOT_EMULATED_AVX512
    if (n % 2 == 0 && n >= 17) {
        perm_to_pack(dst, n);
        return StatusOk;
    }
#endif
    if (n % 2 == 0 && n >= 4) {
        const float mid = dst[1];
        // Runs upwards because each step reads the float above the one it writes. For n = 6, (X0,
        // X3, r1, i1, r2, i2) becomes (X0, r1, i1, r2, i2, X3). For n = 2 both orders are the
        // same, hence the n >= 4 test.
        for (int k = 1; k + 1 < n; ++k) dst[k] = dst[k + 1];
        dst[n - 1] = mid;
    }
    return StatusOk;
}

StatusCode inv_r(const float* src, float* dst, const std::uint8_t* block, std::uint8_t* work) {
    const DftSpec1D* s;
    std::uint8_t* w;
    StatusCode st = check(block, kIdReal, src, dst, work, &s, &w);
    if (st != StatusOk) return st;
    const int n = s->length;
    // Pack to Perm into the destination, from the top down so that it works in place
    if (n % 2 == 0) {
        // Saved first, since with src equal to dst the first step of the loop overwrites this last
        // float.
        const float mid = src[n - 1];
        for (int k = n - 1; k >= 2; --k) dst[k] = src[k - 1];
        if (n >= 2) dst[1] = mid;
        dst[0] = src[0];
    } else if (src != dst) {
        // Odd lengths have no middle value to move, so a plain copy is enough; from here on every
        // path works in place on dst.
        std::memcpy(dst, src, sizeof(float) * n);
    }
    const float* sc = s->invNormalize ? &s->scale : nullptr;
    if (n <= 16) {
        small_r_inv(n, dst, dst, sc);
        return StatusOk;
    }
    if (s->isPowerOfTwo)
        return fft::fft_inv_perm_to_r(dst, dst, static_cast<const fft::FftSpec1D*>(s->fftSpec), w);
    if (n % 2 == 0) {
        const int L = n / 2;
        // The forward order reversed: the half-length spectrum is rebuilt first, then the complex
        // inverse yields the real samples as pairs.
        recomb_inv(dst, dst, L, s->invRecombTable);
        C32* z = reinterpret_cast<C32*>(dst);
        st = complex_dft<true>(s, z, z, L, w);
        if (st != StatusOk) return st;
    } else {
        if (s->primeFact) pf_r_inv(s, dst, dst, w);
#ifdef ZOT_EMULATED_AVX512
        else if (n <= 50) dir_r_inv_pairs(dst, dst, n, s->directTable, w);
#else
        else if (n <= 50) dir_r_inv(dst, dst, n, s->directTable, w);
#endif
        else st = conv_r_inv(s, dst, dst, w);
        if (st != StatusOk) return st;
    }
    // Reached by lengths above 16 that are not powers of two; the other two paths returned
    // earlier, so the factor is applied once.
    if (sc) scale_by(*sc, dst, n);
    return StatusOk;
}

}  // namespace zot::dft
