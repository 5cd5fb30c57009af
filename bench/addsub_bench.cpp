// Sums and differences of two images against cv::add and cv::subtract (scale factor 0), the halved
// sum against cv::addWeighted with weights 0.5 (scale factor 1, both round ties to even), the
// doubled sum and difference against cv::addWeighted with weights 2 and 2 or -2 (scale factor
// -1, every result an integer the peer saturates as we do), on 1920x1080 and a cache-resident
// 256x256; and the cache-resident 8u sum against memcpy of one source into the destination, the
// copy bandwidth it is measured by (the sum moves 3 bytes per element, the copy 2).
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kFullHd, zotbench::kSmall};

struct Data {
    cv::Mat a, b, ours, peer;
};

std::shared_ptr<Data> make(Size2 s, int type) {
    auto d = std::make_shared<Data>();
    for (cv::Mat* m : {&d->a, &d->b}) {
        m->create(s.h, s.w, type);
        if (CV_MAT_DEPTH(type) == CV_32F) cv::randu(*m, cv::Scalar::all(-1000), cv::Scalar::all(1000));
        else if (CV_MAT_DEPTH(type) == CV_16S) cv::randu(*m, cv::Scalar::all(-32768), cv::Scalar::all(32768));
        else if (CV_MAT_DEPTH(type) == CV_16U) cv::randu(*m, cv::Scalar::all(0), cv::Scalar::all(65536));
        else cv::randu(*m, cv::Scalar::all(0), cv::Scalar::all(256));
    }
    zotbench::make_dests(*d, s.w, s.h, type);
    return d;
}

using zotbench::same_rows;

template <class T>
using Fn2 = StatusCode (*)(const T*, int, const T*, int, T*, int, ImageSize, int);
template <class T>
using Fn2f = StatusCode (*)(const T*, int, const T*, int, T*, int, ImageSize);

using Peer = std::function<void(Data&)>;

void add_pair(const std::string& family, Size2 s, int type, std::function<void(Data&)> ours, Peer peer) {
    auto d = make(s, type);
    const std::int64_t bytes = std::int64_t(3 * d->a.total() * d->a.elemSize());
    zotbench::pair(family, s.name, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d, ours, peer] {
                       ours(*d);
                       peer(*d);
                       return same_rows(d->ours, d->peer);
                   },
                   zotbench::one_dest(d));
}

template <class T>
std::function<void(Data&)> ours_sfs(Fn2<T> f, int sf) {
    return [=](Data& d) {
        f(d.a.ptr<T>(), int(d.a.step), d.b.ptr<T>(), int(d.b.step), d.ours.ptr<T>(), int(d.ours.step),
          ImageSize{d.a.cols, d.a.rows}, sf);
    };
}
template <class T>
std::function<void(Data&)> ours_f(Fn2f<T> f) {
    return [=](Data& d) {
        f(d.a.ptr<T>(), int(d.a.step), d.b.ptr<T>(), int(d.b.step), d.ours.ptr<T>(), int(d.ours.step),
          ImageSize{d.a.cols, d.a.rows});
    };
}

const Peer cv_add = [](Data& d) { cv::add(d.a, d.b, d.peer); };
// Our difference is the second source minus the first.
const Peer cv_sub = [](Data& d) { cv::subtract(d.b, d.a, d.peer); };
const Peer cv_half = [](Data& d) { cv::addWeighted(d.a, 0.5, d.b, 0.5, 0.0, d.peer); };
const Peer cv_twice_sum = [](Data& d) { cv::addWeighted(d.a, 2.0, d.b, 2.0, 0.0, d.peer); };
const Peer cv_twice_diff = [](Data& d) { cv::addWeighted(d.b, 2.0, d.a, -2.0, 0.0, d.peer); };

}  // namespace

ZOT_BENCH_REGISTER(register_addsub) {
    for (Size2 s : kSizes) {
        add_pair("Add_8u_C1RSfs", s, CV_8UC1, ours_sfs<zot8u>(zotiAdd_8u_C1RSfs, 0), cv_add);
        add_pair("Sub_8u_C1RSfs", s, CV_8UC1, ours_sfs<zot8u>(zotiSub_8u_C1RSfs, 0), cv_sub);
        add_pair("Add_8u_C3RSfs", s, CV_8UC3, ours_sfs<zot8u>(zotiAdd_8u_C3RSfs, 0), cv_add);
        add_pair("Add_8u_C1RSfs/sf1", s, CV_8UC1, ours_sfs<zot8u>(zotiAdd_8u_C1RSfs, 1), cv_half);
        add_pair("Add_8u_C1RSfs/sf-1", s, CV_8UC1, ours_sfs<zot8u>(zotiAdd_8u_C1RSfs, -1), cv_twice_sum);
        add_pair("Add_16s_C1RSfs", s, CV_16SC1, ours_sfs<zot16s>(zotiAdd_16s_C1RSfs, 0), cv_add);
        add_pair("Sub_16s_C1RSfs", s, CV_16SC1, ours_sfs<zot16s>(zotiSub_16s_C1RSfs, 0), cv_sub);
        add_pair("Add_16s_C1RSfs/sf1", s, CV_16SC1, ours_sfs<zot16s>(zotiAdd_16s_C1RSfs, 1), cv_half);
        add_pair("Sub_16s_C1RSfs/sf-1", s, CV_16SC1, ours_sfs<zot16s>(zotiSub_16s_C1RSfs, -1), cv_twice_diff);
        add_pair("Add_16u_C1RSfs", s, CV_16UC1, ours_sfs<zot16u>(zotiAdd_16u_C1RSfs, 0), cv_add);
        add_pair("Sub_16u_C1RSfs", s, CV_16UC1, ours_sfs<zot16u>(zotiSub_16u_C1RSfs, 0), cv_sub);
        add_pair("Add_16u_C1RSfs/sf1", s, CV_16UC1, ours_sfs<zot16u>(zotiAdd_16u_C1RSfs, 1), cv_half);
        add_pair("Add_32f_C1R", s, CV_32FC1, ours_f<zot32f>(zotiAdd_32f_C1R), cv_add);
        add_pair("Sub_32f_C1R", s, CV_32FC1, ours_f<zot32f>(zotiSub_32f_C1R), cv_sub);
        add_pair("Add_32f_C4R", s, CV_32FC4, [](Data& d) {
            zotiAdd_32f_C4R(d.a.ptr<zot32f>(), int(d.a.step), d.b.ptr<zot32f>(), int(d.b.step),
                            d.ours.ptr<zot32f>(), int(d.ours.step), ImageSize{d.a.cols, d.a.rows});
        }, cv_add);
    }
    // The cache-resident sum against the copy of one source.
    auto d = make(kSizes[1], CV_8UC1);
    const auto ours = ours_sfs<zot8u>(zotiAdd_8u_C1RSfs, 0);
    zotbench::pair("Add_8u_C1RSfs", "256x256/memcpy", std::int64_t(3 * d->a.total()), [d, ours] { ours(*d); },
                   [d] { std::memcpy(d->peer.data, d->a.data, d->a.total()); }, [] { return true; },
                   zotbench::one_dest(d));
}
