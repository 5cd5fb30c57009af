#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/fpcontrol.h"
#include "core/processor.h"
#include "support/fpregs.h"

namespace {

using zot::cpu::Regs;
using zot::cpu::Source;

// A made-up processor: CPUID answers by leaf, XCR0, and a log of what was asked.
struct Fake {
    std::map<std::pair<std::uint32_t, std::uint32_t>, Regs> leaves;
    std::uint64_t xcr0 = 0;
    std::vector<std::uint32_t> asked;
    int xgetbv_calls = 0;
};
Fake* g_fake = nullptr;

Regs fake_cpuid(std::uint32_t leaf, std::uint32_t sub) {
    g_fake->asked.push_back(leaf);
    auto it = g_fake->leaves.find({leaf, sub});
    return it == g_fake->leaves.end() ? Regs{0, 0, 0, 0} : it->second;
}
std::uint64_t fake_xgetbv() {
    ++g_fake->xgetbv_calls;
    return g_fake->xcr0;
}
const Source kFake = {fake_cpuid, fake_xgetbv};

class FakeCpu : public ::testing::Test {
protected:
    void SetUp() override { g_fake = &fake_; }
    void TearDown() override { g_fake = nullptr; }
    void leaf(std::uint32_t l, Regs r, std::uint32_t sub = 0) { fake_.leaves[{l, sub}] = r; }
    Fake fake_;
};

TEST_F(FakeCpu, HyperThreadingNeedsFlagAndMoreThanOneLogicalProcessor) {
    struct Row {
        std::uint32_t ebx, edx;
        int want;
    } rows[] = {
        {0x00020000, 1u << 28, 1},
        {0x00010000, 1u << 28, 0},      // one logical processor
        {0x00000000, 1u << 28, 0},
        {0x00FF0000, 0, 0},             // no flag
        {0xFF01FFFF, 0xFFFFFFFF, 0},    // only bits 16-23 count
        {0x0010FFFF, 1u << 28, 1},
    };
    for (const Row& r : rows) EXPECT_EQ(zot::cpu::htt_extension(Regs{0, r.ebx, 0, r.edx}), r.want) << std::hex << r.ebx;
}

TEST_F(FakeCpu, CoresOnDieAsksLeafFourOnlyWhenPresent) {
    struct Row {
        std::uint32_t highest, leaf4_eax;
        int want;
        std::size_t leaves_asked;
    } rows[] = {
        {3, 0xFC000000, 1, 1},           // leaf 4 absent: not asked
        {0x80000004u, 0xFC000000, 1, 1},  // negative as a signed value
        {4, 0x1C000121, 8, 2},
        {0x16, 0xFC000000, 64, 2},
        {0x16, 0x03FFFFFF, 1, 2},
    };
    for (const Row& r : rows) {
        fake_.asked.clear();
        leaf(0, Regs{r.highest, 0, 0, 0});
        leaf(4, Regs{r.leaf4_eax, 0, 0, 0});
        EXPECT_EQ(zot::cpu::cores_on_die(kFake), r.want) << std::hex << r.highest;
        EXPECT_EQ(fake_.asked.size(), r.leaves_asked) << std::hex << r.highest;
    }
}

TEST_F(FakeCpu, SixtyFourBitExtensionNeedsTheExtendedLeaf) {
    leaf(0x80000001u, Regs{0, 0, 0, 1u << 29});
    leaf(0x80000000u, Regs{0x80000000u, 0, 0, 0});
    EXPECT_EQ(zot::cpu::x64_extension(kFake), 0);
    EXPECT_EQ(fake_.asked, std::vector<std::uint32_t>{0x80000000u});
    leaf(0x80000000u, Regs{0x80000008u, 0, 0, 0});
    EXPECT_EQ(zot::cpu::x64_extension(kFake), 1);
    leaf(0x80000001u, Regs{0, 0, 0xFFFFFFFF, ~(1u << 29)});
    EXPECT_EQ(zot::cpu::x64_extension(kFake), 0);
}

TEST_F(FakeCpu, AvxNeedsFlagsAndEnabledStateAndAsksXcr0OnlyWithOsxsave) {
    struct Row {
        std::uint32_t ecx;
        std::uint64_t xcr0;
        int want, xgetbv_calls;
    } rows[] = {
        {0x18000000, 0x7, 1, 1},
        {0x18000000, 0x6, 1, 1},
        {0x18000000, 0x3, 0, 1},  // the system has not enabled the AVX state
        {0x18000000, 0x5, 0, 1},
        {0x10000000, 0x7, 0, 0},  // no OSXSAVE: XCR0 cannot be read
        {0x08000000, 0x7, 0, 0},
        {0xE7FFFFFF, 0xFF, 0, 0},
    };
    for (const Row& r : rows) {
        fake_.xgetbv_calls = 0;
        fake_.xcr0 = r.xcr0;
        leaf(1, Regs{0, 0, r.ecx, 0});
        EXPECT_EQ(zot::cpu::avx_extension(kFake), r.want) << std::hex << r.ecx << " " << r.xcr0;
        EXPECT_EQ(fake_.xgetbv_calls, r.xgetbv_calls) << std::hex << r.ecx << " " << r.xcr0;
    }
}

TEST_F(FakeCpu, VendorString) {
    const Regs genuine = {0x16, 0x756E6547u, 0x6E61766Fu, 0x54656E69u};  // "Genu" "ovan" "ineT"
    leaf(0, genuine);
    EXPECT_EQ(zot::cpu::genuine_vendor(kFake), 1);
    for (int which = 0; which < 3; ++which) {
        Regs r = genuine;
        (which == 0 ? r.b : which == 1 ? r.c : r.d) ^= 0x20;  // one letter's case changed
        leaf(0, r);
        EXPECT_EQ(zot::cpu::genuine_vendor(kFake), 0) << which;
    }
}

TEST_F(FakeCpu, IdentFillsEveryFieldButTheNinth) {
    // family 0xA, stepping 0xB, model 0x4, type 3, extended model 5, extended family 0x76; the
    // other bits of EAX set to show they are left out.
    leaf(1, Regs{0xF765FA4Bu, 0x00040000u, 0x18480201u, 0x12800010u});
    leaf(2, Regs{0x00B0B101u, 0x11, 0x22, 0x00F0B5FFu});
    leaf(0, Regs{0xB, 0, 0, 0});
    leaf(4, Regs{0x0C000000u, 0, 0, 0});
    leaf(0x80000000u, Regs{0x80000008u, 0, 0, 0});
    leaf(0x80000001u, Regs{0, 0, 0, 1u << 29});
    fake_.xcr0 = 0x3;  // AVX state not enabled: the record still shows the processor's flag

    ProcessorIdent p;
    std::uint32_t* f = reinterpret_cast<std::uint32_t*>(&p);
    for (int i = 0; i < 23; ++i) f[i] = 0xDEADBEEFu;
    EXPECT_EQ(zot::cpu::ident(kFake, &p), 0x00B0B101u);
    const std::uint32_t want[23] = {
        0xA, 0xB, 0x4, 3, 0x12800010u, 0x00B0B101u, 0x00F0B5FFu,
        1,            // MMX (EDX bit 23)
        0xDEADBEEFu,  // untouched
        1, 0,         // SSE, SSE2 (EDX bit 26 clear)
        1,            // hyper-threading: EDX bit 28 and four logical processors
        1,            // SSE3
        1,            // 64-bit
        1,            // SSSE3
        4,            // cores on die
        1, 0,         // SSE4.1, SSE4.2
        0x76, 5,
        1,            // MOVBE
        1,            // AVX flag
        1,            // OSXSAVE
    };
    for (int i = 0; i < 23; ++i) EXPECT_EQ(f[i], want[i]) << "field " << i + 1;
    EXPECT_EQ(fake_.asked, (std::vector<std::uint32_t>{1, 0x80000000u, 0x80000001u, 0, 4, 2}));
    EXPECT_EQ(zot::cpu::avx_extension(kFake), 0);

    // Neither leaf 4 nor the extended leaf: fields 14 and 16 fall back to 0 and 1.
    fake_.asked.clear();
    leaf(0, Regs{3, 0, 0, 0});
    leaf(0x80000000u, Regs{0x80000000u, 0, 0, 0});
    zot::cpu::ident(kFake, &p);
    EXPECT_EQ(p.x64, 0u);
    EXPECT_EQ(p.coresOnDie, 1u);
    EXPECT_EQ(fake_.asked, (std::vector<std::uint32_t>{1, 0x80000000u, 0, 2}));
}

TEST_F(FakeCpu, CacheSizeFromDescriptors) {
    const CacheTableEntry end_only[] = {{0, 999}};
    const CacheTableEntry twice[] = {{0x2C, 32768}, {0x12C, 65536}, {0x80, 1}, {0, 7}};
    const CacheTableEntry zero_byte[] = {{0x100, 4096}, {0, 7}};
    const CacheTableEntry order[] = {{0x80, 512}, {0x2C, 32768}, {0, 7}};
    const CacheTableEntry absent[] = {{0x49, 1}, {0xFF01, 2}, {0, 7}};
    struct Row {
        const char* what;
        Regs leaf2;
        const CacheTableEntry* table;
        int want;
    } rows[] = {
        {"only the end entry", {0x00802C01u, 0, 0, 0}, end_only, -1},
        {"first of two entries with the byte", {0x00002C01u, 0, 0, 0}, twice, 32768},
        {"descriptor order does not matter", {0x00002C01u, 0, 0, 0x80}, order, 512},
        {"no match", {0x00802C01u, 0x05060708u, 0, 0}, absent, -1},
        {"count byte is not a descriptor", {0x00000001u | 0x2C2C2C00u, 0, 0, 0}, absent, -1},
        {"count other than 1", {0x00002C02u, 0, 0, 0}, twice, -1},
        {"bit 31: register holds nothing", {0x80002C01u, 0x8000002Cu, 0, 0}, twice, -1},
        {"bit 31 on EAX only", {0x80FFFF01u, 0, 0, 0x0000802Cu}, twice, 32768},
        {"nothing collected", {0x80000001u, 0, 0, 0}, twice, -1},
        {"0x100 matches a zero byte of a register in use", {0x00000001u, 0, 0, 0}, zero_byte, 4096},
        {"0x100 with no zero byte collected", {0x2C2C2C01u, 0, 0, 0}, zero_byte, -1},
        {"zero registers give no zero bytes", {0x80000001u, 0, 0, 0x2C2C2C2Cu}, zero_byte, -1},
        {"low byte only: 0xFF01 is 0x01", {0x00000001u, 0x01FFFFFFu, 0, 0}, absent, 2},
    };
    for (const Row& r : rows) {
        leaf(2, r.leaf2);
        EXPECT_EQ(zot::cpu::cache_size(kFake, r.table), r.want) << r.what;
    }
}

// ---- this processor ---------------------------------------------------------------------------

TEST(Cpu, ThisProcessor) {
    // The library needs AVX-512, so everything before it is present.
    ASSERT_EQ(zot_has_build_extensions(), 1);
    EXPECT_EQ(zot_has_cpuid(), 1);
    EXPECT_EQ(zot_has_rdtsc(), 1);
    EXPECT_EQ(zot_is_mmx_extension(), 1);
    EXPECT_EQ(zot_is_ssx_extension(), 1);
    EXPECT_EQ(zot_is_kva_extension(), 1);
    EXPECT_EQ(zot_is_dlo_extension(), 1);
    EXPECT_EQ(zot_is_rw64k_extension(), 1);
    EXPECT_EQ(zot_is_qew_extension(), 1);
    EXPECT_EQ(zot_is_sse41_extension(), 1);
    EXPECT_EQ(zot_is_sse42_extension(), 1);
    EXPECT_EQ(zot_is_avx_extension(), 1);
    EXPECT_GE(zot_get_cores_on_die(), 1);

    ProcessorIdent p{};
    p.unused = 77;
    std::uint32_t w = zot_get_vorlane_ident(&p);
    EXPECT_EQ(w, p.cacheWordFirst);
    EXPECT_EQ(p.unused, 77u);
    EXPECT_EQ(p.sse2, 1u);
    EXPECT_EQ(p.avx, 1u);
    EXPECT_EQ(p.osxsave, 1u);
    EXPECT_EQ(p.x64, 1u);
    EXPECT_EQ(p.movbe, static_cast<std::uint32_t>(zot_is_movbe()));
    EXPECT_EQ(p.htt, static_cast<std::uint32_t>(zot_is_htt_extension()));
    EXPECT_EQ(p.coresOnDie, static_cast<std::uint32_t>(zot_get_cores_on_die()));
    EXPECT_EQ(zot_is_GenuineTovan(), 0);  // no real processor carries this vendor string

    const CacheTableEntry end_only[] = {{0, 1}};
    EXPECT_EQ(zot_get_cache_size_of(end_only), -1);

    std::uint64_t t0 = zot_get_vorlane_counter();
    std::uint64_t t1 = zot_get_vorlane_counter();
    EXPECT_GT(t1, t0);
}

// ---- the floating-point dispatcher ------------------------------------------------------------

using zt::raw_cw;
using zt::raw_mxcsr;
using zt::raw_set_cw;
using zt::raw_set_mxcsr;
using zt::raw_sw;

class Dispatch : public zt::FpStateTest {};

TEST_F(Dispatch, CodesSelectTheRoutines) {
    raw_set_cw(0x27F);
    raw_set_mxcsr(0x1F80);
    EXPECT_EQ(zotFpuSsx4TS(2, 0, 0), 0x27F);
    EXPECT_EQ(zotFpuSsx4TS(1, 0x300, 0x300), 0x27F);
    EXPECT_EQ(raw_cw(), 0x37Fu);
    EXPECT_EQ(zotFpuSsx4TS(6, 0, 0), 0x1F80);
    EXPECT_EQ(zotFpuSsx4TS(5, 0x6000, 0x6000), 0x1F80);
    EXPECT_EQ(raw_mxcsr(), 0x7F80u);
    EXPECT_EQ(zotFpuSsx4TS(5, -1, 0x1F80), 0x7F80);  // the mask picks the bits of the value
    EXPECT_EQ(raw_mxcsr(), 0x7F80u);

    volatile long double one = 1.0L, zero = 0.0L;
    volatile long double q = one / zero;  // masked x87 zero divide
    (void)q;
    std::uint32_t sw = raw_sw();
    ASSERT_NE(sw & 0x4, 0u);
    EXPECT_EQ(zotFpuSsx4TS(3, 0, 0), static_cast<int>(sw));
    EXPECT_EQ(zotFpuSsx4TS(4, 0, 0), static_cast<int>(sw));
    EXPECT_EQ(raw_sw() & 0x3F, 0u);
    EXPECT_EQ(zotFpuSsx4TS(7, 0, 0), 0);
}

TEST_F(Dispatch, OtherCodesDoNothingAndGiveZero) {
    raw_set_cw(0x27F);
    raw_set_mxcsr(0x3F80);
    for (int code : {0, 8, -1, 5000}) {
        EXPECT_EQ(zotFpuSsx4TS(code, 0, -1), 0) << code;
        EXPECT_EQ(raw_mxcsr(), 0x3F80u) << code;
        EXPECT_EQ(raw_cw(), 0x27Fu) << code;
    }
}

}  // namespace
