// The argument checks of every Mirror, Transpose and SwapChannels entry, form by form: one table
// of bad arguments per family, run on each exported name, with rows holding two faults to show
// which check comes first. No failing call may write a byte.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "zotip.h"

namespace {

// A buffer for every row of a table; failing calls must leave it as it was.
struct Arena {
    // Parentheses pick the count-and-value constructor, giving 16384 bytes of 0x5A; braces would
    // be read as a list of two elements.
    std::vector<unsigned char> buf = std::vector<unsigned char>(16384, 0x5A);
    unsigned char* s() { return buf.data(); }
    // The halves are 8192 bytes apart. The largest 4x4 region, with 16-byte pixels and a step of
    // 256, spans 3 * 256 + 64 = 832 bytes, so regions starting at s() and d() do not meet. Rows
    // that need an overlap build it from s() alone.
    unsigned char* d() { return buf.data() + 8192; }
    bool intact() const {
        // The scan covers the whole buffer, so the source half and the gaps between rows count as
        // well as the destination region.
        for (unsigned char v : buf)
            if (v != 0x5A) return false;
        return true;
    }
};

// --- Mirror ---------------------------------------------------------------------------------------

using MirrorOop = std::function<StatusCode(const void*, int, void*, int, ImageSize, int)>;
using MirrorIp = std::function<StatusCode(void*, int, ImageSize, int)>;

// Entries of different element types differ in signature, so each form hides its type behind void
// pointers. That lets a single vector and a single loop run them against the same rows.
struct MirrorForm {
    std::string name;
    // Used only to choose the expected column, because the step rule of the diagonal axes depends
    // on the element size.
    int e;     // element bytes
    bool c1;   // one-channel layout (axes 3 and 4 reach the transposes)
    MirrorOop oop;
    MirrorIp ip;
};

// T is named by the caller, and the lambdas cast back to it. They capture the function pointers by
// value, so a form stays usable after this function returns.
template <class T>
MirrorForm mirror_form(const char* name, int ch, StatusCode (*oop)(const T*, int, T*, int, ImageSize, MirrorAxis),
                       StatusCode (*ip)(T*, int, ImageSize, MirrorAxis)) {
    return MirrorForm{name,
                      int(sizeof(T)),
                      ch == 1,
                      [oop](const void* s, int ss, void* d, int ds, ImageSize r, int a) {
                          // The axis travels as a plain int, which lets the tables pass values
                          // outside the valid axes, such as 9 or -1.
                          return oop(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, a);
                      },
                      [ip](void* p, int st, ImageSize r, int a) { return ip(static_cast<T*>(p), st, r, a); }};
}

// Expands to four comma-separated initializers for a braced list. With t = 8u the first is named
// "8u_C1" and holds zotiMirror_8u_C1R and zotiMirror_8u_C1IR; the tests append R or IR to the name
// in their messages. AC4 passes 4 channels, so it takes the same expected column as C3 and C4.
#define MIRROR_TYPE(t)                                                                       \
    mirror_form<zot##t>(#t "_C1", 1, zotiMirror_##t##_C1R, zotiMirror_##t##_C1IR),             \
        mirror_form<zot##t>(#t "_C3", 3, zotiMirror_##t##_C3R, zotiMirror_##t##_C3IR),         \
        mirror_form<zot##t>(#t "_C4", 4, zotiMirror_##t##_C4R, zotiMirror_##t##_C4IR),         \
        mirror_form<zot##t>(#t "_AC4", 4, zotiMirror_##t##_AC4R, zotiMirror_##t##_AC4IR)

std::vector<MirrorForm> mirror_forms() {
    return {MIRROR_TYPE(8u), MIRROR_TYPE(16u), MIRROR_TYPE(16s), MIRROR_TYPE(32s), MIRROR_TYPE(32f)};
}

// Rows with two faults fix the order of the checks by which status wins. Size {4, -1} with axis 7
// wants Z, so size comes before axis. Axis 8 with the destination one row into the source wants A,
// so axis comes before overlap. Swapping two checks in an entry changes the status of such a row.
TEST(MirrorContract, EveryFormChecksInOrder) {
    constexpr StatusCode N = StatusNullPointer, Z = StatusBadSize, A = StatusBadAxis, S = StatusBadStep,
                         M = StatusUnsupportedMode, X = StatusBadArgument;
    // Pointers: 0 the source buffer, 1 the destination buffer, 2 null, 3 the source plus `shift`.
    struct Row {
        const char* what;
        // The pointers are stored as selectors because the arena is created afresh for each run,
        // after the table is built; shift matters only for selector 3.
        int sp, dp, shift;
        int ss, ds;
        ImageSize roi;
        int axis;
        // Results: one-channel 8u, 16u-like and 32s-like forms for the diagonal rows, and every
        // other layout.
        StatusCode c1_8u, c1_16u, c1_32s, other;
    } rows[] = {
        {"null src", 2, 1, 0, 256, 256, {4, 4}, 1, N, N, N, N},
        {"null dst", 0, 2, 0, 256, 256, {4, 4}, 0, N, N, N, N},
        {"null before size", 2, 1, 0, 256, 256, {0, 4}, 2, N, N, N, N},
        {"null before axis", 0, 2, 0, 256, 256, {4, 4}, 9, N, N, N, N},
        {"width 0", 0, 1, 0, 256, 256, {0, 4}, 1, Z, Z, Z, Z},
        {"height -1 before axis", 0, 1, 0, 256, 256, {4, -1}, 7, Z, Z, Z, Z},
        {"axis 5", 0, 1, 0, 256, 256, {4, 4}, 5, A, A, A, A},
        {"axis -1", 0, 1, 0, 256, 256, {4, 4}, -1, A, A, A, A},
        {"axes 0-2: overlap after the axis", 0, 3, 256, 256, 256, {4, 4}, 0, X, X, X, X},
        {"axes 0-2: overlap, bad axis", 0, 3, 256, 256, 256, {4, 4}, 8, A, A, A, A},
        // Axes 3 and 4: pointers, steps, size, overlap on one channel; elsewhere the axis is bad.
        {"axis 4 null src, size 0", 2, 1, 0, 0, 256, {0, 0}, 4, N, N, N, N},
        {"axis 3 step 0 before size", 0, 1, 0, 0, 256, {0, 0}, 3, S, S, S, Z},
        {"axis 4 negative step", 0, 1, 0, 256, -256, {4, 4}, 4, S, S, S, A},
        {"axis 3 size", 0, 1, 0, 256, 256, {4, 0}, 3, Z, Z, Z, Z},
        {"axis 3 odd step, overlap", 0, 3, 2, 255, 256, {4, 4}, 3, M, S, S, A},
        {"axis 4 step 258, overlap", 0, 3, 2, 258, 256, {4, 4}, 4, M, M, S, A},
        // One pointer and one step: the diagonal axes test the overlap, the others go in place.
        {"axis 3 same region", 0, 0, 0, 256, 256, {4, 4}, 3, M, M, M, A},
        {"same region, size 0", 0, 0, 0, 256, 256, {0, 4}, 1, Z, Z, Z, Z},
        {"same region, axis 9", 0, 0, 0, 256, 256, {4, 4}, 9, A, A, A, A},
        {"both null, axis 9", 2, 2, 0, 256, 256, {4, 4}, 9, N, N, N, N},
    };
    for (const MirrorForm& f : mirror_forms())
        for (const Row& r : rows) {
            // A fresh arena for each run keeps a stray write in one row from failing the rows
            // after it.
            Arena a;
            auto ptr = [&](int which) -> unsigned char* {
                return which == 0 ? a.s() : which == 1 ? a.d() : which == 2 ? nullptr : a.s() + r.shift;
            };
            // On one channel the step must be a multiple of the element size before overlap is
            // considered. Step 255 passes for 1-byte elements, which then report the overlap (M),
            // but leaves 1 over 2 and 3 over 4, hence S. Step 258 divides by 2 but leaves 2 over
            // 4, so only the 4-byte forms, 32s and 32f, want S. The other layouts ignore e.
            const StatusCode want = !f.c1 ? r.other : f.e == 1 ? r.c1_8u : f.e == 2 ? r.c1_16u : r.c1_32s;
            EXPECT_EQ(want, f.oop(ptr(r.sp), r.ss, ptr(r.dp), r.ds, r.roi, r.axis)) << f.name << "R: " << r.what;
            EXPECT_TRUE(a.intact()) << f.name << "R: " << r.what << " wrote";
        }
}

// There is a single expected column here, unlike the two-buffer table: axes 3 and 4 are refused in
// place even on one channel, where the two-buffer forms pass them to the transposes.
TEST(MirrorContract, InPlaceFormsAcceptAxesZeroToTwoOnly) {
    const struct {
        const char* what;
        bool null;
        ImageSize roi;
        int axis;
        StatusCode want;
    } rows[] = {
        {"null before size and axis", true, {0, 0}, 9, StatusNullPointer},
        {"size before axis", false, {4, 0}, 9, StatusBadSize},
        {"axis 3", false, {4, 4}, 3, StatusBadAxis},
        {"axis 4", false, {4, 4}, 4, StatusBadAxis},
        {"axis -1", false, {4, 4}, -1, StatusBadAxis},
    };
    for (const MirrorForm& f : mirror_forms())
        for (const auto& r : rows) {
            Arena a;
            // The step stays at 256, a multiple of every element size used, so the status can come
            // only from the pointer, the size or the axis.
            EXPECT_EQ(r.want, f.ip(r.null ? nullptr : a.d(), 256, r.roi, r.axis)) << f.name << "IR: " << r.what;
            EXPECT_TRUE(a.intact()) << f.name << "IR: " << r.what << " wrote";
        }
}

// --- Transpose ------------------------------------------------------------------------------------

struct TransposeForm {
    std::string name;
    std::function<StatusCode(const void*, int, void*, int, ImageSize)> oop;
    std::function<StatusCode(void*, int, ImageSize)> ip;
};

// Same erasure as for the mirrors, without an axis; the casts in the lambdas must name the T that
// the entry was declared with.
template <class T>
TransposeForm transpose_form(const char* name, StatusCode (*oop)(const T*, int, T*, int, ImageSize),
                             StatusCode (*ip)(T*, int, ImageSize)) {
    return TransposeForm{name,
                         [oop](const void* s, int ss, void* d, int ds, ImageSize r) {
                             return oop(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r);
                         },
                         [ip](void* p, int st, ImageSize r) { return ip(static_cast<T*>(p), st, r); }};
}

// Three layouts for each type, with no AC4 line, so the five types give fifteen forms.
#define TRANSPOSE_TYPE(t)                                                                      \
    transpose_form<zot##t>(#t "_C1", zotiTranspose_##t##_C1R, zotiTranspose_##t##_C1IR),         \
        transpose_form<zot##t>(#t "_C3", zotiTranspose_##t##_C3R, zotiTranspose_##t##_C3IR),     \
        transpose_form<zot##t>(#t "_C4", zotiTranspose_##t##_C4R, zotiTranspose_##t##_C4IR)

// The order fixed here is null pointers, then differing steps on one shared pointer, then size.
// Two null pointers with steps 256 and 128 want N although the pointers are equal, so the null
// test must precede the same-pointer test. One pointer with steps 256 and 512 and width 0 wants S,
// so that step test precedes the size test.
TEST(TransposeContract, EveryFormChecksInOrder) {
    const std::vector<TransposeForm> forms = {TRANSPOSE_TYPE(8u), TRANSPOSE_TYPE(16u), TRANSPOSE_TYPE(16s),
                                              TRANSPOSE_TYPE(32s), TRANSPOSE_TYPE(32f)};
    constexpr StatusCode N = StatusNullPointer, Z = StatusBadSize, S = StatusBadStep;
    // Pointers: 0 the source buffer, 1 the destination buffer, 2 null.
    const struct {
        const char* what;
        int sp, dp, ss, ds;
        ImageSize roi;
        // One status serves every type and layout, since no row depends on the element size.
        StatusCode want;
    } rows[] = {
        {"null src", 2, 1, 256, 256, {4, 4}, N},
        {"null dst", 0, 2, 256, 256, {4, 4}, N},
        {"both null, other steps", 2, 2, 256, 128, {4, 4}, N},
        {"null before size", 2, 1, 256, 256, {0, 0}, N},
        {"width 0", 0, 1, 256, 256, {0, 4}, Z},
        {"height -3", 0, 1, 256, 256, {4, -3}, Z},
        {"one region, not square", 0, 0, 256, 256, {4, 5}, Z},
        {"one region, width 0", 0, 0, 256, 256, {0, 0}, Z},
        {"one pointer, other step", 0, 0, 256, 512, {4, 4}, S},
        {"one pointer, other step, size 0", 0, 0, 256, 512, {0, 4}, S},
    };
    for (const TransposeForm& f : forms) {
        for (const auto& r : rows) {
            Arena a;
            // Any selector other than 0 and 1 gives null; this table has no shifted pointer.
            auto ptr = [&](int which) -> unsigned char* { return which == 0 ? a.s() : which == 1 ? a.d() : nullptr; };
            EXPECT_EQ(r.want, f.oop(ptr(r.sp), r.ss, ptr(r.dp), r.ds, r.roi)) << f.name << "R: " << r.what;
            EXPECT_TRUE(a.intact()) << f.name << "R: " << r.what << " wrote";
        }
        // The four in-place calls can share one arena because each is expected to fail, so a
        // single check after the last covers them.
        Arena a;
        // The size is bad as well, both empty and not square, so N shows that the pointer is
        // tested first.
        EXPECT_EQ(N, f.ip(nullptr, 256, {0, 3})) << f.name;
        EXPECT_EQ(Z, f.ip(a.d(), 256, {4, 3})) << f.name;
        // Zero by zero is square, as is -4 by -4 below, so a test of width against height alone
        // would let both through; the sign must be tested too.
        EXPECT_EQ(Z, f.ip(a.d(), 256, {0, 0})) << f.name;
        EXPECT_EQ(Z, f.ip(a.d(), 256, {-4, -4})) << f.name;
        EXPECT_TRUE(a.intact()) << f.name << "IR wrote";
    }
}

// --- SwapChannels ---------------------------------------------------------------------------------

enum Seq { A, B, C, D };

// The forms do not share one order of checks, so each carries the letter of its sequence, which
// indexes the four expected results of a row.
struct SwapForm {
    std::string name;
    // As the table has it, A tests the image and order pointers, size, steps, entries. B and C
    // test the image pointers, steps, size, and only then the order pointer and entries. D tests
    // all pointers first, like A, but steps before size.
    Seq seq;
    bool in_place;
    // This can be less than the channel count: the AC4 forms take three entries.
    int n;      // order entries
    int bound;  // largest accepted entry; 0 for the three-to-four forms (only negatives fail)
    std::function<StatusCode(const void*, int, void*, int, ImageSize, const int*)> call;
};

template <class T>
SwapForm swap_form(const char* name, Seq seq, int n, int bound,
                   StatusCode (*f)(const T*, int, T*, int, ImageSize, const int*)) {
    return SwapForm{name, seq, false, n, bound, [f](const void* s, int ss, void* d, int ds, ImageSize r, const int* o) {
                        return f(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, o);
                    }};
}
// The three-to-four entries take one more argument, a value of the element type, fixed here at 1.
// The bound of 0 is a marker that OrderBounds reads as no upper limit, not a limit of 0.
template <class T>
SwapForm swap_fill_form(const char* name, StatusCode (*f)(const T*, int, T*, int, ImageSize, const int*, T)) {
    return SwapForm{name, A, false, 4, 0, [f](const void* s, int ss, void* d, int ds, ImageSize r, const int* o) {
                        return f(static_cast<const T*>(s), ss, static_cast<T*>(d), ds, r, o, T(1));
                    }};
}
// The in-place entries fit the common signature by taking their image from the source argument and
// dropping the destination pointer and step. The const_cast means callers must pass writable
// memory as the source.
SwapForm swap_ip_form(const char* name, Seq seq, int n, StatusCode (*f)(zot8u*, int, ImageSize, const int*)) {
    // The largest accepted entry is n - 1, as source and result have the same channels: 2 for
    // C3IR, 3 for C4IR.
    return SwapForm{name, seq, true, n, n - 1, [f](const void* s, int ss, void*, int, ImageSize r, const int* o) {
                        return f(static_cast<zot8u*>(const_cast<void*>(s)), ss, r, o);
                    }};
}

// The sequence letters are arguments because they vary by type: 8u C3R follows A where the other
// types follow B. The C4C3R and C3C4R forms follow A for every type. C4C3R has three entries but a
// bound of 3, since it picks from four source channels.
#define SWAP_TYPE(t, s3, s4, sa)                                                                  \
    swap_form<zot##t>(#t "_C3R", s3, 3, 2, zotiSwapChannels_##t##_C3R),                             \
        swap_form<zot##t>(#t "_C4R", s4, 4, 3, zotiSwapChannels_##t##_C4R),                         \
        swap_form<zot##t>(#t "_AC4R", sa, 3, 2, zotiSwapChannels_##t##_AC4R),                       \
        swap_form<zot##t>(#t "_C4C3R", A, 3, 3, zotiSwapChannels_##t##_C4C3R),                      \
        swap_fill_form<zot##t>(#t "_C3C4R", zotiSwapChannels_##t##_C3C4R)

// Sequences C and D each belong to one in-place form, so only that form exercises their column of
// the table.
std::vector<SwapForm> swap_forms() {
    return {SWAP_TYPE(8u, A, B, B),   SWAP_TYPE(16u, B, B, B), SWAP_TYPE(16s, B, B, B),
            SWAP_TYPE(32s, B, B, B),  SWAP_TYPE(32f, B, B, B), swap_ip_form("8u_C3IR", C, 3, zotiSwapChannels_8u_C3IR),
            swap_ip_form("8u_C4IR", D, 4, zotiSwapChannels_8u_C4IR)};
}

TEST(SwapChannelsContract, EveryEntryFollowsItsSequence) {
    constexpr StatusCode N = StatusNullPointer, Z = StatusBadSize, S = StatusBadStep, O = StatusBadChannelOrder;
    // Zero is within the bound of every form, so the good order adds no fault of its own. The -1
    // sits at index 2, the last entry that three-entry and four-entry forms both read.
    const int good[4] = {0, 0, 0, 0}, negative[4] = {0, 0, -1, 0};
    // Order 0 valid, 1 negative entry, 2 null. Results for sequences A, B, C, D.
    const struct {
        const char* what;
        bool src_null, dst_null;
        int order;
        int ss, ds;
        ImageSize roi;
        StatusCode want[4];
        // Marks rows whose fault lies in the destination, which the in-place forms do not receive.
        bool oop_only;
    } rows[] = {
        {"image null", true, false, 0, 64, 64, {2, 2}, {N, N, N, N}, false},
        {"dst null", false, true, 0, 64, 64, {2, 2}, {N, N, N, N}, true},
        {"image and order null, step 0, size 0", true, false, 2, 0, 0, {0, 0}, {N, N, N, N}, false},
        {"order null, size 0", false, false, 2, 64, 64, {0, 2}, {N, Z, Z, N}, false},
        {"order null, step 0", false, false, 2, 0, 64, {2, 2}, {N, S, S, N}, false},
        {"step 0, size 0", false, false, 0, 0, 64, {2, -1}, {Z, S, S, S}, false},
        {"dst step 0, size 0", false, false, 0, 64, 0, {0, 2}, {Z, S, S, S}, true},
        {"order null", false, false, 2, 64, 64, {2, 2}, {N, N, N, N}, false},
        {"negative entry, size 0", false, false, 1, 64, 64, {0, 2}, {Z, Z, Z, Z}, false},
        {"negative entry, step 0", false, false, 1, 0, 64, {2, 2}, {S, S, S, S}, false},
        {"negative entry", false, false, 1, 64, 64, {2, 2}, {O, O, O, O}, false},
        {"negative entry, negative steps", false, false, 1, -64, -64, {2, 2}, {O, O, O, O}, false},
    };
    for (const SwapForm& f : swap_forms())
        for (const auto& r : rows) {
            // Without this skip an in-place form would meet a different case: "dst step 0, size 0"
            // would reach it with a good step and only the size at fault. The C and D results of
            // such rows are therefore unused.
            if (r.oop_only && f.in_place) continue;
            Arena a;
            const int* o = r.order == 0 ? good : r.order == 1 ? negative : nullptr;
            // The offset of 1024 leaves room in front of the image, so in the row with steps of
            // -64 the second line still lies inside the arena.
            unsigned char* s = r.src_null ? nullptr : a.s() + 1024;
            unsigned char* d = r.dst_null ? nullptr : a.d() + 1024;
            EXPECT_EQ(r.want[f.seq], f.call(s, r.ss, d, r.ds, r.roi, o)) << f.name << ": " << r.what;
            EXPECT_TRUE(a.intact()) << f.name << ": " << r.what << " wrote";
        }
}

// The bound of the order entries: the largest source channel passes, one more fails (compared
// unsigned, so a huge value fails too); the three-to-four forms accept every value from 0 up.
TEST(SwapChannelsContract, OrderBounds) {
    // Every position takes its turn with the odd value while the others stay 0, so an entry that
    // tests only its first index would fail here. For 8u_C3R the values are 2, 3, 2147483647 and
    // -2147483648, and only the 2 passes.
    for (const SwapForm& f : swap_forms())
        for (int pos = 0; pos < f.n; ++pos)
            for (int v : {f.bound, f.bound + 1, 0x7FFFFFFF, int(0x80000000u)}) {
                // Accepted orders really run here, so the buffers are made anew each time. Two
                // rows at step 64 with pixels of at most 16 bytes end at byte 64 + 32 = 96 of 256.
                std::vector<unsigned char> src(256, 1), dst(256, 2);
                int o[4] = {0, 0, 0, 0};
                o[pos] = v;
                // A bound of 0 selects the rule without an upper limit, so the three-to-four forms
                // pass 0, 1 and 0x7FFFFFFF and fail only the negative value.
                const bool ok = f.bound == 0 ? v >= 0 : (v >= 0 && v <= f.bound);
                void* d = f.in_place ? src.data() : dst.data();
                EXPECT_EQ(ok ? StatusOk : StatusBadChannelOrder, f.call(src.data(), 64, d, 64, {2, 2}, o))
                    << f.name << " entry " << pos << " = " << v;
            }
}

// The public header says beside each family whose size roiSize is: a caller who passes the
// source's size to a mirror about axis 3 or 4 of a non-square region reads past the source. The
// comment that stands right before a family's first declaration must name it.
TEST(OrientationHeader, EachFamilySaysWhichSizeRoiSizeIs) {
    // ZOT_SOURCE_DIR must be defined by the build as a string; the test reads the header from the
    // source tree at run time.
    const std::string path = std::string(ZOT_SOURCE_DIR) + "/include/zotip/orientation.h";
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << path;
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    // The comment before the first declaration of the stem, with line breaks made spaces.
    auto comment_before = [&](const std::string& stem) {
        // The underscore after the stem keeps it from matching a longer family name that merely
        // begins the same way.
        const std::size_t decl = text.find("StatusCode " + stem + "_");
        if (decl == std::string::npos) return std::string();
        const std::size_t end = text.rfind("*/", decl), begin = text.rfind("/*", decl);
        // An opening mark later than the last closing mark means the declaration itself lies
        // inside a comment. An empty result stands for every failure, and the caller's ASSERT
        // reports it.
        if (end == std::string::npos || begin == std::string::npos || end < begin) return std::string();
        // The nearest comment may belong to an earlier family. If zotiTranspose had none, the
        // search would land on the one above zotiMirror, but the first StatusCode after that
        // comment would be a zotiMirror declaration, so the positions differ and the comment is
        // rejected.
        if (text.find("StatusCode", end) != text.find("StatusCode " + stem + "_", end)) return std::string();
        std::string c = text.substr(begin, end - begin);
        for (char& ch : c)
            if (ch == '\n') ch = ' ';
        // Runs of spaces shrink to one, so a phrase broken over an indented line still matches:
        // "source's", a line break, three spaces and "size" become "source's size". An asterisk
        // that opens a continuation line is kept and would split a phrase.
        std::string squeezed;
        for (char ch : c)
            if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
        return squeezed;
    };
    struct Row {
        const char* stem;
        // Each phrase must occur exactly as spelled, in any order, so rewording the header comment
        // may call for a change here.
        std::vector<const char*> says;
    } rows[] = {
        {"zotiMirror", {"roiSize", "axes 3 and 4", "destination's size"}},
        {"zotiTranspose", {"roiSize is the source's size"}},
        {"zotiSwapChannels", {"roiSize", "both regions"}},
        {"zotiDup", {"roiSize", "both regions"}},
    };
    for (const Row& r : rows) {
        const std::string c = comment_before(r.stem);
        // A missing comment ends the test at that family, while a missing phrase below is reported
        // and the loop goes on.
        ASSERT_FALSE(c.empty()) << r.stem << " has no comment before its first declaration";
        for (const char* w : r.says) EXPECT_NE(c.find(w), std::string::npos) << r.stem << ": \"" << w << "\" in " << c;
    }
}

}  // namespace
