// A C++ program built against an installed zotIP: the version record and a 3x3 box filter with a
// replicated border. Prints what fails; exits 0 when all holds.
#include <zotip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#ifndef ZOT_EXPECT_VERSION
#error "build with -DZOT_EXPECT_VERSION=\"major.minor.update\" of the installed package"
#endif

namespace {

// Raised by check and read at the end of main, so one failed check does not stop the later ones,
// and a count above 0 becomes exit code 1.
int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "consumer_cpp: FAIL: %s\n", what);
        ++failures;
    }
}

}  // namespace

int main() {
    const LibraryVersion* v = zotiGetLibVersion();
    if (v == nullptr) {
        std::fprintf(stderr, "consumer_cpp: FAIL: no version record\n");
        return 1;
    }
    const std::string got = std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
                            std::to_string(v->update);
    if (got != ZOT_EXPECT_VERSION)
        std::fprintf(stderr, "consumer_cpp: library %s, package %s\n", got.c_str(),
                     ZOT_EXPECT_VERSION);
    check(got == ZOT_EXPECT_VERSION, "version record matches the package version");

    // A pattern whose 3x3 means are not its values, so a copy or a wrong window shows.
    const int w = 9, h = 6, step = 16;
    const ImageSize roi{w, h}, mask{3, 3};
    // The fill value marks the destination: bytes 9 to 15 of each 16-byte row must still hold 0xA5
    // after the filter.
    std::vector<zot8u> src(step * h), dst(step * h, 0xA5);
    // Reads the source with coordinates clamped to the region, which is the replicated border the
    // filter is asked for: at(-1, 2) gives the pixel at (0, 2).
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return static_cast<double>(src[y * step + x]);
    };
    // The padding columns of src stay 0, so a filter that read them in place of the replicated
    // edge would miss the means at the right side.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src[y * step + x] = static_cast<zot8u>((x * x * 29 + y * 71) % 256);

    int bufferSize = -1;
    check(zotiFilterBoxBorderGetBufferSize(roi, mask, DataType8u, 1, &bufferSize) == StatusOk &&
              bufferSize >= 0,
          "buffer size query succeeds");
    // A size of 0 passes the check above, and data() of an empty vector may be null, so at least
    // one byte is kept.
    std::vector<zot8u> buffer(std::max(bufferSize, 1));
    check(zotiFilterBoxBorder_8u_C1R(src.data(), step, dst.data(), step, roi, mask,
                                     BorderReplicate, nullptr, buffer.data()) == StatusOk,
          "box filter succeeds");

    bool nearest = true, untouched = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < step; ++x) {
            const int out = dst[y * step + x];
            if (x >= w) {
                untouched = untouched && out == 0xA5;
                continue;
            }
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) sum += at(x + dx, y + dy);
            // Nine integers over 9 never end in exactly one half, so one integer alone passes: a
            // sum of 40 has mean 4.444, which accepts 4 and rejects 5.
            if (std::fabs(out - sum / 9.0) > 0.5) {
                std::fprintf(stderr, "consumer_cpp: (%d,%d) is %d, mean %.3f\n", x, y, out, sum / 9.0);
                nearest = false;
            }
        }
    check(nearest, "every pixel is its 3x3 mean to the nearest integer");
    check(untouched, "nothing written past the region");

    if (failures == 0) std::printf("consumer_cpp: %s, box means to the nearest integer\n", v->version);
    return failures == 0 ? 0 : 1;
}
