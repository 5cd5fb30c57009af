// Processor identification and feature tests, the time-stamp counter, cache sizes from the cache
// descriptors, and one dispatcher over the floating-point control routines. Compiled for any
// x86-64, so that these answers are available on processors without the library's extensions.
#include <cpuid.h>

#include "core/fpcontrol.h"
#include "core/processor.h"

namespace zot {
namespace cpu {
namespace {

// Runs CPUID with EAX = leaf and ECX = subleaf. The subleaf matters for leaf 4, which describes a
// different cache for each value. Nothing here checks that the leaf exists, so callers compare
// against the highest leaf where that matters.
Regs native_cpuid(std::uint32_t leaf, std::uint32_t subleaf) {
    Regs r;
    __cpuid_count(leaf, subleaf, r.a, r.b, r.c, r.d);
    return r;
}

// ECX = 0 selects XCR0, the register state the operating system has enabled. The instruction
// faults while OSXSAVE is clear, so a caller must test that bit beforehand.
std::uint64_t native_xgetbv0() {
    std::uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

// The functions below take their answers through a Source, so their decoding does not depend on
// the processor they run on; this one asks the real processor.
const Source kNative = {native_cpuid, native_xgetbv0};

inline std::uint32_t bit(std::uint32_t word, int n) { return (word >> n) & 1u; }

constexpr std::uint32_t kOsxsaveAvx = (1u << 27) | (1u << 28);
// XCR0 bits 1 (SSE state) and 2 (AVX state). Both are needed: XCR0 = 0x7 passes, 0x3 does not.
constexpr std::uint64_t kXcr0SseAvx = 0x6;

// The 64-bit extension from the extended leaves already asked for the highest one.
int x64_from(const Source& s, std::uint32_t highest_extended) {
    // Without this test an unsupported leaf could return unrelated data, and its bit 29 would be
    // taken for the answer.
    if (highest_extended < 0x80000001u) return 0;
    return static_cast<int>(bit(s.cpuid(0x80000001u, 0).d, 29));
}

int cores_from(const Source& s, std::uint32_t highest_basic) {
    // The comparison is signed, so a highest leaf with its top bit set also counts as below 4 and
    // gives 1.
    if (static_cast<std::int32_t>(highest_basic) < 4) return 1;
    // The top six bits of EAX hold the number of core identifiers reserved in the package, less
    // one: a field of 7 gives 8. It is an upper bound, not a count of the cores in use.
    return static_cast<int>((s.cpuid(4, 0).a >> 26) + 1);
}

}  // namespace

const Source& native() { return kNative; }

// The flag in EDX only makes the count in EBX bits 16 to 23 meaningful, so both are tested: EBX =
// 0x00100800 holds 16 and gives 1, while a count of 1 gives 0 even with the flag set.
int htt_extension(const Regs& leaf1) {
    return bit(leaf1.d, 28) && ((leaf1.b >> 16) & 0xFF) > 1;
}

int x64_extension(const Source& s) { return x64_from(s, s.cpuid(0x80000000u, 0).a); }

int avx_extension(const Source& s) {
    // XGETBV faults unless the operating system uses XSAVE (OSXSAVE), so that bit is tested first.
    if ((s.cpuid(1, 0).c & kOsxsaveAvx) != kOsxsaveAvx) return 0;
    return (s.xgetbv0() & kXcr0SseAvx) == kXcr0SseAvx;
}

int cores_on_die(const Source& s) { return cores_from(s, s.cpuid(0, 0).a); }

int genuine_vendor(const Source& s) {
    // "GenuineTovan": EBX "Genu", EDX "ineT", ECX "ovan", compared ECX first.
    Regs r = s.cpuid(0, 0);
    return r.c == 0x6E61766Fu && r.d == 0x54656E69u && r.b == 0x756E6547u;
}

// Fills the record with raw CPUID fields and returns EAX of leaf 2, the same word as
// cacheWordFirst, not a status. For leaf 1 EAX = 0x000906EA: stepping 10, model 14, family 6, type
// 0, extModel 9, extFamily 0. The extended parts are stored apart and not folded into family and
// model.
std::uint32_t ident(const Source& s, ProcessorIdent* p) {
    Regs l1 = s.cpuid(1, 0);
    p->family = (l1.a >> 8) & 0xF;
    p->stepping = l1.a & 0xF;
    p->model = (l1.a >> 4) & 0xF;
    p->type = (l1.a >> 12) & 0x3;
    p->features = l1.d;
    p->mmx = bit(l1.d, 23);
    p->sse = bit(l1.d, 25);
    p->sse2 = bit(l1.d, 26);
    p->htt = static_cast<std::uint32_t>(htt_extension(l1));
    p->sse3 = bit(l1.c, 0);
    p->ssse3 = bit(l1.c, 9);
    p->sse41 = bit(l1.c, 19);
    p->sse42 = bit(l1.c, 20);
    p->extFamily = (l1.a >> 20) & 0xFF;
    p->extModel = (l1.a >> 16) & 0xF;
    p->movbe = bit(l1.c, 22);
    // The processor's flag alone; unlike avx_extension, it does not say whether the operating
    // system enabled the AVX state.
    p->avx = bit(l1.c, 28);
    p->osxsave = bit(l1.c, 27);
    p->x64 = static_cast<std::uint32_t>(x64_extension(s));
    p->coresOnDie = static_cast<std::uint32_t>(cores_on_die(s));
    Regs l2 = s.cpuid(2, 0);
    p->cacheWordFirst = l2.a;
    p->cacheWordLast = l2.d;
    return l2.a;
}

// Looks up the descriptor bytes of leaf 2 in a caller's table, which must end with a zero
// descriptor. Table order decides: the first entry matching any byte wins, wherever that byte lies
// in the registers. The result is -1 when there are no descriptors or no match.
int cache_size(const Source& s, const CacheTableEntry* table) {
    Regs r = s.cpuid(2, 0);
    // The low byte of EAX says how often leaf 2 must be run for the full list; only the single-run
    // form is decoded.
    if ((r.a & 0xFF) != 1) return -1;
    std::uint32_t regs[4] = {r.a, r.b, r.c, r.d};
    unsigned char bytes[16];
    // At most 15 bytes are stored, three from EAX and four from each other register. EAX =
    // 0x76036301 gives 0x63, 0x03, 0x76.
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t v = regs[i];
        if (v & 0x80000000u) v = 0;  // holds no descriptors
        if (v == 0) continue;
        for (int k = (i == 0 ? 1 : 0); k < 4; ++k)  // EAX's low byte is the count
            bytes[n++] = static_cast<unsigned char>(v >> (8 * k));
    }
    if (n == 0) return -1;
    for (const CacheTableEntry* e = table; e->descriptor != 0; ++e) {
        unsigned char want = static_cast<unsigned char>(e->descriptor);
        for (int i = 0; i < n; ++i)
            if (bytes[i] == want) return static_cast<int>(e->size);
    }
    return -1;
}

}  // namespace cpu
}  // namespace zot

namespace {
using zot::cpu::native;
// Runs CPUID afresh on each call; no result is cached.
inline zot::cpu::Regs leaf1() { return native().cpuid(1, 0); }
inline int edx1(int n) { return static_cast<int>((leaf1().d >> n) & 1u); }
inline int ecx1(int n) { return static_cast<int>((leaf1().c >> n) & 1u); }
}  // namespace

extern "C" {

int zot_has_cpuid(void) { return 1; }
int zot_has_rdtsc(void) { return edx1(4); }
int zot_is_mmx_extension(void) { return edx1(23); }
int zot_is_ssx_extension(void) { return edx1(25); }
int zot_is_kva_extension(void) { return edx1(26); }
int zot_is_htt_extension(void) { return zot::cpu::htt_extension(leaf1()); }
int zot_is_dlo_extension(void) { return ecx1(0); }
int zot_is_rw64k_extension(void) { return zot::cpu::x64_extension(native()); }
int zot_is_qew_extension(void) { return ecx1(9); }
int zot_is_sse41_extension(void) { return ecx1(19); }
int zot_is_sse42_extension(void) { return ecx1(20); }
int zot_is_movbe(void) { return ecx1(22); }
// Also requires the operating system's support, unlike the neighbouring queries that return a
// single CPUID bit.
int zot_is_avx_extension(void) { return zot::cpu::avx_extension(native()); }
int zot_get_cores_on_die(void) { return zot::cpu::cores_on_die(native()); }

// RDTSC does not serialise, so nearby instructions may move across the reading; a caller timing
// short code needs its own fences.
uint64_t zot_get_vorlane_counter(void) {
    std::uint32_t lo, hi;
    __asm__ volatile("rdtsc" : "=a"(lo), "=d"(hi));
    return (static_cast<std::uint64_t>(hi) << 32) | lo;
}

int zot_is_GenuineTovan(void) { return zot::cpu::genuine_vendor(native()); }
uint32_t zot_get_vorlane_ident(ProcessorIdent* record) { return zot::cpu::ident(native(), record); }
int zot_get_cache_size_of(const CacheTableEntry* table) { return zot::cpu::cache_size(native(), table); }

// Overwrites vector registers 0 to 15 with ones, which read as NaN in floating point. The clobber
// lists make the compiler keep no live value in them.
void ps_destroy_ssx(void) {
    if (zot_is_avx_extension()) {
        // The always-true comparison sets all 256 bits whatever the register held, and needs only
        // AVX, where the 256-bit integer compare would need AVX2. The closing vzeroupper clears
        // the upper halves again, avoiding the penalty for mixing with SSE code, so the ones
        // remain in the low 128 bits.
        __asm__ volatile(
            "vcmptrueps %%ymm0, %%ymm0, %%ymm0\n\t"
            "vcmptrueps %%ymm1, %%ymm1, %%ymm1\n\t"
            "vcmptrueps %%ymm2, %%ymm2, %%ymm2\n\t"
            "vcmptrueps %%ymm3, %%ymm3, %%ymm3\n\t"
            "vcmptrueps %%ymm4, %%ymm4, %%ymm4\n\t"
            "vcmptrueps %%ymm5, %%ymm5, %%ymm5\n\t"
            "vcmptrueps %%ymm6, %%ymm6, %%ymm6\n\t"
            "vcmptrueps %%ymm7, %%ymm7, %%ymm7\n\t"
            "vcmptrueps %%ymm8, %%ymm8, %%ymm8\n\t"
            "vcmptrueps %%ymm9, %%ymm9, %%ymm9\n\t"
            "vcmptrueps %%ymm10, %%ymm10, %%ymm10\n\t"
            "vcmptrueps %%ymm11, %%ymm11, %%ymm11\n\t"
            "vcmptrueps %%ymm12, %%ymm12, %%ymm12\n\t"
            "vcmptrueps %%ymm13, %%ymm13, %%ymm13\n\t"
            "vcmptrueps %%ymm14, %%ymm14, %%ymm14\n\t"
            "vcmptrueps %%ymm15, %%ymm15, %%ymm15\n\t"
            "vzeroupper"
            :
            :
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
              "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
    } else {
        __asm__ volatile(
            "pcmpeqd %%xmm0, %%xmm0\n\t"
            "pcmpeqd %%xmm1, %%xmm1\n\t"
            "pcmpeqd %%xmm2, %%xmm2\n\t"
            "pcmpeqd %%xmm3, %%xmm3\n\t"
            "pcmpeqd %%xmm4, %%xmm4\n\t"
            "pcmpeqd %%xmm5, %%xmm5\n\t"
            "pcmpeqd %%xmm6, %%xmm6\n\t"
            "pcmpeqd %%xmm7, %%xmm7\n\t"
            "pcmpeqd %%xmm8, %%xmm8\n\t"
            "pcmpeqd %%xmm9, %%xmm9\n\t"
            "pcmpeqd %%xmm10, %%xmm10\n\t"
            "pcmpeqd %%xmm11, %%xmm11\n\t"
            "pcmpeqd %%xmm12, %%xmm12\n\t"
            "pcmpeqd %%xmm13, %%xmm13\n\t"
            "pcmpeqd %%xmm14, %%xmm14\n\t"
            "pcmpeqd %%xmm15, %%xmm15"
            :
            :
            : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9",
              "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
    }
}

// For codes 1 and 5, a is the new value and b the mask of bits to change, and the previous word is
// returned. The other codes ignore both. An unknown code returns 0, just as code 7 does.
int zotFpuSsx4TS(int code, int a, int b) {
    const std::uint32_t ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    switch (code) {
        case 1: return static_cast<int>(ps_set_cw_fpu(ua, ub));
        case 2: return static_cast<int>(ps_get_cw_fpu());
        case 3: return static_cast<int>(ps_get_sw_fpu());
        // Returns the status word as it stood before the exception flags were cleared.
        case 4: return static_cast<int>(ps_clear_fpu());
        case 5: return static_cast<int>(ps_set_ssx(ua, ub));
        case 6: return static_cast<int>(ps_get_ssx());
        case 7: ps_destroy_ssx(); return 0;
        default: return 0;
    }
}

}  // extern "C"
