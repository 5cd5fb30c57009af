#include "harness.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <opencv2/core.hpp>
#include <vector>

#include "zotip.h"

extern "C" int zot_has_build_extensions(void);

namespace zotbench {

bool g_disagreed = false;

namespace {

std::vector<void (*)()>& registry() {
    static std::vector<void (*)()> r;
    return r;
}

void add(const std::string& name, std::int64_t bytes, std::function<void()> fn, bool agreed) {
    benchmark::RegisterBenchmark(name.c_str(), [fn, bytes, agreed](benchmark::State& st) {
        if (!agreed) {
            st.SkipWithError("ours and the peer disagree");
            return;
        }
        for (auto _ : st) {
            fn();
            benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(st.iterations() * bytes);
    })
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
}

}  // namespace

Registrar::Registrar(void (*fn)()) { registry().push_back(fn); }

void pair(const std::string& family, const std::string& variant, std::int64_t bytes_per_iter,
          std::function<void()> ours, std::function<void()> peer, std::function<bool()> agree) {
    ours();
    peer();
    bool agreed = agree();
    if (!agreed) g_disagreed = true;
    if (!agreed)
        std::fprintf(stderr, "%s/%s: ours and the peer disagree\n", family.c_str(),
                     variant.c_str());
    add(family + "/" + variant + "/ours", bytes_per_iter, ours, agreed);
    add(family + "/" + variant + "/peer", bytes_per_iter, peer, agreed);
}

}  // namespace zotbench

int main(int argc, char** argv) {
    if (!zot_has_build_extensions()) {
        std::fprintf(stderr, "zotIP needs AVX-512 F, CD, BW, DQ and VL; this processor lacks them.\n");
        return 1;
    }
    cv::setNumThreads(1);
    for (auto fn : zotbench::registry()) fn();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return zotbench::g_disagreed ? 1 : 0;
}
