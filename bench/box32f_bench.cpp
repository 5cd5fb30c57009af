// The 32f in-memory box kernels (through the internal test entry) against cv::boxFilter and against
// the bordered box filter with its border in memory, 1920x1080, one thread, both forms. The source
// region lies inside a padded image so that every side reads the same pixels around it; the data
// are integers, on which every side's sums are exact and the means agree bit for bit.
#include <cmath>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "filter/box32f/box32f.h"
#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

constexpr int kW = 1920, kH = 1080, kPad = 40;

struct Data {
    cv::Mat big, src;         // padded source and its region
    cv::Mat oursBig, peerBig;  // in place: working copies of the padded source
    cv::Mat ours, peer;        // the regions written
    std::vector<zot8u> buf;
    int mw, mh;
};

std::shared_ptr<Data> make(int mw, int mh, bool inplace) {
    auto d = std::make_shared<Data>();
    d->big.create(kH + 2 * kPad, kW + 2 * kPad, CV_32FC1);
    cv::randu(d->big, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::Mat fl;
    d->big.convertTo(fl, CV_32S);
    fl.convertTo(d->big, CV_32F);
    const cv::Rect roi(kPad, kPad, kW, kH);
    d->src = d->big(roi);
    if (inplace) {
        d->oursBig = d->big.clone();
        d->peerBig = d->big.clone();
        d->ours = d->oursBig(roi);
        d->peer = d->peerBig(roi);
    } else {
        d->ours.create(kH, kW, CV_32FC1);
        d->peer.create(kH, kW, CV_32FC1);
    }
    d->mw = mw;
    d->mh = mh;
    const std::int64_t a = zot::box32f::buffer_bytes({kW, kH}, {mw, mh});
    int b = 0;
    zotiFilterBoxBorderGetBufferSize({kW, kH}, {mw, mh}, DataType32f, 1, &b);
    d->buf.resize(std::size_t(std::max<std::int64_t>(a, b)) + 64);
    return d;
}

// Integer data: the sums are exact on every side; the means may differ in the last bit where a
// side multiplies in double precision.
bool agree(const Data& d) { return cv::norm(d.ours, d.peer, cv::NORM_INF) <= 1e-4; }

void ours(Data& d, bool inplace) {
    const zot32f* s = reinterpret_cast<const zot32f*>((inplace ? d.ours : d.src).data);
    zot::box32f::filter_in_memory(s, int((inplace ? d.ours : d.src).step),
                                  reinterpret_cast<zot32f*>(d.ours.data), int(d.ours.step),
                                  {kW, kH}, {d.mw, d.mh}, d.buf.data());
}

void add(int mw, int mh, bool inplace) {
    const std::string variant = std::string("1920x1080/") + std::to_string(mw) + "x" +
                                std::to_string(mh) + (inplace ? "/inplace" : "");
    const std::int64_t bytes = std::int64_t(2) * kW * kH * 4;
    // Peer 1: cv::boxFilter, normalized, anchor at the centre rounded down (its default differs
    // for even masks), reading the padding around the region.
    {
        auto d = make(mw, mh, inplace);
        zotbench::pair(
            "Box32fInMemory_vs_boxFilter", variant, bytes, [d, inplace] { ours(*d, inplace); },
            [d, inplace] {
                cv::boxFilter(inplace ? d->peer : d->src, d->peer, CV_32F, cv::Size(d->mw, d->mh),
                              cv::Point((d->mw - 1) / 2, (d->mh - 1) / 2), true, cv::BORDER_REPLICATE);
            },
            [d] { return agree(*d); }, inplace ? zotbench::OneDest{} : zotbench::one_dest(d));
    }
    // Peer 2: the bordered box filter with its border in memory.
    {
        auto d = make(mw, mh, inplace);
        zotbench::pair(
            "Box32fInMemory_vs_FilterBoxBorder", variant, bytes, [d, inplace] { ours(*d, inplace); },
            [d, inplace] {
                const cv::Mat& s = inplace ? d->peer : d->src;
                zotiFilterBoxBorder_32f_C1R(reinterpret_cast<const zot32f*>(s.data), int(s.step),
                                            reinterpret_cast<zot32f*>(d->peer.data), int(d->peer.step),
                                            {kW, kH}, {d->mw, d->mh}, BorderType(0xF0), nullptr,
                                            d->buf.data());
            },
            [d] { return agree(*d); }, inplace ? zotbench::OneDest{} : zotbench::one_dest(d));
    }
}

}  // namespace

ZOT_BENCH_REGISTER(register_box32f) {
    cv::setNumThreads(1);
    for (bool inplace : {false, true})
        for (int m : {3, 5, 9, 15, 16, 31}) add(m, m, inplace);
}
