// Rows at byte steps that are not multiples of 4, from start pointers off their floats'
// alignment: every two-dimensional FFT, DFT and DCT entry gives, bit for bit, the result of the
// same image at an aligned step (out of place and with the destination equal to the source),
// and writes no byte between or after its rows. Under the sanitized build a float addressed
// through a misaligned pointer is reported.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "zotip.h"

namespace {

using Run = std::function<StatusCode(const void* src, int srcStep, void* dst, int dstStep, zot8u* work)>;

// Rows of `rowBytes` at `step` bytes from `offset` into a block filled with a guard pattern.
struct Rows {
    std::vector<unsigned char> mem;
    int step, offset;
    std::size_t rowBytes;
    int H;
    Rows(std::size_t rb, int h, int st, int off) : step(st), offset(off), rowBytes(rb), H(h) {
        // The block is `off` bytes in front, H whole steps, then 64 more, so a write running past
        // the last row by up to its padding plus 64 bytes lands in memory the guard scan covers.
        mem.assign(std::size_t(step) * h + off + 64, 0x5A);
    }
    unsigned char* base() { return mem.data() + offset; }
    // Takes a tightly packed image of rowBytes * H bytes. Copying row by row with memcpy needs no
    // alignment and leaves the guard bytes between rows as they were.
    void load(const std::vector<unsigned char>& v) {
        for (int r = 0; r < H; ++r) std::memcpy(base() + std::size_t(r) * step, v.data() + r * rowBytes, rowBytes);
    }
    // Gathers the rows back into a tight image, dropping offset and padding, so that buffers of
    // different steps can be compared with ==.
    std::vector<unsigned char> rows() const {
        std::vector<unsigned char> v(rowBytes * H);
        for (int r = 0; r < H; ++r) std::memcpy(v.data() + r * rowBytes, mem.data() + offset + std::size_t(r) * step, rowBytes);
        return v;
    }
    bool guardsIntact() const {
        for (std::size_t i = 0; i < mem.size(); ++i) {
            // Signed, because bytes before the first row give a negative position that would wrap
            // around in std::size_t.
            const std::int64_t p = std::int64_t(i) - offset;
            // With offset 1, rowBytes 4, step 7 and H 2, byte 5 is position 4, which is padding;
            // byte 8 is position 7, the first byte of row 1; byte 15 is position 14 = step * H,
            // past the last step and so a guard.
            const bool inside = p >= 0 && p < std::int64_t(step) * H && std::size_t(p % step) < rowBytes;
            if (!inside && mem[i] != 0x5A) return false;
        }
        return true;
    }
};

// One entry point bound to its specification block. `run` holds only a raw pointer into gBlocks,
// so cases can be copied freely as long as gBlocks keeps the block.
struct Case {
    std::string name;
    int W, H, floatsPerPixel;
    Run run;
    // Work buffer size as the entry's own size query reported it.
    std::size_t workBytes;
};

// The ASSERT macros return from this function alone: a failed call ends its case, and the caller's
// loop goes on with the next one.
void check(const Case& c, std::mt19937_64& rng) {
    const std::size_t rb = std::size_t(c.W) * c.floatsPerPixel * 4;
    const int H = c.H;
    std::vector<float> vals(rb / 4 * H);
    std::uniform_real_distribution<float> u(-1, 1);
    for (float& v : vals) v = u(rng);
    std::vector<unsigned char> img(rb * H);
    std::memcpy(img.data(), vals.data(), img.size());
    // One spare byte, so that the runs below can pass data() + 1 and still have workBytes bytes
    // behind the pointer.
    std::vector<zot8u> work(c.workBytes + 1);
    // The aligned reference: steps of whole rows plus 16 bytes, from 64-byte aligned starts.
    Rows as(rb, H, int(rb + 16), 0), ad(rb, H, int(rb + 16), 0);
    as.load(img);
    // The destination starts as the image too. A float that an entry leaves unwritten then holds
    // the source's value out of place just as it does in place, and one `want` serves both
    // comparisons.
    ad.load(img);
    ASSERT_EQ(c.run(as.base(), as.step, ad.base(), ad.step, work.data()), StatusOk) << c.name;
    const std::vector<unsigned char> want = ad.rows();
    struct Odd {
        int srcPad, srcOff, dstPad, dstOff;
    };
    // rb is a multiple of 4 and no pad is, so no step is either. With rb 8, pad 3 and offset 1 the
    // rows start at bytes 1, 12 and 23, which are 1, 0 and 3 modulo 4: the misalignment changes
    // from row to row.
    for (const Odd& o : {Odd{3, 1, 5, 2}, Odd{1, 3, 2, 0}, Odd{6, 2, 7, 1}}) {
        const std::string what = c.name + " steps +" + std::to_string(o.srcPad) + "/+" + std::to_string(o.dstPad);
        Rows s(rb, H, int(rb) + o.srcPad, o.srcOff), d(rb, H, int(rb) + o.dstPad, o.dstOff);
        s.load(img);
        d.load(img);
        ASSERT_EQ(c.run(s.base(), s.step, d.base(), d.step, work.data() + 1), StatusOk) << what;
        EXPECT_TRUE(d.rows() == want) << what;
        EXPECT_TRUE(s.rows() == img) << what << ": source changed";
        EXPECT_TRUE(s.guardsIntact() && d.guardsIntact()) << what;
        // Source and destination are one buffer here, so the image is loaded afresh and only the
        // result and the guards can be checked.
        Rows ip(rb, H, int(rb) + o.dstPad, o.dstOff);
        ip.load(img);
        ASSERT_EQ(c.run(ip.base(), ip.step, ip.base(), ip.step, work.data() + 1), StatusOk) << what;
        EXPECT_TRUE(ip.rows() == want) << what << " in place";
        EXPECT_TRUE(ip.guardsIntact()) << what << " in place";
    }
}

// Specification blocks of the public size queries, kept alive with their cases.
std::vector<std::vector<zot8u>> gBlocks;
const zot8u* keep(std::vector<zot8u> v) {
    // Moving hands over the heap storage, so the block stays at the address init was given. When
    // gBlocks grows, its inner vectors are moved as well, and pointers returned earlier stay
    // valid.
    gBlocks.push_back(std::move(v));
    return gBlocks.back().data();
}

// Runs the size query, allocates, initialises, and returns the specification pointer with the work
// size. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
template <class Size, class Init>
std::pair<const zot8u*, std::size_t> build(Size size, Init init) {
    int s = 0, i = 0, w = 0;
    EXPECT_EQ(size(&s, &i, &w), StatusOk);
    // One byte more than asked for each, so that both blocks can be passed from data() + 1. The
    // init buffer is freed on return; the specification is kept.
    std::vector<zot8u> spec(s + 1), ib(i + 1);
    EXPECT_EQ(init(spec.data() + 1, ib.data() + 1), StatusOk);
    // The + 1 must match the one passed to init, as this is the pointer the transforms receive.
    return {keep(std::move(spec)) + 1, std::size_t(w)};
}

// Expects a local named `sp` where it is used and captures that pointer by value, so the lambda
// outlives the function that builds the case. Steps pass through in bytes.
#define CPX(fn, Spec) \
    [sp](const void* a, int as, void* b, int bs, zot8u* w) { \
        return fn(static_cast<const Complex32fc*>(a), as, static_cast<Complex32fc*>(b), bs, reinterpret_cast<const Spec*>(sp), w); }
// Serves any channel count, since the count lies in the entry called and in the case's
// floatsPerPixel.
#define FLT(fn, Spec) \
    [sp](const void* a, int as, void* b, int bs, zot8u* w) { \
        return fn(static_cast<const float*>(a), as, static_cast<float*>(b), bs, reinterpret_cast<const Spec*>(sp), w); }

// Takes base-2 orders, not sides: (4, 2) is a 16 x 4 image.
std::vector<Case> fftCases(int ox, int oy) {
    const int W = 1 << ox, H = 1 << oy;
    std::vector<Case> v;
    const std::string n = std::to_string(W) + "x" + std::to_string(H);
    {
        // Forward and inverse share one specification and work size. The enclosing braces end this
        // `sp` and `w` before the real-data pair of the same names is declared.
        auto [sp, w] = build([&](int* s, int* i, int* b) { return zotiFFTGetSize_C_32fc(ox, oy, 2, 0, s, i, b); },
                             [&](zot8u* s, zot8u* i) { return zotiFFTInit_C_32fc(ox, oy, 2, 0, s, i); });
        v.push_back({"FFT fwd CToC " + n, W, H, 2, CPX(zotiFFTFwd_CToC_32fc_C1R, FftSpec2D), w});
        v.push_back({"FFT inv CToC " + n, W, H, 2, CPX(zotiFFTInv_CToC_32fc_C1R, FftSpec2D), w});
    }
    // One real specification serves the entries of every channel count below.
    auto [sp, w] = build([&](int* s, int* i, int* b) { return zotiFFTGetSize_R_32f(ox, oy, 1, 0, s, i, b); },
                         [&](zot8u* s, zot8u* i) { return zotiFFTInit_R_32f(ox, oy, 1, 0, s, i); });
    v.push_back({"FFT fwd C1 " + n, W, H, 1, FLT(zotiFFTFwd_RToPack_32f_C1R, FftSpec2D), w});
    v.push_back({"FFT inv C1 " + n, W, H, 1, FLT(zotiFFTInv_PackToR_32f_C1R, FftSpec2D), w});
    v.push_back({"FFT fwd C3 " + n, W, H, 3, FLT(zotiFFTFwd_RToPack_32f_C3R, FftSpec2D), w});
    v.push_back({"FFT inv C4 " + n, W, H, 4, FLT(zotiFFTInv_PackToR_32f_C4R, FftSpec2D), w});
    v.push_back({"FFT fwd AC4 " + n, W, H, 4, FLT(zotiFFTFwd_RToPack_32f_AC4R, FftSpec2D), w});
    v.push_back({"FFT inv AC4 " + n, W, H, 4, FLT(zotiFFTInv_PackToR_32f_AC4R, FftSpec2D), w});
    return v;
}

// Takes the sides themselves, which need not be powers of two.
std::vector<Case> dftCases(int W, int H) {
    std::vector<Case> v;
    const std::string n = std::to_string(W) + "x" + std::to_string(H);
    {
        auto [sp, w] = build([&](int* s, int* i, int* b) { return zotiDFTGetSize_C_32fc({W, H}, 4, 0, s, i, b); },
                             [&](zot8u* s, zot8u* i) { return zotiDFTInit_C_32fc({W, H}, 4, 0, s, i); });
        v.push_back({"DFT fwd CToC " + n, W, H, 2, CPX(zotiDFTFwd_CToC_32fc_C1R, DftSpec2D), w});
        v.push_back({"DFT inv CToC " + n, W, H, 2, CPX(zotiDFTInv_CToC_32fc_C1R, DftSpec2D), w});
    }
    auto [sp, w] = build([&](int* s, int* i, int* b) { return zotiDFTGetSize_R_32f({W, H}, 2, 0, s, i, b); },
                         [&](zot8u* s, zot8u* i) { return zotiDFTInit_R_32f({W, H}, 2, 0, s, i); });
    v.push_back({"DFT fwd C1 " + n, W, H, 1, FLT(zotiDFTFwd_RToPack_32f_C1R, DftSpec2D), w});
    v.push_back({"DFT inv C1 " + n, W, H, 1, FLT(zotiDFTInv_PackToR_32f_C1R, DftSpec2D), w});
    v.push_back({"DFT fwd C3 " + n, W, H, 3, FLT(zotiDFTFwd_RToPack_32f_C3R, DftSpec2D), w});
    v.push_back({"DFT inv C3 " + n, W, H, 3, FLT(zotiDFTInv_PackToR_32f_C3R, DftSpec2D), w});
    v.push_back({"DFT fwd C4 " + n, W, H, 4, FLT(zotiDFTFwd_RToPack_32f_C4R, DftSpec2D), w});
    v.push_back({"DFT inv AC4 " + n, W, H, 4, FLT(zotiDFTInv_PackToR_32f_AC4R, DftSpec2D), w});
    return v;
}

std::vector<Case> dctCases(int W, int H) {
    std::vector<Case> v;
    const std::string n = std::to_string(W) + "x" + std::to_string(H);
    // Each direction has its own size query and init, so a specification is built for each and
    // used only by entries of that direction.
    for (int inv = 0; inv < 2; ++inv) {
        auto [sp, w] = build([&](int* s, int* i, int* b) {
                                 return inv ? zotiDCTInvGetSize_32f({W, H}, s, i, b) : zotiDCTFwdGetSize_32f({W, H}, s, i, b);
                             },
                             [&](zot8u* s, zot8u* i) {
                                 return inv ? zotiDCTInvInit_32f(s, {W, H}, i) : zotiDCTFwdInit_32f(s, {W, H}, i);
                             });
        const std::string d = inv ? "DCT inv " : "DCT fwd ";
        if (inv) {
            v.push_back({d + "C1 " + n, W, H, 1, FLT(zotiDCTInv_32f_C1R, DctSpec2D), w});
            v.push_back({d + "C4 " + n, W, H, 4, FLT(zotiDCTInv_32f_C4R, DctSpec2D), w});
        } else {
            v.push_back({d + "C1 " + n, W, H, 1, FLT(zotiDCTFwd_32f_C1R, DctSpec2D), w});
            v.push_back({d + "C3 " + n, W, H, 3, FLT(zotiDCTFwd_32f_C3R, DctSpec2D), w});
            v.push_back({d + "AC4 " + n, W, H, 4, FLT(zotiDCTFwd_32f_AC4R, DctSpec2D), w});
        }
    }
    return v;
}

// Shapes that reach every path: one row (whole-row calls), one column (contiguous-column
// shortcuts not taken), blocks of eight, four and single columns, rows wider than the work
// buffer's spare room (a one-row complex image of 256 or 300 elements); for the DCT, blocks of
// eight columns from 128 x 128 on (136 x 129: seventeen blocks, the last row after sixteen
// groups of eight rows).
TEST(OddSteps, EveryTransformEntryMatchesTheAlignedImage) {
    // A fixed seed repeats the same images on each run. The generator is shared by the cases in
    // turn, so adding or moving a case changes the images of those after it.
    std::mt19937_64 rng(20261227);
    std::vector<Case> all;
    // Orders again: {8, 0} is 256 x 1 and {0, 3} is 1 x 8. The two lists below give sides.
    for (auto o : {std::pair{0, 0}, {3, 0}, {0, 3}, {4, 2}, {8, 0}, {2, 5}})
        for (Case& c : fftCases(o.first, o.second)) all.push_back(c);
    for (auto s : {std::pair{1, 1}, {13, 3}, {1, 7}, {9, 1}, {300, 1}, {7, 5}, {17, 19}})
        for (Case& c : dftCases(s.first, s.second)) all.push_back(c);
    for (auto s : {std::pair{8, 8}, {1, 5}, {5, 1}, {9, 8}, {40, 3}, {136, 129}})
        for (Case& c : dctCases(s.first, s.second)) all.push_back(c);
    // 48 FFT, 56 DFT and 30 DCT cases, each run seven times: once aligned, then out of place and
    // in place for three pairs of odd steps.
    for (const Case& c : all) check(c, rng);
}

}  // namespace
