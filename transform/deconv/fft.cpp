// Deconvolution by Fourier transform: a region blurred by a known k x k kernel (one or three
// interleaved channels) restored in one step by dividing its spectrum by the kernel's.
//
// The specification is laid out in the caller's block: a 64-byte header at the block's own
// address, then from P0, the first 64-byte boundary at or after the block plus 64, the complex
// FFT specification of order (order, order) (flag 2: the inverse divides by N along each axis;
// hint 2), the FFT's buffer (the larger of its initialisation and work sizes), the unchanged
// kernel (A16(4 k^2) bytes, three channels A16(12 k^2)), and the work, spectrum and inverse
// spectrum areas of A16(8 N^2) bytes per plane, one plane each (three channels: three).
//
// The initialiser places each kernel channel, its elements of magnitude at most the threshold
// dropped, in the top-left corner of a zero N x N plane, transforms it and stores the
// regularised reciprocal: spectral parts of magnitude below the threshold are set to 0; where a
// part still exceeds the threshold, (re / d, -im / d) with d = fma(re, re, im * im), elsewhere
// (and where d underflows to 0, which would give an infinite reciprocal) 1 + 0i.
//
// The executor places the region at (t, t) of a zero plane, t = k - 1 - (k - 1) / 2, fills the
// margins with the border extension (border.h), transforms, multiplies by the reciprocal,
// transforms back and writes the real parts of the plane's top-left W x H corner, each value of
// magnitude at most the threshold as 0. Each channel is read completely before it is written,
// so the destination may be the source.
//
// The header's fourth word, padding in the layout, holds the identifier of the initialiser's
// channel count, written last (cleared first, so a block whose initialisation stopped half-way
// holds none). An executor checks the block right after its null pointers: the identifier of its
// own channel count, an FFT side that is a power of two and a kernel side within it, a threshold
// of 0 or more, and every area address equal to the layout's for this block; else -17. A block
// never initialised, one of the other channel count (whose areas the three-channel executor
// would run past) or one of another family is refused so, with nothing written.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/first_operand.h"
#include "transform/deconv/border.h"
#include "transform/image/fft2d.h"
#include "vector/kernels/steps.h"
#include "vector/rows/copyset.h"
#include "vector/rows/rows1d.h"

ZOT_USE(zotiFFTGetSize_C_32fc);
ZOT_USE(zotiFFTInit_C_32fc);
ZOT_USE(zotiFFTFwd_CToC_32fc_C1R);

// The header sits at the caller's pointer, at any byte address: of alignment 1, its fields read and
// written unaligned-safely (the same layout, which has no padding).
struct __attribute__((packed)) DeconvFftSpec {
    std::int32_t N;
    std::int32_t k;
    float threshold;
    std::uint32_t id;
    float* kernel;
    zot8u* buffer;
    FftSpec2D* fft;
    Complex32fc* work;
    Complex32fc* spectrum;
    Complex32fc* inverse;
};
static_assert(sizeof(DeconvFftSpec) == 64, "the header is 64 bytes");

namespace zot::deconv {

namespace {

constexpr int kFlag = 2, kHint = 2;
constexpr std::int64_t kTileAhead = 8;  // rows of the mirrors' tiles read ahead
constexpr std::uint32_t kFftId = 0x9D3CF0F0u;  // | the channel count

s64 a16(s64 v) { return (v + 15) & ~s64(15); }

// N = 2^order, 0 for a negative order, 2147483647 from order 31 on.
s64 side_of(int order) {
    if (order < 0) return 0;
    if (order >= 31) return kMax31;
    return s64(1) << order;
}

struct FftLayout {
    s64 N = 0, spec = 0, buf = 0, kernel = 0, plane = 0, total = 0;
};

// The FFT size query for (order, order) and the whole layout's bytes in 64 bits.
StatusCode layout_of(int C, s64 k, int order, FftLayout* L) {
    int S = 0, I = 0, B = 0;
    if (StatusCode st = q5_zotiFFTGetSize_C_32fc(order, order, kFlag, kHint, &S, &I, &B)) return st;
    L->N = side_of(order);
    L->spec = S;
    L->buf = std::max(I, B);
    L->kernel = a16(4 * k * k * C);
    L->plane = a16(8 * L->N * L->N);
    L->total = 128 + L->spec + L->buf + L->kernel + 3 * C * L->plane;
    return fits31(L->total) ? StatusOk : StatusSizeOverflow;
}

// The regularised reciprocal of n spectral values; the zeroed parts written back.
void reciprocal(Complex32fc* spec, Complex32fc* inv, s64 n, f32 thr) {
    for (s64 e = 0; e < n; ++e) {
        f32 re = spec[e].re, im = spec[e].im;
        if (std::fabs(re) < thr) re = 0.0f;
        if (std::fabs(im) < thr) im = 0.0f;
        spec[e] = {re, im};
        Complex32fc r{1.0f, 0.0f};
        if (std::fabs(re) > thr || std::fabs(im) > thr) {
            const f32 d = std::fma(re, re, im * im);
            if (d != 0.0f) r = {re / d, -im / d};
        }
        inv[e] = r;
    }
}

#ifdef ZOT_EMULATED_AVX512
// Four complex values va times the four at y into d, with the instructions and sources of the
// portable build's complex row product (rows::mul, va its first factor).
[[gnu::always_inline]] inline void conj_product(__m256 va, const f32* y, f32* d) {
    const __m256 vb = _mm256_loadu_ps(y);
    const __m256 t = mul_first(_mm256_permute_ps(va, 0xB1), _mm256_movehdup_ps(vb));
    _mm256_storeu_ps(d, fmaddsub231_first(t, va, _mm256_moveldup_ps(vb)));
}
#endif

#ifndef ZOT_EMULATED_AVX512
// Columns half .. N - 1 of row u of the spectrum plane are the conjugates of columns N/2 - 1 .. 1
// of row (N - u) mod N, eight a step: the eight ending at column N - v loaded, their order
// reversed and the imaginary parts' signs flipped.
void mirror_row(Complex32fc* spec, s64 N, s64 u) {
    const s64 half = N / 2 + 1;
    const __m512i reverse = _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7);
    const __m512i imSign = _mm512_set1_epi64(s64(0x8000000000000000ull));
    const Complex32fc* from = spec + ((N - u) % N) * N;
    Complex32fc* to = spec + u * N;
    for (s64 v = half; v < N; v += 8) {
        const s64 n = std::min<s64>(8, N - v);
        const __m512i z = _mm512_maskz_loadu_epi64(__mmask8(0xFF << (8 - n)), from + N - v - 7);
        _mm512_mask_storeu_epi64(to + v, first_n<8>(n), _mm512_xor_si512(_mm512_permutexvar_epi64(reverse, z), imSign));
    }
}
// Row u of the spectrum plane, u <= N/2, made the row the inverse transform takes: its mirrored
// columns, then its product with the reciprocal's row u. Row u's mirror reads row N - u, which no
// row of 0 .. N/2 is, or (rows 0 and N/2) its own columns 1 .. N/2 - 1 before the product, so
// the rows may be formed one at a time in any order with the values of a mirror over the plane
// and a product over the rows.
void form_row(Complex32fc* spec, const Complex32fc* inverse, s64 N, s64 u) {
    mirror_row(spec, N, u);
    rows::mul_inplace<Complex32fc>(inverse + u * N, spec + u * N, int(N));
}
// (the AVX-512 build: while tProduct is set on the thread, the inverse row pass forms each row
// of the spectrum plane just before its transform reads it (form_row), so that the row comes to
// the transform from the cache, where a mirror and a product over the plane sent it to memory
// and the transform read it back)
struct RowProduct {
    Complex32fc* spec;
    const Complex32fc* inverse;
    s64 N;
};
thread_local const RowProduct* tProduct = nullptr;
#endif

// Row r < rows of one channel's work plane, but for the margins' cells (extend): the region's row
// r - t at column t where it has one, each value v as (v, +0), and the columns from W + k - 1 on
// cleared.
struct RowSource {
    Complex32fc* work;
    const char* src;
    s64 srcStep, N, W, H, t, gw, rows;
    int C, ch;
};
// (to `row`, not the plane's row r, when given: the margins' cells copied from the plane's row)
void source_row(const RowSource& p, s64 r, Complex32fc* row = nullptr) {
    if (row) {
        const Complex32fc* from = p.work + r * p.N;
        if (r < p.t || r >= p.t + p.H) {
            std::memcpy(row, from, std::size_t(8 * p.gw));
        } else {
            std::memcpy(row, from, std::size_t(8 * p.t));
            std::memcpy(row + p.t + p.W, from + p.t + p.W, std::size_t(8 * (p.gw - p.t - p.W)));
        }
    } else {
        row = p.work + r * p.N;
    }
    std::memset(row + p.gw, 0, std::size_t(8 * (p.N - p.gw)));
    const s64 y = r - p.t;
    if (y < 0 || y >= p.H) return;
    Complex32fc* w = row + p.t;
    const char* sr = p.src + y * p.srcStep;
    if (p.C == 1) {
        // Eight values a step, each widened to 64 bits: (value, +0) as a complex.
        // (whole steps by plain loads and stores, the row's last under its mask: the
        // plane's rows lie t values off the 64-byte lines, and a masked store across two
        // lines at every step cost more than the step's other work)
        s64 x = 0;
        for (; x + 8 <= p.W; x += 8)
            _mm512_storeu_si512(w + x, _mm512_cvtepu32_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sr + 4 * x))));
        if (x < p.W) {
            const __mmask8 m = first_n<8>(p.W - x);
            _mm512_mask_storeu_epi64(w + x, m, _mm512_cvtepu32_epi64(_mm256_maskz_loadu_epi32(m, sr + 4 * x)));
        }
    } else {
#ifndef ZOT_EMULATED_AVX512
        // (the AVX-512 build) Sixteen pixels a step: their 48 floats loaded (the last step's
        // under its masks), the channel's sixteen picked out, those at float 32 on by a second
        // permute, and each widened to (value, +0) as above.
        const __m512i pick = _mm512_add_epi32(
            _mm512_set_epi32(45, 42, 39, 36, 33, 30, 27, 24, 21, 18, 15, 12, 9, 6, 3, 0), _mm512_set1_epi32(p.ch));
        const __mmask16 third = _mm512_cmpge_epi32_mask(pick, _mm512_set1_epi32(32));
        const __m512i pickThird = _mm512_sub_epi32(pick, _mm512_set1_epi32(32));
        for (s64 x = 0; x < p.W; x += 16) {
            const s64 n = std::min<s64>(16, p.W - x), f = 3 * n;
            const char* q = sr + 12 * x;
            const __m512 a = _mm512_maskz_loadu_ps(first_lanes<16>(f), q);
            const __m512 b = _mm512_maskz_loadu_ps(first_lanes<16>(f - 16), q + 64);
            const __m512 c = _mm512_maskz_loadu_ps(first_lanes<16>(f - 32), q + 128);
            const __m512i v = _mm512_castps_si512(
                _mm512_mask_permutexvar_ps(_mm512_permutex2var_ps(a, pick, b), third, pickThird, c));
            _mm512_mask_storeu_epi64(w + x, first_n<8>(n), _mm512_cvtepu32_epi64(_mm512_castsi512_si256(v)));
            if (n > 8)
                _mm512_mask_storeu_epi64(w + x + 8, first_n<8>(n - 8), _mm512_cvtepu32_epi64(_mm512_extracti64x4_epi64(v, 1)));
        }
#else
        for (s64 x = 0; x < p.W; ++x) w[x] = {load_u<f32>(sr + 4 * (x * p.C + p.ch)), 0.0f};
#endif
    }
}
#ifndef ZOT_EMULATED_AVX512
// (the AVX-512 build: while tSource is set on the thread, the forward row pass forms each of the
// work plane's rows below `rows` just before its transform reads it (source_row), so that the
// row comes to the transform from the cache, where a copy over the plane sent it to memory; the
// count of rows formed so in `formed`. Where the plane has a row past those, `stage`, every row
// is formed there and transformed from there: its lines stay in the cache from one row to the
// next, where the plane's rows were each read from memory before they were written. Where it has
// one more, `out`, every row is transformed to that row and its first `keep` values, the columns
// the column pass takes, copied to the spectrum plane's row: the plane's other columns, which
// nothing reads before the mirror writes them, are left alone, where each of their lines was
// read from memory and written back.)
struct RowSourcePass {
    const RowSource* rows;
    s64 formed;
    Complex32fc* stage;
    Complex32fc* out;
    s64 keep;
};
thread_local RowSourcePass* tSource = nullptr;
#endif

// The 2-D FFT's family for planes of more than 64 values a side: its column transforms take the
// rows of the guards alive on this thread (keptColumns: rows left as zeros, mirrored, not
// written), every column still with the bits of its own transform.
// Their work area: while tColumnArea is set on the thread (the AVX-512 build), there (the plane
// the pass does not use, whose values the row pass has consumed), so that the columns go in
// groups of sixteen whatever the FFT's buffer holds. (At 2048 values a side the buffer held the
// area of eight, and each group's 2,048 rows, a page apart, were walked for half the columns.)
thread_local u8* tColumnArea = nullptr;
struct GuardedFamily : xform::FftFamily {
    static s64 batchWork(const void* sp, fft::ColumnLayout l, int lanes) {
        return tColumnArea ? 0 : xform::FftFamily::batchWork(sp, l, lanes);
    }
    template <bool Inv>
    static void columns(const void* sp, fft::ColumnLayout, int lanes, const void* src, s64 sStep, void* dst,
                        s64 dStep, u8* w, u8* w2, s64) {
        if (tColumnArea) w = tColumnArea, w2 = nullptr;
        fft::keptColumns<Inv>(static_cast<const fft::FftSpec1D*>(sp), lanes, static_cast<const char*>(src), sStep,
                              static_cast<char*>(dst), dStep, reinterpret_cast<float*>(w), reinterpret_cast<float*>(w2));
    }
#ifndef ZOT_EMULATED_AVX512
    // (the one-dimensional inverse of a row: the row formed first while tProduct is set, where
    // `a` is one of the spectrum plane's rows 0 .. N/2)
    static StatusCode cInv(const Complex32fc* a, Complex32fc* b, const void* sp, u8* w) {
        if (const RowProduct* p = tProduct) {
            const s64 at = a - p->spec, u = at / p->N;
            if (at >= 0 && at % p->N == 0 && u <= p->N / 2) form_row(p->spec, p->inverse, p->N, u);
        }
        return xform::FftFamily::cInv(a, b, sp, w);
    }
    // (the one-dimensional transform of a row: the row formed first while tSource is set, where
    // `a` is the next of the work plane's rows to form)
    static StatusCode cFwd(const Complex32fc* a, Complex32fc* b, const void* sp, u8* w) {
        if (RowSourcePass* p = tSource) {
            const RowSource& r = *p->rows;
            if (p->formed < r.rows && a == r.work + p->formed * r.N) {
                source_row(r, p->formed++, p->stage);
                if (p->stage) a = p->stage;
                if (p->stage && p->out) {
                    const StatusCode st = xform::FftFamily::cFwd(a, p->out, sp, w);
                    std::memcpy(b, p->out, std::size_t(8 * p->keep));
                    return st;
                }
            }
        }
        return xform::FftFamily::cFwd(a, b, sp, w);
    }
#endif
};
// Sets a thread's variable to a value while it lives, then gives back the value it had (the
// column area and the row product of the passes below).
template <class T>
class ThreadSetting {
public:
    ThreadSetting(T& var, T value) : var_(var), before_(var) { var = value; }
    ~ThreadSetting() { var_ = before_; }
    ThreadSetting(const ThreadSetting&) = delete;
    ThreadSetting& operator=(const ThreadSetting&) = delete;

private:
    T& var_;
    T before_;
};

// The area addresses of the block at `block` with this layout, into the header s (formed as
// integers: a block under test may be smaller than the layout it claims).
void carve(int C, const FftLayout& L, const void* block, DeconvFftSpec* s) {
    const std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(block) + 64 + 63) & ~std::uintptr_t(63);
    const std::uintptr_t buffer = p + std::uintptr_t(L.spec), kernel = buffer + std::uintptr_t(L.buf);
    const std::uintptr_t work = kernel + std::uintptr_t(L.kernel), spectrum = work + std::uintptr_t(C * L.plane);
    s->fft = reinterpret_cast<FftSpec2D*>(p);
    s->buffer = reinterpret_cast<u8*>(buffer);
    s->kernel = reinterpret_cast<f32*>(kernel);
    s->work = reinterpret_cast<Complex32fc*>(work);
    s->spectrum = reinterpret_cast<Complex32fc*>(spectrum);
    s->inverse = reinterpret_cast<Complex32fc*>(spectrum + std::uintptr_t(C * L.plane));
}

// Whether the block holds a specification of C channels built by the initialiser.
bool fft_block_ok(int C, const DeconvFftSpec& s) {
    if (s.id != (kFftId | u32(C))) return false;
    if (s.N < 1 || (s.N & (s.N - 1)) != 0 || s.k < 1 || s.k > s.N || !(s.threshold >= 0.0f)) return false;
    FftLayout L;
    if (layout_of(C, s.k, __builtin_ctz(u32(s.N)), &L) != StatusOk) return false;
    DeconvFftSpec want = s;
    carve(C, L, &s, &want);
    return want.fft == s.fft && want.buffer == s.buffer && want.kernel == s.kernel && want.work == s.work &&
           want.spectrum == s.spectrum && want.inverse == s.inverse;
}

}  // namespace

// Chk: the argument checks in their order (engine::Checks, as the family table states them for
// the entry): the pointers, the kernel side (Size), the channel count, the threshold (Values), and
// the executor's pSpec structure, built for its channel count (Values, read once its pointer
// passed); a kernel side beyond the FFT's, the FFT size query and the steps follow.
template <class Chk>
StatusCode fft_get_size(int C, int k, int order, int* pSize) {
    engine::CheckArgsMany a;
    a.pointers = {pSize};
    a.sizes = {k};
    a.channels = C == 1 || C == 3;
    if (StatusCode st = Chk::run(a)) return st;
    if (k > side_of(order)) return StatusBadSize;
    FftLayout L;
    if (StatusCode st = layout_of(C, k, order, &L)) return st;
    *pSize = int(L.total);
    return StatusOk;
}

template <int C, class Chk>
StatusCode fft_init(DeconvFftSpec* pSpec, const f32* pKernel, int k, int order, f32 thr) {
    engine::CheckArgsMany a;
    a.pointers = {pKernel, pSpec};
    a.sizes = {k};
    const auto threshold = [thr] { return thr >= 0.0f ? StatusOk : StatusBadArgument; };  // negative or not a number
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, threshold)) return st;
    if (k > side_of(order)) return StatusBadSize;
    FftLayout L;
    if (StatusCode st = layout_of(C, k, order, &L)) return st;
    DeconvFftSpec& s = *pSpec;
    const s64 N = L.N, n2 = N * N;
    s.id = 0;
    s.N = int(N);
    s.k = k;
    s.threshold = thr;
    carve(C, L, &s, &s);
    q5_zotiFFTInit_C_32fc(order, order, kFlag, kHint, reinterpret_cast<u8*>(s.fft), s.buffer);
    std::memcpy(s.kernel, pKernel, std::size_t(4 * s64(k) * k * C));
    rows::zero_run(s.inverse, 8 * C * n2);
    for (int ch = 0; ch < C; ++ch) {
        rows::zero_run(s.work, 8 * C * n2);
        rows::zero_run(s.spectrum, 8 * C * n2);
        for (s64 r = 0; r < k; ++r)
            for (s64 c = 0; c < k; ++c) {
                const f32 v = pKernel[(r * k + c) * C + ch];
                s.work[r * N + c].re = std::fabs(v) > thr ? v : 0.0f;
            }
        q5_zotiFFTFwd_CToC_32fc_C1R(s.work, int(8 * N), s.spectrum, int(8 * N), s.fft, s.buffer);
        reciprocal(s.spectrum, s.inverse + ch * n2, n2, thr);
    }
    s.id = kFftId | u32(C);
    return StatusOk;
}

template <int C, class Chk>
StatusCode fft_exec(const f32* pSrc, int srcStep, f32* pDst, int dstStep, ImageSize roi,
                    DeconvFftSpec* pSpec) {
    engine::CheckArgsMany a;
    a.pointers = {pSrc, pDst, pSpec};
    a.sizes = {roi.width, roi.height};
    const auto built = [pSpec] { return fft_block_ok(C, *pSpec) ? StatusOk : StatusSpecMismatch; };
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built)) return st;
    const DeconvFftSpec& s = *pSpec;
    const s64 W = roi.width, H = roi.height, k = s.k, N = s.N;
    if (W + k - 1 > N || H + k - 1 > N) return StatusBadSize;
    if (s64(srcStep) < 4 * C * W || s64(dstStep) < 4 * C * W) return StatusBadStep;
    if (srcStep % 4 || dstStep % 4) return StatusStepNotMultiple;
    const s64 n2 = N * N, h = (k - 1) / 2, t = k - 1 - h;
    const f32 thr = s.threshold;
    const s64 gw = W + k - 1, gh = H + k - 1;
    const char* src = reinterpret_cast<const char*>(pSrc);
    char* dst = reinterpret_cast<char*>(pDst);
    f64* prefix = reinterpret_cast<f64*>(s.spectrum);  // scratch until the forward transform
    for (int ch = 0; ch < C; ++ch) {
        Complex32fc* work = s.work + ch * n2;
        Complex32fc* spec = s.spectrum + ch * n2;
        auto px = [&](s64 y, s64 x) { return load_u<f32>(src + y * srcStep + 4 * (x * C + ch)); };
        // The forward transform reads the rows below H + k - 1 alone: the grid's cells are
        // written as (value, 0) and the rest of those rows cleared (source_row, and extend for
        // the margins). Past 64 values a side (the AVX-512 build) the forward row pass takes the
        // work plane's rows one at a time, each straight from the plane (none through a copy,
        // see rowPass; the plane's rows are 4-byte aligned), and forms each just before its
        // transform (RowSourcePass); else the rows are formed here. The margins' cells, a few
        // at the ends of every row, are written before either.
        const RowSource source{work, src, srcStep, N, W, H, t, gw, gh, C, ch};
#ifndef ZOT_EMULATED_AVX512
        RowSourcePass sourcePass{&source, 0, gh < N ? work + (N - 1) * N : nullptr,
                                 gh < N - 1 ? work + (N - 2) * N : nullptr, N / 2 + 1};
        const bool sourceByRows = N > 64 && !GuardedFamily::rowBatched(GuardedFamily::rowC(*s.fft)) &&
                                  reinterpret_cast<std::uintptr_t>(work) % 4 == 0;
#else
        constexpr bool sourceByRows = false;
#endif
        if (!sourceByRows)
            for (s64 r = 0; r < gh; ++r) source_row(source, r);
        prefix_sums(s.kernel + ch, C, k, prefix);
        extend(W, H, k, thr, BlockSums{prefix, k}, px,
               [&](s64 r, s64 c, f32 v) { work[r * N + c] = {v, 0.0f}; });
        // The plane is real, so its spectrum X has X(u, v) = conj X(-u, -v) (indices mod N), and
        // so, up to rounding, has the product with the reciprocal of the real kernel's. The
        // forward transform runs the plane's rows below H + k - 1 (the others are zero) and the
        // columns 0 .. N/2, and mirrors the other columns of rows 0 .. N/2; only those rows are
        // multiplied and go through the inverse row pass, the others mirror theirs (so the
        // product taken is exactly Hermitian); its column pass stops at W. A column's
        // transform depends on that column alone, so the rows a row pass leaves out are written
        // (as zeros, or mirrored) in the columns the column pass transforms alone.
        using Built = engine::Checks<engine::Check::Values>;
        const s64 half = N / 2 + 1;
        const auto zeros = [half](Complex32fc* d, s64 step, s64 from, s64 rows, s64 cols) {
            for (s64 y = from; y < rows; ++y)
                std::memset(xform::bytes(d, step * y), 0, std::size_t(8 * std::min(cols, half)));
        };
        // Past 64 values a side, the column pass takes the rows below the grid as the zeros
        // they are, unwritten and unread (GuardedFamily); the zeros' rows were written to memory
        // and read back from it.
        const auto none = [](Complex32fc*, s64, s64, s64, s64) {};
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: and it writes its rows from N/2 + 1 on, read below only as the
        // mirrors of the rows above, to tiles in the work plane, whose values the row pass has
        // consumed (RowsElsewhere): each group of columns then writes 64-byte rows of one tile,
        // where it wrote rows of the plane 8 N bytes apart, a page each. The groups start at the
        // first column on a 64-byte line of the plane's rows, as lineHead places them for the
        // column pass; the tiles' columns are shifted to match.)
        const s64 tileRows = N - half;
        const s64 shift = N > 64 ? (8 - xform::lineHead(spec, 8 * N, half, N)) % 8 : 0;
        const auto tiled = [&](s64 r, s64 c) -> const char* {
            return reinterpret_cast<const char*>(work) + 64 * (tileRows * ((c + shift) / 8) + r - half) +
                   8 * ((c + shift) % 8);
        };
#endif
        if (N > 64) {
            const fft::ZeroSourceRows zeroRows(H + k - 1);
#ifndef ZOT_EMULATED_AVX512
            const ThreadSetting<u8*> area(tColumnArea, fft::align64(work));
            const ThreadSetting<RowSourcePass*> byRowsSource(tSource, sourceByRows ? &sourcePass : nullptr);
#endif
#ifdef ZOT_EMULATED_AVX512
            const fft::RowsElsewhere tiles(half, spec, work, shift, tileRows);
#endif
            xform::complex2d<GuardedFamily, false, Built>(work, int(8 * N), spec, int(8 * N), s.fft, s.buffer,
                                                          ImageSizeL{half, H + k - 1}, none);
#ifndef ZOT_EMULATED_AVX512
            // (rows the pass did not form, had it stopped before its rows: formed here, so that
            // the plane holds what the passes below read in any case)
            if (sourceByRows)
                for (s64 r = sourcePass.formed; r < gh; ++r) source_row(source, r);
#endif
        } else {
            xform::complex2d<xform::FftFamily, false, Built>(work, int(8 * N), spec, int(8 * N), s.fft,
                                                             s.buffer, ImageSizeL{half, H + k - 1}, zeros);
        }
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: the mirrored columns formed and multiplied by the reciprocal in
        // one pass, row by row, in place of a pass that wrote them and a product over the rows
        // that read them back. Columns half .. N - 1 of row u are the conjugates of columns
        // N/2 - 1 .. 1 of row (N - u) mod N; rows 0 and N/2 are their own mirrors, so each row's
        // mirrored columns are formed before its own columns are multiplied. Every value goes
        // through the product's instructions as the row product runs them.)
        const Complex32fc* inverse = s.inverse + ch * n2;
        for (s64 u = 0; u < half; ++u) {
            const s64 mr = (N - u) % N;  // (the mirrored row)
            const Complex32fc* from = spec + mr * N;
            Complex32fc* to = spec + u * N;
            const Complex32fc* r = inverse + u * N;
            // The rows from half on are in the tiles past 64 values a side (see RowsElsewhere).
            const bool fromTiles = N > 64 && mr >= half;
            const auto value = [&](s64 c) {
                u64 b;
                std::memcpy(&b, fromTiles ? tiled(mr, c) : reinterpret_cast<const char*>(from + c), 8);
                return b;
            };
            const __m256d sign = _mm256_castsi256_pd(_mm256_set1_epi64x(s64(0x8000000000000000ull)));
            // Four values a step: the four ending at column N - v loaded, their order reversed
            // and the imaginary parts' signs flipped; fewer through a block padded with zeros.
            const auto four = [&](__m256d m, s64 v) {
                conj_product(_mm256_castpd_ps(_mm256_xor_pd(_mm256_permute4x64_pd(m, 0x1B), sign)), &r[v].re,
                             &to[v].re);
            };
            const auto padded = [&](s64 v, s64 n) {
                alignas(32) f32 pa[8] = {}, pb[8] = {};
                for (s64 i = 0; i < n; ++i) {
                    const u64 b = value(N - v - i);
                    pa[2 * i] = bits<f32>(u32(b));
                    pa[2 * i + 1] = bits<f32>(u32(b >> 32) ^ 0x80000000u);
                }
                std::memcpy(pb, r + v, std::size_t(8 * n));
                alignas(32) f32 out[8];
                conj_product(_mm256_load_ps(pa), pb, out);
                std::memcpy(to + v, out, std::size_t(8 * n));
            };
            if (fromTiles) {
                // Tile by tile: columns c0 .. c0 + 7 of the row in one tile's 64 bytes, of which
                // columns 1 .. N/2 - 1 are mirrored.
                const char* row0 = reinterpret_cast<const char*>(work) + 64 * (mr - half);
                for (s64 T = 0; 8 * T - shift <= N / 2 - 1; ++T) {
                    const s64 c0 = 8 * T - shift;
                    const s64 lo = std::max<s64>(c0, 1), hi = std::min<s64>(c0 + 7, N / 2 - 1);
                    if (lo > hi) continue;
                    // (each tile's line of a later row asked for early: the rows go up the tiles)
                    if (mr - half >= kTileAhead)
                        _mm_prefetch(row0 + 64 * (tileRows * T - kTileAhead), _MM_HINT_T0);
                    if (lo == c0 && hi == c0 + 7) {
                        const double* t = reinterpret_cast<const double*>(row0 + 64 * tileRows * T);
                        four(_mm256_loadu_pd(t + 4), N - c0 - 7);
                        four(_mm256_loadu_pd(t), N - c0 - 3);
                        continue;
                    }
                    for (s64 v = N - hi; v <= N - lo; v += 4) padded(v, std::min<s64>(4, N - lo - v + 1));
                }
            } else {
                s64 v = half;
                for (; v + 4 <= N; v += 4)
                    four(_mm256_loadu_pd(reinterpret_cast<const double*>(from + N - v - 3)), v);
                if (v < N) padded(v, N - v);
            }
            rows::mul_inplace<Complex32fc>(r, to, int(half));
        }
#else
        // Past 64 values a side the inverse row pass takes the spectrum plane's rows one at a
        // time, each straight from the plane to the work plane where the rows of both are
        // 4-byte aligned (none through a copy, see rowPass; the planes lie a multiple of 16
        // bytes apart, so the spectrum plane's alignment is the work plane's), and forms each
        // just before its transform (RowProduct); else the rows are formed here.
        const RowProduct product{spec, s.inverse + ch * n2, N};
        const bool byRows = N > 64 && !GuardedFamily::rowBatched(GuardedFamily::rowC(*s.fft)) &&
                            reinterpret_cast<std::uintptr_t>(spec) % 4 == 0;
        if (!byRows)
            for (s64 u = 0; u < half; ++u) form_row(spec, product.inverse, N, u);
#endif
#ifdef ZOT_EMULATED_AVX512
        // (the portable build: the imaginary parts' signs flipped in place of the interleaved
        // values, four at a time, where the compiler's form took the parts apart by lane permutes
        // and put them back together)
        const auto mirror = [W](Complex32fc* d, s64 step, s64 from, s64 rows, s64 cols) {
            const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi64x(s64(0x8000000000000000ull)));
            const s64 n = std::min(cols, W);
            for (s64 y = from; y < rows; ++y) {
                const Complex32fc* m = reinterpret_cast<const Complex32fc*>(xform::bytes(d, step * (rows - y)));
                Complex32fc* o = reinterpret_cast<Complex32fc*>(xform::bytes(d, step * y));
                s64 x = 0;
                for (; x + 4 <= n; x += 4)
                    _mm256_storeu_ps(&o[x].re, _mm256_xor_ps(_mm256_loadu_ps(&m[x].re), sign));
                for (; x < n; ++x) o[x] = {m[x].re, -m[x].im};
            }
        };
#else
        const auto mirror = [W](Complex32fc* d, s64 step, s64 from, s64 rows, s64 cols) {
            for (s64 y = from; y < rows; ++y) {
                const Complex32fc* m = reinterpret_cast<const Complex32fc*>(xform::bytes(d, step * (rows - y)));
                Complex32fc* o = reinterpret_cast<Complex32fc*>(xform::bytes(d, step * y));
                for (s64 x = 0; x < std::min(cols, W); ++x) o[x] = {m[x].re, -m[x].im};
            }
        };
#endif
        // Past 64 values a side, the column pass writes the rows below H alone, the only ones
        // read below (the others went out to memory unread), and reads the rows from N/2 + 1 on
        // as the conjugates of the rows above, which the mirror wrote to memory and the pass
        // read back.
        s64 direct = 0;  // (the columns from 0 the column pass wrote to the destination)
        if (N > 64) {
            const fft::KeptRows kept(H);
            const fft::MirroredSourceRows mirrored(half);
#ifndef ZOT_EMULATED_AVX512
            const ThreadSetting<u8*> area(tColumnArea, fft::align64(spec));
            const ThreadSetting<const RowProduct*> byRowsProduct(tProduct, byRows ? &product : nullptr);
            // (one channel: the column pass writes the real parts of the rows below H straight
            // to the destination, each as the copy below forms it, in place of the work plane's
            // rows, which went to memory and came back to the copy)
            const fft::RealParts real(work, 8 * N, C == 1 ? dst : nullptr, dstStep, thr);
#endif
            xform::complex2d<GuardedFamily, true, Built>(spec, int(8 * N), work, int(8 * N), s.fft, s.buffer,
                                                         ImageSizeL{W, half}, none);
#ifndef ZOT_EMULATED_AVX512
            direct = real.done();
#endif
        } else {
            xform::complex2d<xform::FftFamily, true, Built>(spec, int(8 * N), work, int(8 * N), s.fft,
                                                            s.buffer, ImageSizeL{W, half}, mirror);
        }
        for (s64 y = 0; y < H; ++y) {
            const Complex32fc* w = work + y * N;
            if (C == 1) {
                // The real parts of sixteen values a step (the even floats of two vectors);
                // magnitudes at most the threshold (and NaN) become 0.
                char* d = dst + y * dstStep;
                const __m512 T = _mm512_set1_ps(thr);
                const __m512i even = _mm512_set_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
                for (s64 x = direct; x < W; x += 16) {
                    const s64 n = std::min<s64>(16, W - x);
#ifdef ZOT_EMULATED_AVX512
                    // (the portable build: a whole step on 256-bit halves, the even floats of each
                    // pair of vectors by one shuffle and one 64-bit permute, in place of the
                    // emulated two-source permute, masked compare and masked store)
                    if (n == 16) {
                        const float* f = &w[x].re;
                        const __m256 t = _mm256_set1_ps(thr), magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
                        for (int h = 0; h < 2; ++h) {
                            const __m256 p = _mm256_loadu_ps(f + 16 * h), q = _mm256_loadu_ps(f + 16 * h + 8);
                            const __m256 v = _mm256_castpd_ps(
                                _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(p, q, 0x88)), 0xD8));
                            const __m256 keep = _mm256_cmp_ps(_mm256_and_ps(v, magnitude), t, _CMP_GT_OQ);
                            _mm256_storeu_ps(reinterpret_cast<float*>(d + 4 * x) + 8 * h, _mm256_and_ps(keep, v));
                        }
                        continue;
                    }
#endif
                    const __mmask16 m = first_n<16>(n);
                    const __m512 a = _mm512_maskz_loadu_ps(first_n<16>(2 * n), w + x);
                    const __m512 b = _mm512_maskz_loadu_ps(first_lanes<16>(2 * n - 16), w + x + 8);
                    const __m512 v = _mm512_permutex2var_ps(a, even, b);
                    const __mmask16 keep = _mm512_mask_cmp_ps_mask(m, kern::abs_f32(v), T, _CMP_GT_OQ);
                    _mm512_mask_storeu_ps(d + 4 * x, m, _mm512_maskz_mov_ps(keep, v));
                }
                continue;
            }
            for (s64 x = 0; x < W; ++x) {
                const f32 v = w[x].re;
                store_u<f32>(dst + y * dstStep + 4 * (x * C + ch), std::fabs(v) > thr ? v : 0.0f);
            }
        }
    }
    return StatusOk;
}

}  // namespace zot::deconv

// The entries, one line per name, generated from core/families.py.
#include "entries/transform_deconv_fft.inc"
