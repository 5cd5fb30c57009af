// A scalar model of the 32f running-sum box kernels, column by column: the row sum of each
// column by its width class's grouping (direct, eight or four lane chains, or a sliding sum along
// the row), then the partial row carried down the image. Values past the end of a window row read
// as 0 and reach no stored column.
#pragma once

#include <cstdint>
#include <vector>

namespace box32f_model {

using s64 = std::int64_t;

// Sliding carries one sum along the whole row, Direct adds up each column afresh, and Carried and
// Narrow run eight and four independent chains whose columns lie 8 and 4 apart.
enum class Method { Sliding, Direct, Carried, Narrow };

// For Carried and Narrow, r picks the grouping and must agree with the mw given to row_sums.
// Sliding and Direct don't read it.
struct Class {
    Method method;
    int r;  // carried: mw & 7; narrow: mw & 3
};

// The method behind entry idx of the kernel tables.
inline Class class_of(int idx) {
    if (idx == 0) return {Method::Sliding, 0};
    if (idx == 1) return {Method::Narrow, 1};
    if (idx == 2 || idx == 6) return {Method::Narrow, 2};
    if (idx == 4) return {Method::Narrow, 0};
    // Entry 1 is already taken, so this catches odd entries 3 to 15. The rest are carried: 12
    // gives r = 4 and 17 gives r = 1.
    if (idx < 16 && (idx & 1)) return {Method::Direct, idx};
    return {Method::Carried, idx & 7};
}

// Scale of entry idx: width 3 in double, width 5 as 0.2f / mh, the others 1 / (mw * mh) in float.
inline float scale_of(int idx, int mw, int mh) {
    // Rounds to float once, after the double division, so the last bit can differ from the
    // all-float forms below.
    if (idx == 3) return float(1.0 / (double(mh) * 3.0));
    if (idx == 5) return 0.2f / float(mh);
    return 1.0f / (float(mw) * float(mh));
}

// h[x] is the sum of s[x] to s[x + mw - 1]. Float addition is not associative, so the order and
// brackets of every sum here are part of the result.
inline std::vector<float> row_sums(const float* s, int W, int mw, Class c) {
    const s64 e = s64(W) + mw - 1;
    // The chains' last updates look past e: with W = 5 and mw = 6, e is 10 and column 4 asks for
    // value 11. That only feeds column 8, which is not stored.
    auto w = [&](s64 j) { return j < e ? s[j] : 0.0f; };
    std::vector<float> h(W);
    switch (c.method) {
    case Method::Sliding: {
        // The seed below always holds s[0], so width 1 would count it twice.
        if (mw == 1) {
            for (int x = 0; x < W; ++x) h[x] = s[x];
            break;
        }
        // p holds the first mw - 1 values, with s[0] added last to the sum of the others.
        float p = s[0];
        if (mw >= 3) {
            float b = s[1];
            for (int j = 2; j <= mw - 2; ++j) b = b + s[j];
            p = s[0] + b;
        }
        // With mw = 3 and values 1, 2, 3, 4, p starts at 3, h[0] is 6, p becomes 5 and h[1] is 9.
        // Rounding errors travel along the row with p.
        for (int x = 0; x < W; ++x) {
            h[x] = p + s[x + mw - 1];
            p = h[x] - s[x];
        }
        break;
    }
    case Method::Direct:
        for (int x = 0; x < W; ++x) {
            auto v = [&](int j) { return w(x + j); };
            // The outer group of widths 11, 13 and 15, with 3, 5 or 7 values. It is used at
            // offsets 0 and 8, and the cases below add the values between, such as 3 to 7 for
            // width 11.
            auto g = [&](int o) {
                if (mw == 11) return (v(o) + v(o + 1)) + v(o + 2);
                if (mw == 13) return ((v(o) + v(o + 4)) + v(o + 1)) + (v(o + 2) + v(o + 3));
                return ((v(o) + v(o + 4)) + (v(o + 1) + v(o + 5))) + ((v(o + 2) + v(o + 6)) + v(o + 3));
            };
            float r = 0;
            switch (mw) {
            case 3: r = (v(1) + v(2)) + v(0); break;
            case 5: r = ((v(1) + v(4)) + (v(2) + v(3))) + v(0); break;
            case 7: r = ((v(0) + v(1)) + (v(5) + v(6))) + ((v(2) + v(4)) + v(3)); break;
            case 9:
                r = (((v(1) + v(5)) + (v(6) + v(8))) + ((v(2) + v(4)) + (v(3) + v(7)))) + v(0);
                break;
            case 11: r = ((v(5) + v(6)) + (v(7) + (v(3) + (v(4) + g(0))))) + g(8); break;
            case 13: r = ((v(5) + v(6)) + (v(7) + g(0))) + g(8); break;
            case 15: r = (v(7) + g(0)) + g(8); break;
            }
            h[x] = r;
        }
        break;
    case Method::Carried: {
        // Must be at least 1, since D starts at block k - 1.
        const int k = mw >> 3;
        for (int i = 0; i < 8 && i < W; ++i) {
            // C gathers the first mw - 8 values of the window: k - 1 whole blocks, then r
            // leftovers through D. For mw = 20 that is values 0 to 7, then 8 to 11. With r = 0 the
            // blocks already suffice.
            float C = 0.0f;
            for (int b = 0; b + 1 < k; ++b) {
                auto B = [&](int d) { return w(8 * b + i + d); };
                C = (C + B(0)) + (((B(1) + B(5)) + (B(6) + B(7))) + ((B(3) + B(4)) + B(2)));
            }
            auto D = [&](int d) { return w(8 * (k - 1) + i + d); };
            switch (c.r) {
            case 1: C = C + D(0); break;
            case 2: C = C + (D(0) + D(1)); break;
            case 4: C = (D(0) + D(1)) + (D(2) + (D(3) + C)); break;
            case 6: C = (D(1) + (D(0) + D(4))) + ((D(3) + C) + (D(2) + D(5))); break;
            case 3: C = (C + D(2)) + (D(1) + D(0)); break;
            case 5: C = ((C + D(3)) + D(2)) + ((D(4) + D(0)) + D(1)); break;
            case 7: C = ((C + D(3)) + (D(2) + D(6))) + ((D(5) + D(0)) + (D(4) + D(1))); break;
            }
            // E covers the window's last eight values, which complete C.
            for (int x = i; x < W; x += 8) {
                auto E = [&](int d) { return w(x + mw - 8 + d); };
                auto L = [&](int d) { return w(x + d); };
                float R = 0;
                switch (c.r) {
                case 0:
                    R = (((E(1) + E(5)) + (E(6) + E(7))) + ((E(3) + E(4)) + E(2))) + (C + E(0));
                    break;
                case 1:
                    R = (((E(0) + E(7)) + (E(4) + E(5))) + ((E(6) + E(2)) + (E(3) + E(1)))) + C;
                    break;
                case 2:
                    R = C + (E(7) + ((E(1) + (E(0) + E(2))) + (E(5) + (E(6) + (E(3) + E(4))))));
                    break;
                case 4:
                    R = C + ((E(5) + (E(6) + E(7))) + ((E(2) + E(3)) + (E(1) + (E(0) + E(4)))));
                    break;
                case 6:
                    R = C + ((E(3) + (E(4) + E(5))) + ((E(6) + E(7)) + (E(1) + (E(0) + E(2)))));
                    break;
                case 3:
                    R = (((((E(2) + E(3)) + E(5)) + E(4)) + ((E(0) + E(1)) + E(7))) + E(6)) + C;
                    break;
                case 5:
                    R = (((((E(0) + E(1)) + E(3)) + E(2)) + (E(7) + E(6))) + (E(5) + E(4))) + C;
                    break;
                case 7:
                    R = (((C + E(1)) + E(0)) + (E(5) + E(6))) + ((E(4) + E(3)) + (E(7) + E(2)));
                    break;
                }
                h[x] = R;
                // Dropping the first eight values leaves the mw - 8 that open the window of column
                // x + 8.
                C = (((R - L(1)) - (L(5) + L(6))) - ((L(7) + L(3)) + (L(4) + L(2)))) - L(0);
            }
        }
        break;
    }
    case Method::Narrow: {
        const int q = mw >> 2;
        for (int i = 0; i < 4 && i < W; ++i) {
            float B = 0.0f;
            for (int b = 0; b < q; ++b) {
                const float blk = (w(4 * b + i) + w(4 * b + i + 1)) + (w(4 * b + i + 2) + w(4 * b + i + 3));
                // The first block is stored rather than added to 0.0f, which would turn a negative
                // zero positive.
                B = b == 0 ? blk : B + blk;
            }
            for (int x = i; x < W; x += 4) {
                auto s_ = [&](int d) { return w(x + d); };
                if (c.r == 2) {
                    h[x] = B + (s_(mw - 2) + s_(mw - 1));
                    // Width 2 has no whole block, so B must stay exactly 0; updating it could
                    // leave a rounding residue.
                    if (q > 0)
                        B = (((((h[x] + s_(mw)) + s_(mw + 1)) - s_(0)) - s_(1)) - s_(2)) - s_(3);
                } else if (c.r == 1) {
                    h[x] = B + s_(mw - 1);
                    B = ((h[x] - (s_(0) + s_(1))) - (s_(2) + s_(3))) +
                        ((s_(mw) + s_(mw + 1)) + s_(mw + 2));
                } else {
                    // Here B is already the full window sum, so the update shifts it by four
                    // values.
                    h[x] = B;
                    B = (B + ((s_(mw) + s_(mw + 1)) + (s_(mw + 2) + s_(mw + 3)))) -
                        ((s_(0) + s_(1)) + (s_(2) + s_(3)));
                }
            }
        }
        break;
    }
    }
    return h;
}

// Means of a W x H region from its window (rows wstep floats apart), by entry idx's class.
inline std::vector<float> filter(const float* win, s64 wstep, int W, int H, int mw, int mh, int idx) {
    // Needs W and H of at least 1 and a window of H + mh - 1 rows.
    const Class c = class_of(idx);
    const float scale = scale_of(idx, mw, mh);
    std::vector<float> out(s64(W) * H);
    auto rs = [&](s64 r) { return row_sums(win + r * wstep, W, mw, c); };
    // The general path would add row 0 twice when mh is 1.
    if (mh == 1) {
        for (int y = 0; y < H; ++y) {
            const std::vector<float> h = rs(y);
            for (int x = 0; x < W; ++x) out[s64(y) * W + x] = scale * h[x];
        }
        return out;
    }
    std::vector<std::vector<float>> rows;
    for (int r = 0; r < H + mh - 1; ++r) rows.push_back(rs(r));
    // P holds the sum of the first mh - 1 rows, so each output row needs just one more.
    std::vector<float> P = rows[0];
    for (int r = 1; r <= mh - 2; ++r)
        for (int x = 0; x < W; ++x) P[x] = P[x] + rows[r][x];
    for (int y = 0; y + 1 < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float S = P[x] + rows[y + mh - 1][x];
            out[s64(y) * W + x] = S * scale;
            // Subtracts from the unscaled S, so scaling never enters the carry.
            P[x] = S - rows[y][x];
        }
    // The last row has no successor and so leaves P alone.
    for (int x = 0; x < W; ++x) out[s64(H - 1) * W + x] = (P[x] + rows[H + mh - 2][x]) * scale;
    return out;
}

}  // namespace box32f_model
