// Benchmarks in pairs: our function and a peer on the same buffers, single-threaded.
//
//   ZOT_BENCH_REGISTER(register_box) {
//       auto d = std::make_shared<Data>(...);
//       zotbench::pair("FilterBox_8u_C1R", "1920x1080/3x3", bytes,
//                      [d] { ours(d); }, [d] { peer(d); }, [d] { return same(d); });
//   }
//
// Before timing, both sides run once and must agree; a pair that disagrees is reported as an
// error instead of a time. bench/ratios.py prints ours/peer per pair.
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
