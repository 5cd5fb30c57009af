// The tuning of the resize kernels: prefetch distances, block sizes and kernel choices. Results
// never depend on a row here, only the time does (each path it selects forms every element by the
// same order); one table, with the reason for each row.
#pragma once

#include "simd/lanes.h"
#include "simd/rules.h"

namespace zot::resize::tuning {

enum class Knob {
    Ahead,        // bytes ahead of a row read that the row passes ask for
    AheadDouble,  // the same for the 64f linear row pass
    PlanSpan,     // elements a block of the linear row pass may span to run on the fixed pattern
    AreaRows,     // source rows the area sum takes in registers in one pass over a row
    AreaTaps,     // the largest column tap count the area sum's horizontal pass has its own loop for
    WideFloats,   // floats of the antialiasing row widened once per source row (a strip's span)
    StripMin,     // columns below which an antialiasing strip is no longer halved to fit its plan
    StripMax,     // columns of the portable build's one-channel 8u antialiasing strips at most
    SharedSets,   // earlier weight sets a block of the antialiasing plan is compared with
    PickSpan,     // elements a block of the cubic and Lanczos row passes, or of the nearest rows,
                  // may span to pick its taps from registers (wider blocks, and every block when 0,
                  // gather them or copy one pixel at a time)
    AskFrom,      // bytes of source a 32f linear tile spans from which the portable build's row
                  // halves ask for their lines ahead (smaller tiles leave it to the hardware)
};

// The portable build (AVX-512 carried out over AVX2), where some of the AVX-512 build's fast
// cases run slower than the general ones and are left out.
constexpr bool kPortable = kEmulated;

struct Tuning {
    Knob knob;
    s64 value;
};

constexpr Tuning kTuning[] = {
    // Ahead: masked window loads do not bring the next lines in on their own; 1024 bytes (16 lines)
    // ahead asks for a source row's lines well before the loads reach them.
    {Knob::Ahead, 1024},
    // AheadDouble: a step of the 64f pass reads twice the bytes of a float step: twice the
    // distance.
    {Knob::AheadDouble, 2048},
    // PlanSpan: 64 elements (one 64-byte load of 8u, up to four registers of wider elements) is the
    // widest window the fixed permutations pick from; wider patterns take the general path.
    {Knob::PlanSpan, 64},
    // AreaRows: up to eight source rows summed in registers before the accumulator row is stored
    // and read again; a taller column is summed in passes of eight.
    {Knob::AreaRows, 8},
    // AreaTaps: one to four column taps (the reductions up to 4:1 and their thirds) get a loop with
    // the tap count as a constant, unrolled; more taps take the general loop.
    {Knob::AreaTaps, 4},
    // WideFloats: the widened row of an antialiasing strip (two of them on the stack, 12 KiB each),
    // small enough for the first-level cache; a strip whose source span is longer runs unplanned.
    {Knob::WideFloats, 3072},
    // StripMin: one block of 16 columns; narrower strips would only add passes over the same rows.
    {Knob::StripMin, 16},
    // StripMax: the portable build's one-channel 8u strips of at most 512 columns, so that a
    // strip's two widened rows and its ring of float rows stay within the first-level cache (a
    // 1920-pixel row's two widened rows and four float rows of 960 are 30 KiB); 0: any width.
    {Knob::StripMax, kPortable ? 512 : 0},
    // SharedSets: a block's weights are compared with the first eight sets only, which holds the
    // periods of the common ratios; a longer search costs more than the sets it saves.
    {Knob::SharedSets, 8},
    // PickSpan: on AVX-512 a block of taps within 64 elements is four registers and two
    // two-register permutes a tap, cheaper than a gather. The portable build has no two-register
    // permute: a pick from four registers is sixteen 8-lane permutes and a dozen blends, about ten
    // times the two 8-lane gathers of the same taps, so it gathers taps and weights alike, and
    // the nearest rows copy their pixels one at a time (or gather four-byte ones). The 4:2:2 rows
    // pick from four registers within PickSpan bytes and from eight within twice that (the
    // portable build gathers them: 1920x1080 -> 1280x720 linear 11.2 -> 4.2 ms; its linear rows
    // now pick eight lanes at a time from 32 bytes or 16 pairs of the row in 256-bit registers,
    // and gather only the blocks whose taps do not fit).
    {Knob::PickSpan, kPortable ? 0 : 64},
    // AskFrom: a source that stays in the cache from call to call is read faster without the
    // requests (32f four channels 256x256 -> 128x128 about 0.93 of the time); larger ones need
    // them once other work has run between calls (one channel 1920x1080 -> 1280x720, 8 MiB: 1.28
    // of the time without them), and from about 16 MiB even when nothing else runs.
    {Knob::AskFrom, s64(2) << 20},
};

constexpr s64 tune(Knob k) { return kTuning[int(k)].value; }

constexpr bool rows_in_order() {
    for (int i = 0; i < int(sizeof(kTuning) / sizeof(kTuning[0])); ++i)
        if (int(kTuning[i].knob) != i) return false;
    return true;
}
static_assert(rows_in_order(), "one row a knob, in the order of the knobs");

}  // namespace zot::resize::tuning
