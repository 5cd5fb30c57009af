// Rows of 2^31 bytes or more in the mirrors, transposes and border builders (the 32-bit forms):
// every built name, read from the build's list, refuses them with -232 after its other checks and
// before it reads or writes a byte. The buffers are one small guarded image, so a call that went
// on would fault or change it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/image.h"
#include "support/names.h"
#include "zotip.h"

namespace {

using i64 = long long;

struct Form {
    std::string name, stem;
    int e, n;  // element bytes, channels
    bool in_place;
};

// Keeps the built names that match the pattern in full, so other functions and other type or
// layout suffixes drop out, and reads the fields from the capture groups.
std::vector<Form> forms() {
    static const std::regex re(
        "^zoti(Mirror|Transpose|CopyConstBorder|CopyReplicateBorder|CopyMirrorBorder|CopyWrapBorder)_(8u|16u|16s|32s|32f)_(C1|C3|C4|AC4)(I)?R$");
    std::vector<Form> v;
    for (const std::string& name : zt::implemented_names()) {
        std::smatch m;
        if (!std::regex_match(name, m, re)) continue;
        const std::string t = m[2], l = m[3];
        // stoi stops at the letter, so "16u" gives 16 / 8 = 2 bytes. AC4 is tested first because
        // its second character is not a digit; "C3" gives '3' - '0' = 3.
        v.push_back({name, m[1], std::stoi(t) / 8, l == "AC4" ? 4 : l[1] - '0', m[4].matched});
    }
    return v;
}

// Looks a function up by its text name, since the names are known only at run time. The library
// handle is obtained once; an absent symbol comes back as null, which the test asserts against.
void* entry(const std::string& name) {
    static void* const lib = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void*>(&zotiGetLibVersion), &info);
        // RTLD_NOLOAD yields a handle to the copy already in the process, found through the
        // address of zotiGetLibVersion, and loads nothing new.
        return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    }();
    return dlsym(lib, name.c_str());
}

// The narrowest width whose row of `bytes`-byte pixels spans 2^31 bytes, or 0 when none fits an int.
int over(int bytes) {
    // Rounds up, in 64 bits as 2^31 does not fit an int: 3 bytes give 715827883, a row of
    // 2147483649 bytes; 1 byte gives 2147483648, above the int maximum, hence 0.
    const i64 w = ((1LL << 31) + bytes - 1) / bytes;
    return w > 0x7FFFFFFF ? 0 : int(w);
}

using R = StatusCode;
using V = void*;

// Calls labelled "first" combine the long row with a second error and expect that error's status,
// which pins the order of the checks. Each cast must match the function's real prototype, as the
// compiler cannot check a void pointer.
TEST(RowSize, MirrorsTransposesAndBordersRefuseRowsOf2To31Bytes) {
    zt::Image<zot8u> img(4096, 6);
    img.fill(0x3C);
    const auto before = img.pixels();
    V s = img.ptr(), d = img.row(3);
    // Sixteen bytes cover the largest pixel, four channels of 4 bytes.
    const zot8u value[16] = {};
    int rows = 0;
    auto expect = [&](const Form& f, StatusCode want, StatusCode got, const char* what) {
        EXPECT_EQ(want, got) << f.name << ": " << what;
        ++rows;
    };
    const auto all = forms();
    // Without a lower bound an empty list would pass with nothing called.
    ASSERT_GT(all.size(), 150u);
    for (const Form& f : all) {
        void* fp = entry(f.name);
        ASSERT_NE(fp, nullptr) << f.name;
        // wp is the limit for whole pixels, we for single elements: 8u C3 has wp 715827883 and we
        // 0.
        const int P = f.e * f.n, wp = over(P), we = over(f.e);
        if (!wp) continue;  // one-byte pixels: every int width fits
        if (f.stem == "Mirror" && f.in_place) {
            auto call = reinterpret_cast<R (*)(V, int, ImageSize, int)>(fp);
            for (int axis : {0, 1, 2}) expect(f, StatusSizeOverflow, call(d, 64, {wp, 2}, axis), "axis 0-2");
            expect(f, StatusNullPointer, call(nullptr, 64, {wp, 1}, 0), "null first");
            expect(f, StatusBadAxis, call(d, 64, {wp, 1}, 5), "axis first");
        } else if (f.stem == "Mirror") {
            auto call = reinterpret_cast<R (*)(V, int, V, int, ImageSize, int)>(fp);
            for (int axis : {0, 1, 2}) expect(f, StatusSizeOverflow, call(s, 64, d, 64, {wp, 2}, axis), "axis 0-2");
            expect(f, StatusNullPointer, call(s, 64, nullptr, 64, {wp, 1}, 1), "null first");
            expect(f, StatusBadAxis, call(s, 64, d, 64, {wp, 1}, 7), "axis first");
            // The diagonal axes of the one-channel forms: the destination is width x height, the
            // source height x width; either row may be the long one. Steps are whole elements.
            if (f.n == 1 && we) {
                // For one channel we equals wp. {we, 1} makes the destination row long, {1, we}
                // the source row, as the source is height pixels wide.
                for (int axis : {3, 4}) {
                    expect(f, StatusSizeOverflow, call(s, 64, d, 64, {we, 1}, axis), "diagonal, long destination row");
                    expect(f, StatusSizeOverflow, call(s, 64, d, 64, {1, we}, axis), "diagonal, long source row");
                    expect(f, StatusBadStep, call(s, 0, d, 64, {we, 1}, axis), "diagonal, step first");
                }
            }
        } else if (f.stem == "Transpose" && f.in_place) {
            auto call = reinterpret_cast<R (*)(V, int, ImageSize)>(fp);
            expect(f, StatusSizeOverflow, call(d, 64, {wp, wp}), "square");
            // One less in height keeps the row too long but breaks the square, so StatusBadSize
            // shows that the shape is checked before the row length.
            expect(f, StatusBadSize, call(d, 64, {wp, wp - 1}), "not square first");
            expect(f, StatusNullPointer, call(nullptr, 64, {wp, wp}), "null first");
        } else if (f.stem == "Transpose") {
            auto call = reinterpret_cast<R (*)(V, int, V, int, ImageSize)>(fp);
            expect(f, StatusSizeOverflow, call(s, 64, d, 64, {wp, 1}), "long source row");
            expect(f, StatusSizeOverflow, call(s, 64, d, 64, {1, wp}), "long destination row");
            expect(f, StatusNullPointer, call(nullptr, 64, d, 64, {wp, 1}), "null first");
        } else {
            // Border builders: the destination row is the long one (the source row is no longer).
            const bool cst = f.stem == "CopyConstBorder", by_value = cst && f.n == 1;
            // Never called: only its type is used, in the cast below.
            StatusCode (*ir)(V, int, ImageSize, ImageSize, int, int, const void*) = nullptr;
            // One common signature for all the prototypes, so the probes below are written once;
            // an adapter drops the value pointer or passes a scalar 0 where the function takes no
            // pointer.
            std::function<R(V, int, ImageSize, V, int, ImageSize, int, int, const void*)> oop;
            std::function<R(V, int, ImageSize, ImageSize, int, int, const void*)> ip;
            // The fill value is absent, passed by pointer for several channels, or by value for
            // one. 32s also has 4-byte elements, so the name decides between float and int.
            if (f.in_place) {
                if (!cst) ip = [fp](V p, int st, ImageSize a, ImageSize b, int t, int l, const void*) { return reinterpret_cast<R (*)(V, int, ImageSize, ImageSize, int, int)>(fp)(p, st, a, b, t, l); };
                else if (!by_value) ip = reinterpret_cast<decltype(ir)>(fp);
                else if (f.e == 4 && f.name.find("32f") != std::string::npos) ip = [fp](V p, int st, ImageSize a, ImageSize b, int t, int l, const void*) { return reinterpret_cast<R (*)(V, int, ImageSize, ImageSize, int, int, float)>(fp)(p, st, a, b, t, l, 0.0f); };
                else ip = [fp](V p, int st, ImageSize a, ImageSize b, int t, int l, const void*) { return reinterpret_cast<R (*)(V, int, ImageSize, ImageSize, int, int, int)>(fp)(p, st, a, b, t, l, 0); };
            } else {
                if (!cst) oop = [fp](V a, int sa, ImageSize ra, V b, int sb, ImageSize rb, int t, int l, const void*) { return reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int)>(fp)(a, sa, ra, b, sb, rb, t, l); };
                else if (!by_value) oop = reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int, const void*)>(fp);
                else if (f.e == 4 && f.name.find("32f") != std::string::npos) oop = [fp](V a, int sa, ImageSize ra, V b, int sb, ImageSize rb, int t, int l, const void*) { return reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int, float)>(fp)(a, sa, ra, b, sb, rb, t, l, 0.0f); };
                else oop = [fp](V a, int sa, ImageSize ra, V b, int sb, ImageSize rb, int t, int l, const void*) { return reinterpret_cast<R (*)(V, int, ImageSize, V, int, ImageSize, int, int, int)>(fp)(a, sa, ra, b, sb, rb, t, l, 0); };
            }
            // longer is longrow plus one column and one row, so an image at offsets 1, 1 fits
            // exactly and only its length is at issue. wp is at most 2^30 here, so wp + 1 stays an
            // int.
            const ImageSize one{1, 1}, longrow{wp, 1}, longer{wp + 1, 2};
            if (f.in_place) {
                expect(f, StatusSizeOverflow, ip(d, 64, one, longrow, 0, 0, value), "long frame row");
                expect(f, StatusSizeOverflow, ip(d, 64, longrow, longer, 1, 1, value), "long image and frame");
                expect(f, StatusBadStep, ip(d, 0, one, longrow, 0, 0, value), "step first");
                expect(f, StatusBadSize, ip(d, 64, one, longrow, -1, 0, value), "sizes first");
                if (cst && !by_value) expect(f, StatusNullPointer, ip(d, 64, one, longrow, 0, 0, nullptr), "value first");
            } else {
                expect(f, StatusSizeOverflow, oop(s, 64, one, d, 64, longrow, 0, 0, value), "long destination row");
                expect(f, StatusSizeOverflow, oop(s, 64, longrow, d, 64, longer, 1, 1, value), "long source and destination");
                expect(f, StatusNullPointer, oop(s, 64, one, nullptr, 64, longrow, 0, 0, value), "null first");
                expect(f, StatusBadStep, oop(s, 0, one, d, 64, longrow, 0, 0, value), "step first");
                expect(f, StatusBadSize, oop(s, 64, one, d, 64, longrow, 0, -1, value), "sizes first");
                if (cst && !by_value) expect(f, StatusNullPointer, oop(s, 64, one, d, 64, longrow, 0, 0, nullptr), "value first");
            }
        }
        // Compared after every form, so a stray write is pinned to the name that made it.
        ASSERT_EQ(before, img.pixels()) << f.name << " wrote";
        ASSERT_TRUE(img.guards_intact()) << f.name;
    }
    // The name count includes the one-byte forms skipped above; the call count does not.
    std::printf("[ rows     ] %zu names, %d calls\n", all.size(), rows);
}

}  // namespace
