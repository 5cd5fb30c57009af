// The HOG specification: validation of a configuration, its size and the building of the block
// weights (the argument checks and the queries answered from a built one are in hog.h).
#include <cmath>
#include <cstring>

#include "filter/hog/hog.h"
#include "vector/elementary/elementary.h"

namespace zot::hog {
namespace {

template <class V>
V read(const void* base, int offset) {
    V v;
    std::memcpy(&v, static_cast<const unsigned char*>(base) + offset, sizeof v);
    return v;
}
template <class V>
void write(void* base, int offset, V v) {
    std::memcpy(static_cast<unsigned char*>(base) + offset, &v, sizeof v);
}

// Values of one window's descriptor, formed in 128 bits (a window of 2^31 pixels a side has 2^60
// block positions) and held at 2^62 beyond that.
s64 descriptor_values(const HogConfig& c) {
    const __int128 across = (s64(c.windowSize.width) - c.blockSide) / c.blockStep + 1;
    const __int128 down = (s64(c.windowSize.height) - c.blockSide) / c.blockStep + 1;
    const __int128 v = across * down * 4 * c.binCount;
    return v > (__int128(1) << 62) ? s64(1) << 62 : s64(v);
}

// The configuration tests in their order; a step of 0 or below is refused with the other step
// tests, and a descriptor whose bytes do not fit in 31 bits last.
StatusCode validate(const HogConfig& cfg) {
    const HogConfig* const c = &cfg;
    if (c->cellSide < 2 || c->cellSide > 16) return StatusUnsupportedMode;
    if (c->blockSide != 2 * c->cellSide) return StatusUnsupportedMode;
    if (c->blockStep <= 0 || c->blockStep % c->cellSide != 0) return StatusUnsupportedMode;
    if (c->binCount < 2 || c->binCount > 16) return StatusUnsupportedMode;
    if (!(c->weightSigma > 0)) return StatusUnsupportedMode;
    if (!(c->clipLevel > 0)) return StatusUnsupportedMode;
    const ImageSize win = c->windowSize;
    if (win.width < c->blockSide || win.height < c->blockSide) return StatusBadSize;
    if ((win.width - c->blockSide) / c->blockStep * c->blockStep + c->blockSide != win.width ||
        (win.height - c->blockSide) / c->blockStep * c->blockStep + c->blockSide != win.height)
        return StatusBadSize;
    if (descriptor_values(*c) > kMax31 / 4) return StatusSizeOverflow;  // its bytes beyond 31 bits
    return StatusOk;
}

}  // namespace

// The identifier, and configuration fields that the configuration tests accept with the derived
// fields an initialiser writes for them: a block that carries the identifier by chance, or whose
// fields were changed, is no specification.
bool spec_ok(const HogSpec* spec) {
    if (read<u32>(spec, kId) != kHogId) return false;
    HogConfig c;
    std::memcpy(&c, reinterpret_cast<const unsigned char*>(spec) + kBlockOrder, sizeof c);
    if (validate(c) != StatusOk) return false;
    const int cells = c.blockSide / c.cellSide;
    return read<s32>(spec, kCellsAcross) == cells && read<s32>(spec, kCellsDown) == cells &&
           read<s32>(spec, kBlockLength) == cells * cells * c.binCount &&
           read<s32>(spec, kDescLength) == s32(descriptor_values(c));
}

Params params_of(const HogSpec* s) {
    Params p;
    p.blockOrder = read<s32>(s, kBlockOrder);
    p.cell = read<s32>(s, kCellSide);
    p.block = read<s32>(s, kBlockSide);
    p.step = read<s32>(s, kBlockStep);
    p.bins = read<s32>(s, kBinCount);
    p.clip = read<f32>(s, kClip);
    p.winW = read<s32>(s, kWinW);
    p.winH = read<s32>(s, kWinH);
    p.blockLength = read<s32>(s, kBlockLength);
    p.descLength = read<s32>(s, kDescLength);
    p.weights = reinterpret_cast<const unsigned char*>(s) + kWeights;
    return p;
}

f32 bin_scale(int bins) { return f32(double(bins) / 3.14159265358979323846); }

StatusCode spec_size(const HogConfig& cfg, int* size) {
    const StatusCode st = validate(cfg);
    if (st == StatusSizeOverflow) *size = 0;
    if (st != StatusOk) return st;
    *size = 16 * cfg.blockSide * cfg.blockSide + 72;
    return StatusOk;
}

StatusCode build(const HogConfig& cfg, HogSpec* spec) {
    const StatusCode st = validate(cfg);
    if (st != StatusOk) return st;
    const HogConfig c = cfg;
    write<u32>(spec, kId, 0);  // stamped when the weights are complete
    std::memcpy(reinterpret_cast<unsigned char*>(spec) + kBlockOrder, &c, sizeof c);
    const int cells = c.blockSide / c.cellSide;
    write<s32>(spec, kCellsAcross, cells);
    write<s32>(spec, kCellsDown, cells);
    write<s32>(spec, kBlockLength, cells * cells * c.binCount);
    write<s32>(spec, kDescLength, s32(descriptor_values(c)));

    // w(y, x): the interpolation factors toward the first cell times the Gaussian of the distance
    // from the block centre, zero where a factor would be negative.
    const int B = c.blockSide, C = c.cellSide;
    const f32 k = 1.0f / ((c.weightSigma * c.weightSigma) * 2.0f);
    const auto a = [C](int t) { return 1.0f - std::fabs((f32(t) + 0.5f) / f32(C) - 0.5f); };
    const auto sq = [B](int t) {
        const f32 v = f32(t - B / 2) + 0.5f;
        return v * v;
    };
    f32 w[32][32];
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
            f32 v = a(y) * a(x);
            v = v * exp_one_f(-(sq(y) + sq(x)) * k);
            if (y >= B - C / 2 || x >= B - C / 2) v = 0.0f;
            w[y][x] = v;
        }
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < B; ++x) {
            const f32 q[4] = {w[y][x], w[B - 1 - y][x], w[y][B - 1 - x], w[B - 1 - y][B - 1 - x]};
            std::memcpy(reinterpret_cast<unsigned char*>(spec) + kWeights + 16 * (y * B + x), q, 16);
        }
    write<u32>(spec, kId, kHogId);
    return StatusOk;
}

}  // namespace zot::hog
