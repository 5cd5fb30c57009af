// Histograms against cv::calcHist (256 even bins of 8u, one channel) and look-up tables against
// cv::LUT (8u, one and three channels, every channel through the same table), 1920x1080 and
// cache-resident 256x256.
#include <cstdint>
#include <cstring>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kFullHd, zotbench::kSmall};

// One histogram pair's state, held by shared_ptr because the lambdas run after registration has
// returned. The spec and work buffer are raw bytes whose sizes the library reports at run time.
struct HistData {
    cv::Mat a, peer;
    std::vector<unsigned char> spec, buf;
    int ours[256] = {};
};

// State of one look-up pair; `table` holds the 256 output values that the peer reads, while our
// side works from `spec`.
struct LutData {
    cv::Mat a, ours, peer, table;
    std::vector<unsigned char> spec;
};

ZOT_BENCH_REGISTER(register_hist) {
    cv::setNumThreads(1);
    for (const Size2& s : kSizes) {
        auto d = std::make_shared<HistData>();
        d->a.create(s.h, s.w, CV_8UC1);
        // The upper bound of cv::randu is exclusive, so 256 lets the value 255 occur.
        cv::randu(d->a, cv::Scalar::all(0), cv::Scalar::all(256));
        const float lo[1] = {0}, up[1] = {256};
        // 257 levels bound 256 bins; from 0 to 256 each bin is one value wide, so bin b counts the
        // pixels equal to b.
        int n[1] = {257}, ss = 0, bs = 0;
        zotiHistogramGetBufferSize(DataType8u, {s.w, s.h}, n, 1, 1, &ss, &bs);
        d->spec.resize(std::size_t(ss));
        d->buf.resize(std::size_t(bs));
        // Points into the vector's storage: the lambda also captures d to keep the bytes alive,
        // and the vector must not be resized from here on.
        auto* spec = reinterpret_cast<HistogramSpec*>(d->spec.data());
        zotiHistogramUniformInit(DataType8u, lo, up, n, 1, spec);
        // No shared destination is passed, because our counts are int and the peer's are float.
        zotbench::pair("Histogram_8u_C1R", s.name, std::int64_t(d->a.total()),
                       [d, spec] {
                           zotiHistogram_8u_C1R(d->a.ptr(), int(d->a.step), {d->a.cols, d->a.rows}, d->ours, spec,
                                                d->buf.data());
                       },
                       [d] {
                           const int ch[1] = {0}, bins[1] = {256};
                           const float range[2] = {0, 256};
                           const float* ranges[1] = {range};
                           // The final false turns accumulation off; otherwise the counts would
                           // grow with every timed call and no longer match ours.
                           cv::calcHist(&d->a, 1, ch, cv::Mat(), d->peer, 1, bins, ranges, true, false);
                       },
                       [d] {
                           // The float comparison is exact: the largest possible count, 1920 *
                           // 1080 = 2,073,600, is below 2^24, up to which float holds every
                           // integer.
                           for (int b = 0; b < 256; ++b)
                               if (float(d->ours[b]) != d->peer.at<float>(b)) return false;
                           return true;
                       });
        for (int ch : {1, 3}) {
            auto l = std::make_shared<LutData>();
            l->a.create(s.h, s.w, CV_8UC(ch));
            cv::randu(l->a, cv::Scalar::all(0), cv::Scalar::all(256));
            l->ours.create(s.h, s.w, CV_8UC(ch));
            // A table with a bend: the identity below 30, a line to 200 at 160, a line to 255 at 256.
            std::vector<int> lv = {30, 160, 256}, v = {0, 200, 255};
            // All channels point to the same levels and values. On the middle line, input 95 lies
            // halfway from 30 to 160 and maps to 100.
            const int* pv[3] = {v.data(), v.data(), v.data()};
            const int* pl[3] = {lv.data(), lv.data(), lv.data()};
            int n3[3] = {3, 3, 3}, size = 0;
            zotiLUT_GetSize(InterpLinear, DataType8u, ch, {s.w, s.h}, n3, &size);
            l->spec.resize(std::size_t(size));
            auto* spec = reinterpret_cast<LutSpec*>(l->spec.data());
            zotiLUT_Init_8u(InterpLinear, ch, {s.w, s.h}, pv, pl, n3, spec);
            // The peer's table: the ours applied to every value.
            cv::Mat ramp(1, 256, CV_8UC1);
            // The ramp holds each 8-bit value at its own index, so mapping it once yields a table
            // where entry i is our result for i.
            for (int i = 0; i < 256; ++i) ramp.at<unsigned char>(i) = static_cast<unsigned char>(i);
            // cv::LUT applies a one-channel table to every channel of its source, so one row of
            // 256 serves both channel counts.
            l->table.create(1, 256, CV_8UC1);
            zotiLUT_8u_C1R(ramp.ptr(), 256, l->table.ptr(), 256, {256, 1},
                           reinterpret_cast<LutSpec*>(l->spec.data()));
            // With three channels, the table is written again through a spec initialised for one
            // channel and a 1x1 size, since the ramp has one channel.
            if (ch == 3) {
                std::vector<unsigned char> one(l->spec.size());
                int s1 = 0;
                zotiLUT_GetSize(InterpLinear, DataType8u, 1, {1, 1}, n3, &s1);
                one.resize(std::size_t(s1));
                zotiLUT_Init_8u(InterpLinear, 1, {1, 1}, pv, pl, n3, reinterpret_cast<LutSpec*>(one.data()));
                zotiLUT_8u_C1R(ramp.ptr(), 256, l->table.ptr(), 256, {256, 1}, reinterpret_cast<LutSpec*>(one.data()));
            }
            const std::string name = ch == 1 ? "LUT_8u_C1R" : "LUT_8u_C3R";
            // Counts source bytes only; elemSize covers all channels, so the three-channel pair
            // reports three times the bytes of the one-channel pair.
            zotbench::pair(name, s.name, std::int64_t(l->a.total() * l->a.elemSize()),
                           [l, spec, ch] {
                               const ImageSize r{l->a.cols, l->a.rows};
                               if (ch == 1) zotiLUT_8u_C1R(l->a.ptr(), int(l->a.step), l->ours.ptr(), int(l->ours.step), r, spec);
                               else zotiLUT_8u_C3R(l->a.ptr(), int(l->a.step), l->ours.ptr(), int(l->ours.step), r, spec);
                           },
                           [l] { cv::LUT(l->a, l->table, l->peer); },
                           [l] { return cv::norm(l->ours, l->peer, cv::NORM_INF) == 0; }, zotbench::one_dest(l));
        }
    }
}

}  // namespace
