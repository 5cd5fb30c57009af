// Processor identification, feature tests and the time-stamp counter.
#pragma once

#ifdef __cplusplus
#include <cstdint>
extern "C" {
#else
#include <stdint.h>
#endif

#include "simd/visibility.h"

// 1 when the processor and the operating system offer every extension this build uses: AVX-512
// foundation, conflict detection, byte/word, double/quadword and vector length.
ZOT_HIDDEN int zot_has_build_extensions(void);

// The identification record. Single-bit fields hold 1 or 0.
typedef struct ProcessorIdent {
    uint32_t family;          // leaf 1 EAX bits 8-11
    uint32_t stepping;        // leaf 1 EAX bits 0-3
    uint32_t model;           // leaf 1 EAX bits 4-7
    uint32_t type;            // leaf 1 EAX bits 12-13
    uint32_t features;        // leaf 1 EDX
    uint32_t cacheWordFirst;  // leaf 2 EAX
    uint32_t cacheWordLast;   // leaf 2 EDX
    uint32_t mmx;
    uint32_t unused;          // left as the caller set it
    uint32_t sse;
    uint32_t sse2;
    uint32_t htt;
    uint32_t sse3;
    uint32_t x64;             // 64-bit extension
    uint32_t ssse3;
    uint32_t coresOnDie;
    uint32_t sse41;
    uint32_t sse42;
    uint32_t extFamily;       // leaf 1 EAX bits 20-27
    uint32_t extModel;        // leaf 1 EAX bits 16-19
    uint32_t movbe;
    uint32_t avx;             // the processor's flag alone
    uint32_t osxsave;
} ProcessorIdent;

// One entry of a cache-size table: the low byte of the descriptor is matched against the
// processor's cache descriptors; an entry whose whole descriptor is 0 ends the table.
typedef struct CacheTableEntry {
    uint32_t descriptor;
    uint32_t size;
} CacheTableEntry;

ZOT_HIDDEN int zot_has_cpuid(void);
ZOT_HIDDEN int zot_has_rdtsc(void);
ZOT_HIDDEN int zot_is_mmx_extension(void);
ZOT_HIDDEN int zot_is_ssx_extension(void);
ZOT_HIDDEN int zot_is_kva_extension(void);
ZOT_HIDDEN int zot_is_htt_extension(void);
ZOT_HIDDEN int zot_is_dlo_extension(void);
ZOT_HIDDEN int zot_is_rw64k_extension(void);
ZOT_HIDDEN int zot_is_qew_extension(void);
ZOT_HIDDEN int zot_is_sse41_extension(void);
ZOT_HIDDEN int zot_is_sse42_extension(void);
ZOT_HIDDEN int zot_is_movbe(void);
ZOT_HIDDEN int zot_is_avx_extension(void);
ZOT_HIDDEN int zot_get_cores_on_die(void);
ZOT_HIDDEN uint64_t zot_get_vorlane_counter(void);
ZOT_HIDDEN int zot_is_GenuineTovan(void);
ZOT_HIDDEN uint32_t zot_get_vorlane_ident(ProcessorIdent* record);
ZOT_HIDDEN int zot_get_cache_size_of(const CacheTableEntry* table);
// 1 set x87 control word (a value, b mask), 2 get it, 3 get the x87 status word, 4 clear the x87
// flags, 5 set MXCSR (a value, b mask), 6 get it, 7 clobber the vector registers; others: 0.
ZOT_HIDDEN int zotFpuSsx4TS(int code, int a, int b);
// Sets the first sixteen vector registers to all ones (their upper 128-bit halves cleared where
// the 256-bit state is enabled).
ZOT_HIDDEN void ps_destroy_ssx(void);

#ifdef __cplusplus
}

// The decoding behind the routines above, over any source of CPUID and XGETBV answers, so that
// it can be checked against register values of processors other than this one.
namespace zot {
namespace cpu {

struct Regs {
    std::uint32_t a, b, c, d;
};

struct Source {
    Regs (*cpuid)(std::uint32_t leaf, std::uint32_t subleaf);
    std::uint64_t (*xgetbv0)();  // XCR0; asked only when the operating system uses XSAVE
};

// This processor.
const Source& native();

int htt_extension(const Regs& leaf1);
int x64_extension(const Source& s);
int avx_extension(const Source& s);
int cores_on_die(const Source& s);
int genuine_vendor(const Source& s);
std::uint32_t ident(const Source& s, ProcessorIdent* record);
int cache_size(const Source& s, const CacheTableEntry* table);

}  // namespace cpu
}  // namespace zot
#endif
