// Histograms of oriented gradients: the specification, its queries and the descriptor entries.
//
// A specification (HogSpec) is built at the very start of the caller's block, unaligned: the
// identifying word, the nine configuration fields, the cells across and down (2 and 2), the block
// length (4 bins) and the descriptor length, then blockSide^2 groups of four float weights (a
// block pixel's bilinear weight toward the top-left, bottom-left, top-right and bottom-right
// cell, times a Gaussian of its distance from the block centre). It is read field by field with
// unaligned-safe loads.
//
// A descriptor call trims the region to the block grid and turns it, in one pass over its rows,
// into three planes of the work buffer: per pixel the two orientation bins (16 bits each, lower
// first), the lower bin's share and the upper bin's share of the gradient magnitude (planes.h).
// Each window's blocks are then accumulated from those planes and normalised (hog.cpp).
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/impl.h"
#include "image/engine/entry_frames.h"
#include "simd/rules.h"

namespace zot::hog {

constexpr u32 kHogId = 0x4B61738F;

// Byte offsets of the specification's fields: fourteen 32-bit words, then the weights.
enum Field : int {
    kId = 0,
    kBlockOrder = 4,
    kCellSide = 8,
    kBlockSide = 12,
    kBlockStep = 16,
    kBinCount = 20,
    kSigma = 24,
    kClip = 28,
    kWinW = 32,
    kWinH = 36,
    kCellsAcross = 40,
    kCellsDown = 44,
    kBlockLength = 48,
    kDescLength = 52,
    kWeights = 56
};

// The fields a descriptor call reads, copied out of the caller's (unaligned) block.
struct Params {
    int blockOrder, cell, block, step, bins;
    f32 clip;
    int winW, winH, blockLength, descLength;
    const unsigned char* weights;  // blockSide^2 x 4 floats, unaligned
    int blocksAcross() const { return (winW - block) / step + 1; }
    int blocksDown() const { return (winH - block) / step + 1; }
};

bool spec_ok(const HogSpec* spec);    // an initialiser built it (identifier and fields)
Params params_of(const HogSpec* spec);

// After the argument checks, the configuration's own tests (spec.cpp), then its size or the
// specification built from it.
StatusCode spec_size(const HogConfig& cfg, int* size);
StatusCode build(const HogConfig& cfg, HogSpec* spec);

// The specification's contents, read once its pointer passed (the checks' Values).
inline auto built(const HogSpec* spec) {
    return [spec] { return spec_ok(spec) ? StatusOk : StatusSpecMismatch; };
}

// The checks of the queries and the initialiser. Chk: their order (engine::Checks, as the family
// table states them): the two pointers, then (of a built specification) its contents.
template <class Chk>
StatusCode pointer_checks(const void* p, const void* q) {
    engine::CheckArgsF a;
    a.pointers = {p, q};
    return Chk::run(a);
}
template <class Chk>
StatusCode spec_checks(const HogSpec* spec, const void* q) {
    engine::CheckArgsF a;
    a.pointers = {spec, q};
    return Chk::run(a, engine::NoCheck{}, built(spec));
}

template <class Chk>
StatusCode get_size(const HogConfig* cfg, int* size) {
    if (StatusCode st = pointer_checks<Chk>(size, cfg)) return st;
    return spec_size(*cfg, size);
}

template <class Chk>
StatusCode init(const HogConfig* cfg, HogSpec* spec) {
    if (StatusCode st = pointer_checks<Chk>(cfg, spec)) return st;
    return build(*cfg, spec);
}

// The region against the specification's window follows the checks (it reads the contents),
// then 12 bytes a pixel beyond 31 bits (0 written).
template <class Chk>
StatusCode buffer_size(const HogSpec* spec, ImageSize roi, int* size) {
    if (StatusCode st = spec_checks<Chk>(spec, size)) return st;
    const Params p = params_of(spec);
    if (roi.height < p.winH || roi.width < p.winW) return StatusBadSize;
    const s64 bytes = s64(12) * roi.width * roi.height;
    if (!fits31(bytes)) {
        *size = 0;
        return StatusSizeOverflow;
    }
    *size = int(bytes);
    return StatusOk;
}

template <class Chk>
StatusCode descriptor_size(const HogSpec* spec, int* size) {
    if (StatusCode st = spec_checks<Chk>(spec, size)) return st;
    *size = 4 * params_of(spec).descLength;
    return StatusOk;
}

// The per-pixel planes of a trimmed region (planes.h): bins (lower | upper << 16), lower shares,
// upper shares, each w x h values one after another.
template <class T, int C>
void make_planes(const T* src, s64 step, int w, int h, BorderType border, const T* value, f32 scale,
                 int bins, u32* binPlane, f32* lowPlane, f32* highPlane);
// One descriptor per accepted position, packed (hog.cpp).
void descriptors(f32* dst, const u32* binPlane, const f32* lowPlane, const f32* highPlane, int w,
                 int h, const ImagePoint* loc, int n, const Params& p);
// binCount / pi in double, rounded to float.
f32 bin_scale(int bins);

// A descriptor entry. Chk: its argument checks in their order (engine::Checks, as the family
// table states them): the pointers, the specification's contents, the step. The checks that read
// the specification's window follow, and after them those of the positions, the border and the
// work size.
template <class T, int C, class Chk>
StatusCode run(const T* src, int step, ImageSize roi, const ImagePoint* loc, int n, f32* dst,
               const HogSpec* spec, BorderType border, const T* value, u8* buf) {
    engine::CheckArgsF a;
    a.pointers = {spec, src, dst, buf, value};
    a.steps = {step};
    a.units = {{step, s64(sizeof(T))}};
    if (StatusCode st = Chk::run(a, engine::NoCheck{}, built(spec))) return st;
    const Params p = params_of(spec);
    if (roi.width < p.winW || roi.height < p.winH) return StatusBadSize;
    if (n < 1) return StatusBadArgument;
    if (!loc && n > 1) return StatusNullPointer;
    const unsigned word = unsigned(border);
    if (word > 255 || (word != BorderAllInMemory && (word & 15) != BorderReplicate &&
                       (word & 15) != BorderReflect && (word & 15) != BorderConstant))
        return StatusBadBorder;
    if (!fits31(s64(12) * roi.width * roi.height)) return StatusSizeOverflow;

    const int w = (roi.width - p.block) / p.step * p.step + p.block;
    const int h = (roi.height - p.block) / p.step * p.step + p.block;
    const s64 N = s64(w) * h;
    u32* binPlane = reinterpret_cast<u32*>(buf);
    f32* lowPlane = reinterpret_cast<f32*>(buf + 4 * N);
    f32* highPlane = reinterpret_cast<f32*>(buf + 8 * N);
    make_planes<T, C>(src, step, w, h, border, value, bin_scale(p.bins), p.bins, binPlane, lowPlane,
                      highPlane);
    const ImagePoint origin{0, 0};
    descriptors(dst, binPlane, lowPlane, highPlane, w, h, loc ? loc : &origin, n, p);
    return StatusOk;
}

template <class T, class Chk>
StatusCode hog_c1(const T* src, int step, ImageSize roi, const ImagePoint* loc, int n, f32* dst,
                  const HogSpec* spec, BorderType border, T value, u8* buf) {
    return run<T, 1, Chk>(src, step, roi, loc, n, dst, spec, border, &value, buf);
}
template <class T, class Chk>
StatusCode hog_c3(const T* src, int step, ImageSize roi, const ImagePoint* loc, int n, f32* dst,
                  const HogSpec* spec, BorderType border, const T* value, u8* buf) {
    return run<T, 3, Chk>(src, step, roi, loc, n, dst, spec, border, value, buf);
}

// The (type, channels) forms of the planes pass, built once in planes.cpp.
#define ZOT_HOG_PLANE_FORMS(X) \
    X(u8, 1) X(u8, 3) X(s16, 1) X(s16, 3) X(u16, 1) X(u16, 3) X(f32, 1) X(f32, 3)

#define ZOT_HOG_PLANES(T, C)                                                                       \
    extern template void make_planes<T, C>(const T*, s64, int, int, BorderType, const T*, f32, int, \
                                           u32*, f32*, f32*);
ZOT_HOG_PLANE_FORMS(ZOT_HOG_PLANES)
#undef ZOT_HOG_PLANES

}  // namespace zot::hog
