/*
 * Checks pairs of functions for agreement, then times them in alternating batches through Google
 * Benchmark. Registrars collect functions during static initialisation; main tests the processor,
 * runs them, and only then starts the library. Each such function calls pair, which runs both
 * sides and registers a benchmark that either reports a fault or enters time_pair. A global flag
 * carries any fault to the exit status.
 */
#include "harness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <vector>

#include "zotip.h"

extern "C" int zot_has_build_extensions(void);

namespace zotbench {

bool g_disagreed = false;

namespace {

// A function-local static is built on first use, so registrars in different source files can add
// to it in whatever order they are initialised.
std::vector<void (*)()>& registry() {
    static std::vector<void (*)()> r;
    return r;
}

// Unset, non-numeric, zero and negative values give the fallback, which keeps round counts and
// batch times positive.
int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

// Nanoseconds for `n` calls of `fn`.
double batch_ns(const std::function<void()>& fn, long n) {
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        fn();
        benchmark::ClobberMemory();
    }
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

// The number of calls whose batch lasts at least `target_ns`.
long calls_per_batch(const std::function<void()>& fn, double target_ns) {
    long n = 1;
    for (;;) {
        const double t = batch_ns(fn, n);
        // The cap of 2^24 calls ends the search for a very short fn, whose batch may then stay
        // below the target.
        if (t >= target_ns || n >= (1L << 24)) return n;
        const double grow = t > 0 ? 1.2 * target_ns / t : 16.0;
        // Aims 20 % past the target, growing at most 16-fold per step; n + 1 guarantees progress.
        // With a target of 2,000,000 ns and 100,000 ns per call, n goes 1, 16, 24.
        n = std::max(n + 1, static_cast<long>(n * std::min(grow, 16.0)));
    }
}

// The p-quantile of sorted values, interpolated between neighbours.
double quantile(const std::vector<double>& v, double p) {
    // For {1, 2, 4, 8} and p = 0.25 the position is 0.75, giving 1 + 0.75 * (2 - 1) = 1.75. The
    // vector must not be empty.
    const double pos = p * double(v.size() - 1);
    const size_t i = static_cast<size_t>(pos);
    if (i + 1 >= v.size()) return v.back();
    return v[i] + (pos - double(i)) * (v[i + 1] - v[i]);
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return quantile(v, 0.5);
}

void time_pair(benchmark::State& st, const std::function<void()>& ours, const std::function<void()>& peer,
               std::int64_t bytes) {
    const double target = 1e3 * env_int("ZOT_BENCH_BATCH_US", 2000);
    // Each side gets its own call count, so a fast and a slow function both fill a batch; dividing
    // by the count makes the times comparable.
    const long n_ours = calls_per_batch(ours, target), n_peer = calls_per_batch(peer, target);
    std::vector<double> ratios, t_ours, t_peer;
    int round = 0;
    for (auto _ : st) {
        double a, b;
        if (round++ & 1) {
            b = batch_ns(peer, n_peer) / double(n_peer);
            a = batch_ns(ours, n_ours) / double(n_ours);
        } else {
            a = batch_ns(ours, n_ours) / double(n_ours);
            b = batch_ns(peer, n_peer) / double(n_peer);
        }
        // The library is given our time for one call, not for the batch, so the byte rate below
        // uses the bytes of one call too.
        st.SetIterationTime(a * 1e-9);
        t_ours.push_back(a);
        t_peer.push_back(b);
        ratios.push_back(a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    st.counters["ratio"] = quantile(ratios, 0.5);
    st.counters["ratio_q1"] = quantile(ratios, 0.25);
    st.counters["ratio_q3"] = quantile(ratios, 0.75);
    st.counters["ours_ns"] = median_of(t_ours);
    st.counters["peer_ns"] = median_of(t_peer);
    st.SetBytesProcessed(st.iterations() * bytes);
}

}  // namespace

Registrar::Registrar(void (*fn)()) { registry().push_back(fn); }

void pair(const std::string& family, const std::string& variant, std::int64_t bytes_per_iter,
          std::function<void()> ours, std::function<void()> peer, std::function<bool()> agree,
          OneDest one) {
    // Sampled before the agreement; a pair without `shared` counts as apart.
    const bool apart = !one.shared || !one.shared();
    ours();
    peer();
    const char* fault = nullptr;
    if (!agree()) fault = "ours and the peer disagree";
    else if (!apart) fault = "the two destinations are one before the agreement";
    else if (one.share) {
        // The agreement is not repeated after sharing, since it would compare a buffer with
        // itself. A caller that sets `share` must set `shared` as well.
        one.share();
        ours();
        peer();
        if (!one.shared()) fault = "the peer's call left the destination it shares with ours";
    }
    if (fault) {
        g_disagreed = true;
        std::fprintf(stderr, "%s/%s: %s\n", family.c_str(), variant.c_str(), fault);
    }
    const std::string name = family + "/" + variant;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [ours, peer, fault, bytes_per_iter](benchmark::State& st) {
                                     // The fault points to a string literal, so it is still valid
                                     // when the benchmark runs, long after pair has returned.
                                     if (fault) {
                                         st.SkipWithError(fault);
                                         return;
                                     }
                                     time_pair(st, ours, peer, bytes_per_iter);
                                 })
        ->Iterations(env_int("ZOT_BENCH_ROUNDS", 21))
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
}

}  // namespace zotbench

int main(int argc, char** argv) {
#ifdef ZOT_EMULATED_AVX512
    if (!zot_has_build_extensions()) {
        std::fprintf(stderr, "The portable build of zotIP needs an x86-64-v3 processor; this one lacks it.\n");
        return 1;
    }
    std::fprintf(stderr, "portable build (AVX-512 carried out over AVX2): these times are not those of "
                         "the library's AVX-512 build\n");
#else
    if (!zot_has_build_extensions()) {
        std::fprintf(stderr, "zotIP needs AVX-512 F, CD, BW, DQ and VL; this processor lacks them.\n");
        return 1;
    }
#endif
    cv::setNumThreads(1);
    // Every pair is checked here, before the command line is parsed, so a benchmark filter does
    // not skip the agreement runs.
    for (auto fn : zotbench::registry()) fn();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return zotbench::g_disagreed ? 1 : 0;
}
