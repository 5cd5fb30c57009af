// The core library beside zotIP: memory, cache sizes and processor features of this machine.
#include "zotcore.h"

#include <atomic>
#include <cpuid.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

// Allocates 64-byte aligned blocks and answers queries about cache sizes and processor features
// through C entry points. Each hardware query detects its answer once, on the first call that
// needs it, and keeps it in a function-local static. The cache-size and feature queries look first
// at atomics set by the forcing calls, so a forced answer hides the detected one without erasing
// it. The allocators also record the requested length, which can be read back afterwards.
#define ZOTCORE_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t kAlign = 64;

// Rounds the length up to a multiple of 64, as aligned_alloc expects: 1 gives 64, 64 stays 64, 65
// gives 128. The 2^46 limit comes first, so the addition cannot wrap.
void* aligned_block(std::uint64_t length) {
    if (length > (std::uint64_t(1) << 46)) return nullptr;
    std::uint64_t rounded = (length + kAlign - 1) & ~std::uint64_t(kAlign - 1);
    return std::aligned_alloc(kAlign, rounded);
}

// Returns -1 when the entry cannot be read. For "type" the result is a flag, 0 for an instruction
// cache and 1 otherwise; for other names it is a positive number.
int read_sys_cache(int index, const char* what) {
    char path[128];
    std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu0/cache/index%d/%s", index, what);
    FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    // Reading one byte less than the zeroed buffer holds keeps the text terminated for strtol.
    char buf[64] = {0};
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    if (n == 0) return -1;
    if (what[0] == 't') return buf[0] == 'I' ? 0 : 1;  // "type": Instruction / Data / Unified
    char* end = nullptr;
    long v = std::strtol(buf, &end, 10);
    // strtol stops at the unit letter, so "48K" becomes 48 * 1024 = 49152.
    if (end && (*end == 'K' || *end == 'k')) v *= 1024;
    if (end && (*end == 'M' || *end == 'm')) v *= 1024 * 1024;
    return v > 0 && v <= 0x7fffffff ? int(v) : -1;
}

// The size of the largest data (or unified) cache one core sees. The kernel's per-cache view is
// preferred: some C libraries report the sum over all instances of a shared cache.
int detect_cache_size() {
    long best = 0;
    for (int i = 0; i < 8; ++i) {
        if (read_sys_cache(i, "type") == 1) {
            int v = read_sys_cache(i, "size");
            if (v > best) best = v;
        }
    }
    // sysconf is asked only when sysfs gave no size. Its -1 or 0 for an unknown level never
    // exceeds best.
    if (best == 0) {
        for (int name : {_SC_LEVEL1_DCACHE_SIZE, _SC_LEVEL2_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE,
                         _SC_LEVEL4_CACHE_SIZE}) {
            long v = sysconf(name);
            if (v > best) best = v;
        }
    }
    return best > 0 && best <= 0x7fffffff ? int(best) : 0;
}

int detect_line_size() {
    long v = sysconf(_SC_LEVEL1_DCACHE_LINESIZE);
    if (v <= 0) v = read_sys_cache(0, "coherency_line_size");
    // A power of two shares no bits with its predecessor: 64 & 63 is 0, while 96 & 95 is 64 and
    // falls back to 64.
    if (v <= 0 || (v & (v - 1)) != 0 || v > 4096) v = 64;
    return int(v);
}

zot64u detect_features() {
    unsigned a, b, c, d;
    zot64u f = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
    if (d & (1u << 23)) f |= ZotFeatureMmx;
    if (d & (1u << 25)) f |= ZotFeatureSse;
    if (d & (1u << 26)) f |= ZotFeatureSse2;
    if (c & (1u << 0)) f |= ZotFeatureSse3;
    if (c & (1u << 9)) f |= ZotFeatureSsse3;
    if (c & (1u << 22)) f |= ZotFeatureMovbe;
    if (c & (1u << 19)) f |= ZotFeatureSse41;
    if (c & (1u << 20)) f |= ZotFeatureSse42;
    if (c & (1u << 25)) f |= ZotFeatureAes;
    if (c & (1u << 1)) f |= ZotFeatureClmul;
    if (c & (1u << 30)) f |= ZotFeatureRdrand;
    // xgetbv raises an invalid-opcode fault unless the system has enabled it, which this bit
    // reports; otherwise xcr0 stays 0 and the vector extensions are left out.
    bool osxsave = (c & (1u << 27)) != 0;
    unsigned long long xcr0 = 0;
    if (osxsave) {
        unsigned lo, hi;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        xcr0 = (static_cast<unsigned long long>(hi) << 32) | lo;
    }
    // Bits 1 and 2 say the system saves the XMM and YMM registers; bits 5 to 7 add the AVX-512
    // mask and ZMM state.
    bool ymm = osxsave && (xcr0 & 0x6) == 0x6;
    bool zmm = ymm && (xcr0 & 0xE0) == 0xE0;
    if (ymm && (c & (1u << 28))) f |= ZotFeatureAvx;
    if (ymm && (c & (1u << 29))) f |= ZotFeatureF16c;
    if (ymm && (c & (1u << 12))) f |= ZotFeatureFma;
    unsigned ea, eb, ec, ed;
    if (__get_cpuid(0x80000001, &ea, &eb, &ec, &ed)) {
        if (ec & (1u << 5)) f |= ZotFeatureAbm;
        if (ec & (1u << 8)) f |= ZotFeaturePrefetchw;
    }
    // This overwrites a to d, so every test of leaf 1 bits has to come before it.
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
        if (b & (1u << 3)) f |= ZotFeatureBmi1;
        if (b & (1u << 8)) f |= ZotFeatureBmi2;
        if (b & (1u << 19)) f |= ZotFeatureAdx;
        if (b & (1u << 18)) f |= ZotFeatureRdseed;
        if (b & (1u << 29)) f |= ZotFeatureSha;
        if (ymm && (b & (1u << 5))) f |= ZotFeatureAvx2;
        if (zmm) {
            if (b & (1u << 16)) f |= ZotFeatureAvx512f;
            if (b & (1u << 28)) f |= ZotFeatureAvx512cd;
            if (b & (1u << 30)) f |= ZotFeatureAvx512bw;
            if (b & (1u << 17)) f |= ZotFeatureAvx512dq;
            if (b & (1u << 31)) f |= ZotFeatureAvx512vl;
            if (b & (1u << 21)) f |= ZotFeatureAvx512ifma;
            if (c & (1u << 1)) f |= ZotFeatureAvx512vbmi;
            if (c & (1u << 11)) f |= ZotFeatureAvx512vnni;
        }
        if (c & (1u << 8)) f |= ZotFeatureGfni;
    }
    return f;
}

std::atomic<bool> g_cache_forced{false};
std::atomic<int> g_cache_status{0};
std::atomic<int> g_cache_size{0};
std::atomic<bool> g_features_forced{false};
std::atomic<zot64u> g_features{0};
std::atomic<zot64s> g_last_request{-1};

}  // namespace

ZOTCORE_API void* zotMalloc(int length) {
    // Stored before the length test, so refused requests are recorded too.
    g_last_request.store(length, std::memory_order_relaxed);
    return length < 1 ? nullptr : aligned_block(std::uint64_t(length));
}

ZOTCORE_API void* zotMalloc_L(zot64s length) {
    g_last_request.store(length, std::memory_order_relaxed);
    return length < 1 ? nullptr : aligned_block(std::uint64_t(length));
}

ZOTCORE_API void zotFree(void* ptr) { std::free(ptr); }

ZOTCORE_API int zotGetMaxCacheSizeB(int* pSize) {
    if (!pSize) return -8;
    if (g_cache_forced.load(std::memory_order_relaxed)) {
        int status = g_cache_status.load(std::memory_order_relaxed);
        // A forced non-zero status is returned with *pSize left untouched.
        if (status == 0) *pSize = g_cache_size.load(std::memory_order_relaxed);
        return status;
    }
    static const int size = detect_cache_size();
    if (size <= 0) return -1;
    *pSize = size;
    return 0;
}

ZOTCORE_API int zot_get_cache_line_size(int* pSize) {
    if (!pSize) return -8;
    static const int line = detect_line_size();
    *pSize = line;
    return 0;
}

ZOTCORE_API zot64u ownGetFeature(zot64u mask) {
    static const zot64u detected = detect_features();
    zot64u have = g_features_forced.load(std::memory_order_relaxed)
                      ? g_features.load(std::memory_order_relaxed)
                      : detected;
    // All requested bits must be present: with only 0x100 available, mask 0x8100 gives 0. An empty
    // mask gives 1.
    return (have & mask) == mask ? 1 : 0;
}

ZOTCORE_API void zotcoreForceCacheSize(int status, int size) {
    g_cache_status.store(status, std::memory_order_relaxed);
    g_cache_size.store(size, std::memory_order_relaxed);
    g_cache_forced.store(true, std::memory_order_relaxed);
}

ZOTCORE_API void zotcoreForceFeatures(zot64u features) {
    g_features.store(features, std::memory_order_relaxed);
    g_features_forced.store(true, std::memory_order_relaxed);
}

// Clears only the two flags, so later queries return the detected values again; the last recorded
// request stays.
ZOTCORE_API void zotcoreResetForcing(void) {
    g_cache_forced.store(false, std::memory_order_relaxed);
    g_features_forced.store(false, std::memory_order_relaxed);
}

ZOTCORE_API zot64s zotcoreLastAllocRequest(void) {
    return g_last_request.load(std::memory_order_relaxed);
}
