// Benchmarks in pairs: our function and a peer on the same buffers, single-threaded.
//
//   ZOT_BENCH_REGISTER(register_box) {
//       auto d = std::make_shared<Data>(...);
//       zotbench::pair("FilterBox_8u_C1R", "1920x1080/3x3", bytes,
//                      [d] { ours(d); }, [d] { peer(d); }, [d] { return same(d); });
//   }
//
// Before timing, both sides run once and must agree; a pair that disagrees is reported as an
// error instead of a time, and the executable exits non-zero.
//
// The two sides are timed interleaved: a batch of calls of ours, then a batch of the peer on the
// same buffers, then the peer again and ours (the order alternates so that a slow spell of the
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

void pair(const std::string& family, const std::string& variant, std::int64_t bytes_per_iter,
          std::function<void()> ours, std::function<void()> peer, std::function<bool()> agree);

struct Registrar {
    explicit Registrar(void (*fn)());
};

}  // namespace zotbench

#define ZOT_BENCH_REGISTER(fn)                          \
    static void fn();                                   \
    static ::zotbench::Registrar fn##_registrar(&fn);   \
    static void fn()
