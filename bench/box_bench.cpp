// Box filter against cv::blur with a replicated border, 1920x1080 and cache-resident 256x256.
// cv::blur rounds its 8u means in its own way (up to 1 apart from ours), so 8u agreement allows a
// difference of 1; 32f agreement allows the rounding of single-precision sums. One more pair shows
// how the filter scales across cores: the 5x5 8u filter over eight horizontal bands on eight
// threads, each band reading its neighbours' rows as an in-memory border, against one call on one
// thread; both write the same bytes. The 8u 3x3 and 5x5 filters also run against a memcpy of the
// source into the destination.
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <immintrin.h>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};

struct Data {
    cv::Mat src, ours, peer;
    std::vector<zot8u> buf;
    int mw, mh;
    bool alpha = false;  // AC4: the fourth channel is not compared
};

std::shared_ptr<Data> make(const Size2& z, int type, int mw, int mh, int dataType, int ch) {
    const int kW = z.w, kH = z.h;
    auto d = std::make_shared<Data>();
    d->src = zotbench::random_mat(kW, kH, type, 0, 255);
    zotbench::make_dests(*d, kW, kH, type, 0, 1);
    d->mw = mw;
    d->mh = mh;
    int size = 0;
    zotiFilterBoxBorderGetBufferSize({kW, kH}, {mw, mh}, dataType, ch, &size);
    d->buf.resize(size);
    return d;
}

bool agree(const Data& d, double tol) {
    cv::Mat a, b;
    d.ours.convertTo(a, CV_64F);
    d.peer.convertTo(b, CV_64F);
    if (!d.alpha) return cv::norm(a, b, cv::NORM_INF) <= tol;
    std::vector<cv::Mat> ca, cb;
    cv::split(a, ca);
    cv::split(b, cb);
    for (int c = 0; c < 3; ++c)
        if (cv::norm(ca[c], cb[c], cv::NORM_INF) > tol) return false;
    return true;
}

template <class T, class F>
void add(const char* family, const char* mask, int type, int dataType, int ch, int mw, int mh,
         double tol, F fn, bool alpha = false) {
    for (const Size2& z : kSizes) {
        const std::string variant = std::string(z.name) + "/" + mask;
        auto d = make(z, type, mw, mh, dataType, ch);
        d->alpha = alpha;
        const std::int64_t bytes = std::int64_t(2 * d->src.total() * d->src.elemSize());
        zotbench::pair(
            family, variant, bytes,
            [d, fn] {
                fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                   reinterpret_cast<T*>(d->ours.data), int(d->ours.step), ImageSize{d->src.cols, d->src.rows},
                   ImageSize{d->mw, d->mh}, BorderReplicate, nullptr, d->buf.data());
            },
            [d] { cv::blur(d->src, d->peer, cv::Size(d->mw, d->mh), cv::Point(-1, -1), cv::BORDER_REPLICATE); },
            [d, tol] { return agree(*d, tol); }, zotbench::one_dest(d));
    }
}

// The 8u filter against a memcpy that reads the source's bytes and writes as many into the
// destination ("memcpy" variants, which compare time only).
void add_memcpy(int mw, int mh, const char* mask) {
    for (const Size2& z : kSizes) {
        const std::string variant = std::string(z.name) + "/" + mask + "/memcpy";
        auto d = make(z, CV_8UC1, mw, mh, 1, 1);
        const std::int64_t bytes = std::int64_t(2 * d->src.total());
        const std::size_t n = d->src.total();
        zotbench::pair(
            "FilterBoxBorder_8u_C1R", variant, bytes,
            [d] {
                zotiFilterBoxBorder_8u_C1R(d->src.data, int(d->src.step), d->ours.data, int(d->ours.step),
                                           ImageSize{d->src.cols, d->src.rows}, ImageSize{d->mw, d->mh},
                                           BorderReplicate, nullptr, d->buf.data());
            },
            [d, n] { std::memcpy(d->peer.data, d->src.data, n); }, [] { return true; }, zotbench::one_dest(d));
    }
}

// 64f without border: the source region lies inside a larger image, so the peer reads the same
// pixels around it.
void add64f(int mw, int mh, const char* mask) {
    for (const Size2& z : kSizes) {
        const int kW = z.w, kH = z.h;
        const std::string variant = std::string(z.name) + "/" + mask;
        auto big = std::make_shared<cv::Mat>(kH + 2 * 16, kW + 2 * 16, CV_64FC1);
        cv::randu(*big, cv::Scalar::all(0), cv::Scalar::all(255));
        auto d = std::make_shared<Data>();
        d->src = (*big)(cv::Rect(16, 16, kW, kH));
        d->ours.create(kH, kW, CV_64FC1);
        d->peer.create(kH, kW, CV_64FC1);
        d->mw = mw;
        d->mh = mh;
        const std::int64_t bytes = std::int64_t(2) * kW * kH * 8;
        zotbench::pair(
            "FilterBox_64f_C1R", variant, bytes,
            [d, big] {
                zotiFilterBox_64f_C1R(reinterpret_cast<const zot64f*>(d->src.data), int(d->src.step),
                                      reinterpret_cast<zot64f*>(d->ours.data), int(d->ours.step),
                                      ImageSize{d->src.cols, d->src.rows}, ImageSize{d->mw, d->mh},
                                      ImagePoint{(d->mw - 1) / 2, (d->mh - 1) / 2});
            },
            [d] { cv::blur(d->src, d->peer, cv::Size(d->mw, d->mh), cv::Point(-1, -1), cv::BORDER_REPLICATE); },
            [d] { return agree(*d, 1e-9); }, zotbench::one_dest(d));
    }
}

// Threads that run the bands of a job (band 0 on the caller), so that a timed call does not include
// starting or waking threads. The workers start on the first job and then wait for the next round
// by spinning on an atomic counter (a pause a turn, a yield after a long spin); the caller waits
// for the end of a round the same way. Bands 1 .. n - 1 go to whichever thread claims them first,
// the caller too once its band is done, so that a worker the system has not yet run does not hold
// up the round. A worker that has seen no round for a long time (its pair is over) sleeps, so
// that it does not take a core from the pairs after it.
class Crew {
public:
    explicit Crew(int n) : n_(n) {}
    ~Crew() {
        stop_.store(true, std::memory_order_relaxed);
        start_round();
        for (auto& t : threads_) t.join();
    }
    void run(const std::function<void(int)>& job) {
        if (threads_.empty())
            for (int i = 1; i < n_; ++i) threads_.emplace_back([this] { serve(); });
        job_ = &job;
        left_.store(n_ - 1, std::memory_order_relaxed);
        next_.store(1, std::memory_order_release);
        start_round();
        job(0);
        claim();
        spin_until([this] { return left_.load(std::memory_order_acquire) == 0; });
    }

private:
    static constexpr int kSpins = 1 << 12;                  // pauses before each turn yields
    static constexpr auto kIdle = std::chrono::seconds(1);  // no round for so long: sleep

    // Publishes the round (job_, left_, next_ and stop_ are set before it) and wakes the sleepers.
    void start_round() {
        round_.fetch_add(1, std::memory_order_release);
        std::lock_guard<std::mutex> l(m_);
        if (sleepers_) wake_.notify_all();
    }
    // Runs the bands of the round that nobody has claimed yet.
    void claim() {
        for (int b; (b = next_.fetch_add(1, std::memory_order_acq_rel)) < n_;) {
            (*job_)(b);
            left_.fetch_sub(1, std::memory_order_release);
        }
    }
    // Spins until done(); false when `idle` has passed first (never when idle is zero).
    template <class Done>
    static bool spin_until(Done done, std::chrono::steady_clock::duration idle = {}) {
        const auto t0 = std::chrono::steady_clock::now();
        for (long k = 0; !done(); ++k) {
            if (k < kSpins) {
                _mm_pause();
                continue;
            }
            std::this_thread::yield();
            if (idle.count() && (k & 255) == 0 && std::chrono::steady_clock::now() - t0 > idle) return false;
        }
        return true;
    }
    void serve() {
        long seen = 0;  // the last round served
        for (;;) {
            auto fresh = [&] { return round_.load(std::memory_order_acquire) > seen; };
            if (!spin_until(fresh, kIdle)) {
                std::unique_lock<std::mutex> l(m_);
                ++sleepers_;
                wake_.wait(l, fresh);
                --sleepers_;
            }
            seen = round_.load(std::memory_order_acquire);
            if (stop_.load(std::memory_order_relaxed)) return;
            claim();
        }
    }
    int n_;
    std::vector<std::thread> threads_;
    const std::function<void(int)>* job_ = nullptr;
    std::atomic<long> round_{0};
    std::atomic<int> left_{0}, next_{0};
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable wake_;
    int sleepers_ = 0;
};

// The 5x5 8u filter on `n` threads, each over one horizontal band of the image: a band reads the
// rows of its neighbours above and below as an in-memory border, and replicates only at the image's
// top and bottom. The peer is one call over the whole image on one thread; the bytes are the same.
void threads(int n, const Size2& z) {
    const int w = z.w, h = z.h, m = 5;
    auto d = make(z, CV_8UC1, m, m, 1, 1);
    struct Band {
        int y0, rows, flags;
        std::vector<zot8u> buf;
    };
    auto bands = std::make_shared<std::vector<Band>>();
    for (int i = 0; i < n; ++i) {
        const int y0 = h * i / n, y1 = h * (i + 1) / n;
        int flags = BorderReplicate;
        if (i > 0) flags |= BorderTopInMemory;
        if (i < n - 1) flags |= BorderBottomInMemory;
        int size = 0;
        zotiFilterBoxBorderGetBufferSize({w, y1 - y0}, {m, m}, 1, 1, &size);
        bands->push_back({y0, y1 - y0, flags, std::vector<zot8u>(size)});
    }
    auto crew = std::make_shared<Crew>(n);
    auto job = std::make_shared<std::function<void(int)>>([d, bands](int i) {
        Band& b = (*bands)[i];
        zotiFilterBoxBorder_8u_C1R(d->src.ptr<zot8u>(b.y0), int(d->src.step), d->ours.ptr<zot8u>(b.y0),
                                   int(d->ours.step), ImageSize{d->src.cols, b.rows}, ImageSize{m, m},
                                   b.flags, nullptr, b.buf.data());
    });
    zotbench::pair(
        "FilterBoxBorder_8u_C1R", std::string(z.name) + "/5x5/" + std::to_string(n) + "_threads_vs_1", std::int64_t(2) * w * h,
        [crew, job] { crew->run(*job); },
        [d] {
            zotiFilterBoxBorder_8u_C1R(d->src.ptr<zot8u>(), int(d->src.step), d->peer.ptr<zot8u>(),
                                       int(d->peer.step), ImageSize{d->src.cols, d->src.rows}, ImageSize{m, m},
                                       BorderReplicate, nullptr, d->buf.data());
        },
        [d] { return agree(*d, 0.0); }, zotbench::one_dest(d));
}

}  // namespace

ZOT_BENCH_REGISTER(register_box) {
    add<zot8u>("FilterBoxBorder_8u_C1R", "3x3", CV_8UC1, 1, 1, 3, 3, 1.0, zotiFilterBoxBorder_8u_C1R);
    add<zot8u>("FilterBoxBorder_8u_C1R", "5x5", CV_8UC1, 1, 1, 5, 5, 1.0, zotiFilterBoxBorder_8u_C1R);
    add_memcpy(3, 3, "3x3");
    add_memcpy(5, 5, "5x5");
    add<zot8u>("FilterBoxBorder_8u_C1R", "11x11", CV_8UC1, 1, 1, 11, 11, 1.0, zotiFilterBoxBorder_8u_C1R);
    add<zot8u>("FilterBoxBorder_8u_C4R", "5x5", CV_8UC4, 1, 4, 5, 5, 1.0, zotiFilterBoxBorder_8u_C4R);
    add<zot8u>("FilterBoxBorder_8u_AC4R", "5x5", CV_8UC4, 1, 4, 5, 5, 1.0, zotiFilterBoxBorder_8u_AC4R, true);
    add<zot16u>("FilterBoxBorder_16u_C1R", "5x5", CV_16UC1, 5, 1, 5, 5, 1.0, zotiFilterBoxBorder_16u_C1R);
    add<zot16u>("FilterBoxBorder_16u_C4R", "5x5", CV_16UC4, 5, 4, 5, 5, 1.0, zotiFilterBoxBorder_16u_C4R);
    add<zot16u>("FilterBoxBorder_16u_AC4R", "5x5", CV_16UC4, 5, 4, 5, 5, 1.0, zotiFilterBoxBorder_16u_AC4R, true);
    add<zot32f>("FilterBoxBorder_32f_C1R", "5x5", CV_32FC1, 13, 1, 5, 5, 1e-3, zotiFilterBoxBorder_32f_C1R);
    add<zot32f>("FilterBoxBorder_32f_C1R", "11x11", CV_32FC1, 13, 1, 11, 11, 1e-3, zotiFilterBoxBorder_32f_C1R);
    add<zot32f>("FilterBoxBorder_32f_C3R", "5x5", CV_32FC3, 13, 3, 5, 5, 1e-3, zotiFilterBoxBorder_32f_C3R);
    add<zot32f>("FilterBoxBorder_32f_AC4R", "5x5", CV_32FC4, 13, 4, 5, 5, 1e-3, zotiFilterBoxBorder_32f_AC4R, true);
    add64f(3, 3, "3x3");
    add64f(5, 5, "5x5");
    add64f(11, 11, "11x11");
    threads(8, kSizes[1]);
    threads(8, {7680, 4320, "7680x4320"});
}
