// Sorting, ramps, reversal and windows.
#include <algorithm>

#include "rows1d_support.h"

namespace {

using namespace rt;

// Both vectors come by value, so sorting the input leaves the caller's copy alone. The comparison
// is by value: +0 and -0 count as equal, and a NaN anywhere makes the result false.
bool sorted_same(std::vector<float> got, std::vector<float> in) {
    std::sort(in.begin(), in.end());
    for (size_t i = 0; i < in.size(); ++i)
        if (got[i] != in[i]) return false;
    return true;
}

TEST(RowsSort, QuicksortAndRadixSortOrderEveryShape) {
    auto rng = zt::seeded_rng("rows-sort");
    int bytes = 0;
    ASSERT_EQ(sort_radix_buffer_size(5000, 13, &bytes), StatusOk);
    // The size for the longest input serves the shorter ones too, and the extra byte makes room
    // for starting the buffer one byte in.
    std::vector<unsigned char> buf(bytes + 1);
    for (int n : {1, 2, 9, 10, 11, 33, 129, 1000, 5000}) {
        std::vector<std::vector<float>> inputs;
        inputs.push_back(random_vec<float>(n, rng, -1e6, 1e6));
        std::vector<float> up(n), down(n), few(n), organ(n);
        for (int i = 0; i < n; ++i) {
            // The last shape climbs and then falls: n = 9 gives 0 1 2 3 4 4 3 2 1. The third holds
            // just the values 0, 1 and 2, so it is full of duplicates.
            up[i] = float(i), down[i] = float(n - i), few[i] = float(i % 3), organ[i] = float(std::min(i, n - i));
        }
        inputs.insert(inputs.end(), {up, down, few, organ, std::vector<float>(n, 2.5f)});
        for (const auto& in : inputs) {
            std::vector<float> q = in, r = in;
            ASSERT_EQ(sort_ascend_inplace(q.data(), n), StatusOk);
            ASSERT_TRUE(sorted_same(q, in)) << n;
            // The radix sort with a buffer that is not 4-byte aligned.
            ASSERT_EQ(sort_radix_ascend_inplace(r.data(), n, buf.data() + 1), StatusOk);
            ASSERT_TRUE(sorted_same(r, in)) << n;
        }
    }
}

TEST(RowsSort, RadixOrdersSignedZerosInfinitiesAndNaNs) {
    const std::vector<float> in = {bf(0x7FC00001u), 1.0f, 0.0f, -0.0f, INFINITY, bf(0xFFC00002u), -INFINITY, -1.0f};
    std::vector<float> v = in;
    // The size follows the 4-byte rule seen in the BufferSizes cases, 20576 plus 4 per element:
    // 20580 for 1 element, 20616 for 10, and 20608 for the 8 here.
    std::vector<unsigned char> buf(20576 + 4 * in.size());
    ASSERT_EQ(sort_radix_ascend_inplace(v.data(), int(v.size()), buf.data()), StatusOk);
    // The expected order is total, by sign and then magnitude bits: the negative NaN comes before
    // -infinity, -0 before +0, and the positive NaN last. Comparing bits is necessary because a
    // NaN is unequal to itself and the two zeros are equal.
    const std::uint32_t want[] = {0xFFC00002u, 0xFF800000u, fb(-1.0f), 0x80000000u,
                                  0u,          fb(1.0f),    0x7F800000u, 0x7FC00001u};
    for (size_t i = 0; i < v.size(); ++i) EXPECT_EQ(fb(v[i]), want[i]) << i;
    // The quicksort never loses or duplicates elements, NaNs included.
    std::vector<float> q(200);
    auto rng = zt::seeded_rng("rows-sort-nan");
    // Indices 0, 7, ... 196 hold NaNs, which makes the 29 counted below. With NaNs present there
    // is no one ascending order to compare with, so the count is what gets checked.
    for (int i = 0; i < 200; ++i) q[i] = (i % 7 == 0) ? std::nanf("") : float(rng() % 50);
    ASSERT_EQ(sort_ascend_inplace(q.data(), 200), StatusOk);
    EXPECT_EQ(std::count_if(q.begin(), q.end(), [](float f) { return std::isnan(f); }), 29);
}

// Without NaNs and with at most one kind of zero, an ascending order is one sequence of bits:
// the sort must give exactly the bits of any correct sort, at every length (short vectors, work
// areas on the stack up to 11,240 elements, on the heap beyond). With both zeros present the
// zeros stay, as many of each as came in.
TEST(RowsSort, QuicksortGivesTheBitsOfAnyOrderWhenEveryOrderAgrees) {
    auto rng = zt::seeded_rng("rows-sort-bits");
    for (int n : {63, 64, 65, 777, 11240, 11241, 40000}) {
        for (int kind = 0; kind < 4; ++kind) {
            std::vector<float> in = random_vec<float>(n, rng, -1e3, 1e3);
            // Element 5 takes the value of element 35, for example, so duplicates end up far
            // apart.
            for (int i = 0; i < n; i += 5) in[i] = in[(i * 7) % n];  // repeated values
            if (n > 10) {
                // The last two are subnormals, 3 and -5 times the smallest step. Arithmetic that
                // flushed subnormals to zero would see them as equal to the zeros and could leave
                // them out of order.
                in[1] = INFINITY, in[2] = -INFINITY, in[3] = bf(0x00000003u), in[4] = bf(0x80000005u);
                // kind 0: zeros +0 only, 1: -0 only, 2: no zero, 3: both (their order is the sort's own)
                const float z = kind == 1 ? -0.0f : 0.0f;
                in[5] = kind == 2 ? 1.5f : z;
                in[6] = kind == 2 ? -1.5f : z;
                if (kind == 3) in[7] = -0.0f;
            }
            std::vector<float> q = in, want = in;
            ASSERT_EQ(sort_ascend_inplace(q.data(), n), StatusOk);
            std::sort(want.begin(), want.end());
            if (kind < 3) {
                for (int i = 0; i < n; ++i) ASSERT_EQ(fb(q[i]), fb(want[i])) << n << " " << kind << " " << i;
            } else {
                ASSERT_TRUE(sorted_same(q, in)) << n;
                // Counts by bit pattern, since a comparison of floats cannot tell -0 from +0.
                auto count = [](const std::vector<float>& v, std::uint32_t b) {
                    return std::count_if(v.begin(), v.end(), [b](float f) { return fb(f) == b; });
                };
                EXPECT_EQ(count(q, 0x80000000u), count(in, 0x80000000u)) << n;
                EXPECT_EQ(count(q, 0u), count(in, 0u)) << n;
            }
        }
    }
}

TEST(RowsSort, BufferSizes) {
    // The status column holds raw codes and size is what must be in the output afterwards. The
    // long case fails because 4 * 536870000 + 20576 = 2147500576 exceeds the largest int.
    struct Case {
        int len, type, status, size;
    } cases[] = {{1, 13, 0, 20580}, {10, 1, 0, 1034}, {10, 5, 0, 2132}, {10, 7, 0, 2132},
                 {10, 9, 0, 20616}, {10, 19, 0, 41232}, {10, 2, -12, 0}, {536870000, 13, -232, 7},
                 {0, 13, -6, 7}};
    for (const Case& c : cases) {
        // The starting 7 shows whether the call wrote its output: the -232 and -6 cases must leave
        // it, while the -12 case must store 0.
        int size = 7;
        EXPECT_EQ(sort_radix_buffer_size(c.len, c.type, &size), c.status) << c.len << " " << c.type;
        EXPECT_EQ(size, c.size);
    }
    EXPECT_EQ(sort_radix_buffer_size(1, 13, nullptr), StatusNullPointer);
    float v = 1.0f;
    EXPECT_EQ(sort_radix_ascend_inplace(&v, 1, nullptr), StatusNullPointer);
    EXPECT_EQ(sort_ascend_inplace(&v, 0), StatusBadSize);
}

TEST(RowsRamp, SaturatedEndsAndRounding) {
    std::vector<unsigned char> b(400);
    ASSERT_EQ(vector_slope<zot8u>(b.data(), 400, 300.0f, -1.0f), StatusOk);
    // The ramp is 300 - i, held at 255 up to i = 45, where it is exactly 255, and at 0 from i =
    // 300 on.
    for (int i = 0; i < 400; ++i) ASSERT_EQ(b[i], i <= 45 ? 255 : i <= 300 ? 300 - i : 0) << i;
    struct Const {
        float o;
        int want;
    } consts[] = {{2.5f, 3}, {-0.5f, 0}, {300.0f, 255}};
    // With a slope of 0 a half rounds up, 2.5 to 3, unlike the sloped ramps below, where ties go
    // to even.
    for (const Const& c : consts) {
        ASSERT_EQ(vector_slope<zot8u>(b.data(), 5, c.o, 0.0f), StatusOk);
        for (int i = 0; i < 5; ++i) ASSERT_EQ(b[i], c.want);
    }
    std::vector<short> s(40000);
    ASSERT_EQ(vector_slope<zot16s>(s.data(), 40000, 0.0f, 1.0f), StatusOk);
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(s[i], std::min(i, 32767));
    ASSERT_EQ(vector_slope<zot16s>(s.data(), 40000, 0.0f, -1.0f), StatusOk);
    for (int i = 0; i < 40000; ++i) ASSERT_EQ(s[i], -std::min(i, 32768));
    ASSERT_EQ(vector_slope<zot16s>(s.data(), 6, 0.5f, 1.0f), StatusOk);
    // The exact values are 0.5, 1.5, 2.5, 3.5, 4.5 and 5.5, and each tie goes to its even
    // neighbour. The same offset of 0.5 with a slope of 0 gives 1 just after this, so the two
    // cases must keep their separate rounding.
    const short ties[6] = {0, 2, 2, 4, 4, 6};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s[i], ties[i]);
    ASSERT_EQ(vector_slope<zot16s>(s.data(), 3, 0.5f, 0.0f), StatusOk);
    EXPECT_EQ(s[2], 1);
    std::vector<unsigned short> u(100);
    ASSERT_EQ(vector_slope<zot16u>(u.data(), 100, 65500.0f, 1.0f), StatusOk);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(u[i], std::min(65500 + i, 65535));
    float f[3];
    ASSERT_EQ(vector_slope<zot32f>(f, 3, 1.0f, 0.5f), StatusOk);
    EXPECT_EQ(f[2], 2.0f);
    // A null pointer is reported ahead of a bad length when both are wrong.
    EXPECT_EQ(vector_slope<zot8u>(nullptr, 0, 0, 0), StatusNullPointer);
    EXPECT_EQ(vector_slope<zot8u>(b.data(), 0, 0, 0), StatusBadSize);
}

TEST(RowsFlip, EveryLengthBothForms) {
    for (int n = 1; n <= 70; ++n) {
        for (int off : {0, 1, 3}) {
            std::vector<float> src(n);
            for (int i = 0; i < n; ++i) src[i] = float(i * 3 + 1);
            Guarded<float> d(n, off);
            ASSERT_EQ(flip<zot32f>(src.data(), d.data(), n), StatusOk);
            for (int i = 0; i < n; ++i) ASSERT_EQ(d[i], src[n - 1 - i]) << n;
            ASSERT_TRUE(d.guards_intact());
            // Reversing the result onto itself must bring back the source order, so the next loop
            // compares with src[i] and not the mirrored index.
            ASSERT_EQ(flip<zot32f>(d.data(), d.data(), n), StatusOk);  // same pointers: in place
            for (int i = 0; i < n; ++i) ASSERT_EQ(d[i], src[i]) << n;
            std::vector<unsigned char> b8(n), o8(n);
            std::vector<unsigned short> b16(n), o16(n);
            for (int i = 0; i < n; ++i) b8[i] = (unsigned char)i, b16[i] = (unsigned short)(i * 7);
            ASSERT_EQ(flip<zot8u>(b8.data(), o8.data(), n), StatusOk);
            ASSERT_EQ(flip<zot16u>(b16.data(), o16.data(), n), StatusOk);
            // This has to follow the call that fills o16, because it overwrites b16. The in-place
            // result is then the reference for the two-buffer one.
            ASSERT_EQ(flip_inplace<zot16u>(b16.data(), n), StatusOk);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(o8[i], n - 1 - i);
                ASSERT_EQ(o16[i], b16[i]);
            }
        }
    }
    EXPECT_EQ(flip<zot8u>(nullptr, nullptr, 1), StatusNullPointer);
    EXPECT_EQ(flip_inplace<zot32f>(nullptr, 0), StatusNullPointer);
}

TEST(RowsWindow, BartlettAndHamming) {
    float v3[3] = {5, 6, 7};
    ASSERT_EQ(win_bartlett_inplace(v3, 3), StatusOk);
    EXPECT_EQ(v3[0], 0.0f);
    EXPECT_EQ(v3[1], 6.0f);
    EXPECT_EQ(v3[2], 0.0f);
    float v4[4] = {1, 1, 1, 1};
    win_bartlett_inplace(v4, 4);
    EXPECT_EQ(v4[1], 2.0f / 3.0f);
    EXPECT_EQ(v4[2], 2.0f / 3.0f);
    float v5[5] = {1, 1, 1, 1, 1};
    win_bartlett_inplace(v5, 5);
    EXPECT_EQ(v5[1], 0.5f);
    EXPECT_EQ(v5[2], 1.0f);
    EXPECT_EQ(v5[3], 0.5f);
    for (int n : {6, 17, 18, 100, 577, 1000}) {
        std::vector<float> w(n, 1.0f);
        ASSERT_EQ(win_bartlett_inplace(w.data(), n), StatusOk);
        // The step is rounded to float before it is multiplied by the index, and the exact
        // comparison below relies on that order. For n = 6 the step is 0.4 and the weights are 0,
        // 0.4, 0.8, 0.8, 0.4, 0.
        const float d = 2.0f / float(n - 1);
        for (int k = 0; k < n; ++k) {
            const int kk = std::min(k, n - 1 - k);
            // Only odd lengths have a middle element, and it must be exactly 1 rather than a
            // rounded product: n = 17 has it at k = 8, where 2 * 8 = 16.
            const float want = (2 * kk == n - 1) ? 1.0f : kk * d;
            ASSERT_EQ(w[k], want) << n << " " << k;
        }
    }
    float h3[3] = {1, 2, 1};
    ASSERT_EQ(win_hamming_inplace(h3, 3), StatusOk);
    // The end weight is formed in double and narrowed once. Subtracting two floats could give
    // different last bits.
    EXPECT_EQ(h3[0], float(0.54 - 0.46));
    EXPECT_EQ(h3[1], 2.0f);
    EXPECT_EQ(h3[2], float(0.54 - 0.46));
    std::vector<float> h(101, 1.0f);
    ASSERT_EQ(win_hamming_inplace(h.data(), 101), StatusOk);
    for (int k = 0; k < 101; ++k) ASSERT_NEAR(h[k], 0.54 - 0.46 * std::cos(2 * M_PI * k / 100), 1e-6);
    float two[2] = {3, 4};
    // Two elements are too few for either window, and the refused calls must leave the data as it
    // was.
    EXPECT_EQ(win_hamming_inplace(two, 2), StatusBadSize);
    EXPECT_EQ(win_bartlett_inplace(two, 2), StatusBadSize);
    EXPECT_EQ(two[0], 3.0f);
}

}  // namespace
