// Benchmarks in pairs: our function and a peer on the same sources, single-threaded.
//
//   ZOT_BENCH_REGISTER(register_box) {
//       auto d = std::make_shared<Data>(...);
//       zotbench::pair("FilterBox_8u_C1R", "1920x1080/3x3", bytes,
//                      [d] { ours(d); }, [d] { peer(d); }, [d] { return same(d); },
//                      zotbench::one_dest(d));
//   }
//
// Before timing, both sides run once and must agree; a pair that disagrees is reported as an
// error instead of a time, and the executable exits non-zero.
//
// One destination. The agreement compares the two sides' own outputs, so each side writes a
// destination of its own. Timed into those, the time of an element-wise call at 256x256 or
// 1920x1080 depends on where its destination's pages landed (the same call on the same sources
// can take half as long again with one buffer as with another), and a pair's ratio would partly
// measure which side got the better buffer. So a pair whose two destinations have one size and
// type and are only written passes `one` (bench/mats.h `one_dest`): once the two sides have
// agreed, the harness points the peer's destination at ours (a cv::Mat header shared, so that
// the peer's calls keep writing preallocated memory of the right size and type), and both sides
// are timed writing that one destination. The harness checks that the two destinations are
// apart before the agreement (one shared already would make the check compare a buffer with
// itself) and, after one more call of each side, that the peer's destination is still ours (a
// peer call that reallocated would be timed writing fresh memory); either failing is reported
// like a disagreement. Pairs keep two destinations where a destination is also read (in place,
// accumulating, a result that feeds the next call), where the two differ in size, type or
// layout, where the results are numbers, where the peer writes memory of its own (an FFTW
// plan's buffers, a vector it resizes), and where the peer already writes ours (the copies that
// compare time only).
//
// What one destination leaves. On one set of buffers, a pair whose two loops both run at the
// bandwidth of the memory level the buffers sit in (element-wise calls: L2 at 256x256, L3 at
// 1920x1080) still reads a few percent either side of 1.0, and the reading moves by as much from
// one process to the next and from one minute to the next. With one buffer set kept for minutes,
// such a ratio drifts by some 4 % each way and follows the time of the peer (the load the other
// cores put on the shared cache slows the two loops unequally); moving the shared set (cv::Mat
// or mmap, 4 KB or transparent huge pages, another page offset between source and destination)
// moves it by as much. Timing each side on buffers of its own spreads it over 15 % and more,
// which is why the sides share them. A ratio of such a pair within a few percent of 1.0 does not
// tell the two loops apart; only several processes at different times do.
//
// The two sides are timed interleaved: a batch of calls of ours, then a batch of the peer on the
// same sources, then the peer again and ours (the order alternates so that a slow spell of the
// machine falls on both sides alike), for a fixed number of rounds. Each round gives one ratio
// ours/peer; the benchmark reports the median of those ratios and their interquartile range as
// the counters `ratio`, `ratio_q1` and `ratio_q3`, beside the median time per call of each side
// (`ours_ns`, `peer_ns`). A pair whose interquartile range holds 1.0 is not told apart from its
// peer by this run. bench/ratios.py prints the table.
//
// ZOT_BENCH_ROUNDS (default 21) sets the number of rounds, ZOT_BENCH_BATCH_US (default 2000) the
// least time of one batch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zotbench {

// Both sides timed into one destination (see above): `share` points the peer's destination at
// ours, `shared` tells whether it is ours.
struct OneDest {
    std::function<void()> share;
    std::function<bool()> shared;
};

void pair(const std::string& family, const std::string& variant, std::int64_t bytes_per_iter,
          std::function<void()> ours, std::function<void()> peer, std::function<bool()> agree,
          OneDest one = {});

struct Registrar {
    explicit Registrar(void (*fn)());
};

}  // namespace zotbench

#define ZOT_BENCH_REGISTER(fn)                          \
    static void fn();                                   \
    static ::zotbench::Registrar fn##_registrar(&fn);   \
    static void fn()
