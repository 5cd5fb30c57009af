// Orientation and channel families against OpenCV on 1920x1080 and cache-resident 256x256
// images: Mirror against cv::flip, Transpose against cv::transpose, the rotation kernels against
// cv::rotate, SwapChannels against cv::cvtColor and cv::mixChannels, Dup against cv::merge. Each
// family also runs against a plain memcpy of as many bytes as it writes, from its source into its
// destination ("memcpy" variants, which compare time only). The transposes at 256x256 also run
// with the destination moved against the source across 4 KiB ("shiftNNNN/memcpy") and as regions
// of images whose rows are whole 4 KiB apart ("steps4k/memcpy").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "harness.h"
#include "mats.h"
#include "image/orientation/rotate.h"
#include "zotip.h"

namespace {

using zotbench::Size2;
constexpr Size2 kSizes[] = {zotbench::kSmall, zotbench::kFullHd};
Size2 g_size = kSizes[0];  // the size being registered

using Data = zotbench::Mats;

std::shared_ptr<Data> make(int stype, int dtype, bool turned) {
    auto d = std::make_shared<Data>();
    const int kW = g_size.w, kH = g_size.h;
    d->src.create(kH, kW, stype);
    cv::randu(d->src, cv::Scalar::all(0), cv::Scalar::all(255));
    const int dr = turned ? kW : kH, dc = turned ? kH : kW;
    d->ours.create(dr, dc, dtype);
    d->peer.create(dr, dc, dtype);
    d->ours.setTo(cv::Scalar::all(3));
    d->peer.setTo(cv::Scalar::all(3));
    return d;
}

using zotbench::same;

using Fn = std::function<void(Data&)>;

// Registers ours against the peer, and ours against a memcpy of the destination's bytes.
// An in-place pair updates its destination call after call, so each side keeps its own. The copy
// of the same bytes writes our destination itself.
void add(const std::string& family, const std::string& variant, int stype, int dtype, bool turned, Fn ours,
         Fn peer, bool in_place = false) {
    auto d = make(stype, dtype, turned);
    const std::int64_t bytes =
        std::int64_t(d->src.total() * d->src.elemSize() + d->ours.total() * d->ours.elemSize());
    zotbench::pair(family, variant, bytes, [d, ours] { ours(*d); }, [d, peer] { peer(*d); },
                   [d] { return same(*d); }, in_place ? zotbench::OneDest{} : zotbench::one_dest(d));
    // The memcpy writes as many bytes as the destination holds, into the destination ours writes,
    // reading them from the source ours reads (a source smaller than the destination is read and
    // then continued from a buffer of its own).
    auto m = make(stype, dtype, turned);
    const size_t n = m->ours.total() * m->ours.elemSize(), ns = m->src.total() * m->src.elemSize();
    const size_t head = n < ns ? n : ns;
    auto rest = std::make_shared<std::vector<unsigned char>>(n - head, 1);
    zotbench::pair(family, variant + "/memcpy", bytes, [m, ours] { ours(*m); },
                   [m, n, head, rest] {
                       std::memcpy(m->ours.data, m->src.data, head);
                       if (n > head) std::memcpy(m->ours.data + head, rest->data(), n - head);
                   },
                   [] { return true; });
}

template <class T>
const T* S(Data& d) {
    return reinterpret_cast<const T*>(d.src.data);
}
template <class T>
T* D(Data& d) {
    return reinterpret_cast<T*>(d.ours.data);
}
int ss(Data& d) { return int(d.src.step); }
int ds(Data& d) { return int(d.ours.step); }

ImageSize roi(Data& d) { return ImageSize{d.src.cols, d.src.rows}; }

// The transposes at 256x256 with the destination moved against the source: both in one buffer
// aligned to 4 KiB, the source at its start and the destination a whole number of 4 KiB past the
// source's end plus shift bytes, for shifts of 0 to 4032 in steps of 64; rows as tight as a
// matrix's. Each is paired with a memcpy of the destination's bytes from the source into the
// destination ("shiftNNNN/memcpy" variants), after a check against cv::transpose.
struct Shifted {
    std::shared_ptr<unsigned char> buf;
    cv::Mat src, dst, want;
};

std::shared_ptr<Shifted> shifted(int type, int shift) {
    auto d = std::make_shared<Shifted>();
    const int n = zotbench::kSmall.w;
    const cv::Mat probe(n, n, type);
    const size_t bytes = probe.total() * probe.elemSize(), gap = (bytes + 4095) / 4096 * 4096 + 4096;
    d->buf.reset(static_cast<unsigned char*>(std::aligned_alloc(4096, gap + bytes + 4096)), std::free);
    d->src = cv::Mat(n, n, type, d->buf.get());
    d->dst = cv::Mat(n, n, type, d->buf.get() + gap + shift);
    cv::randu(d->src, cv::Scalar::all(0), cv::Scalar::all(255));
    d->dst.setTo(cv::Scalar::all(3));
    cv::transpose(d->src, d->want);
    return d;
}

// The transposes at 256x256 as regions of larger images whose rows are a whole number of 4 KiB
// apart, source and destination alike (the fewest 4 KiB that hold a row), each paired with a
// memcpy of every destination row from the source row at the same place ("steps4k/memcpy"
// variants), after a check against cv::transpose.
template <class T>
void add_stepped(const std::string& family, int type, StatusCode (*fn)(const T*, int, T*, int, ImageSize)) {
    auto d = std::make_shared<Shifted>();
    const int n = zotbench::kSmall.w;
    const cv::Mat probe(n, n, type);
    const size_t row = size_t(n) * probe.elemSize(), step = (row + 4095) / 4096 * 4096;
    d->buf.reset(static_cast<unsigned char*>(std::aligned_alloc(4096, 2 * step * n)), std::free);
    d->src = cv::Mat(n, n, type, d->buf.get(), step);
    d->dst = cv::Mat(n, n, type, d->buf.get() + step * n, step);
    cv::randu(d->src, cv::Scalar::all(0), cv::Scalar::all(255));
    d->dst.setTo(cv::Scalar::all(3));
    cv::transpose(d->src, d->want);
    auto call = [d, fn] {
        fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step), reinterpret_cast<T*>(d->dst.data),
           int(d->dst.step), ImageSize{d->src.cols, d->src.rows});
    };
    zotbench::pair(family, "256x256/steps4k/memcpy", std::int64_t(2 * row * n), call,
                   [d, row, n] {
                       for (int y = 0; y < n; ++y) std::memcpy(d->dst.ptr(y), d->src.ptr(y), row);
                   },
                   [d, call] {
                       d->dst.setTo(cv::Scalar::all(3));
                       call();
                       return zotbench::same_rows(d->dst, d->want);
                   });
}

template <class T>
void add_shifted(const std::string& family, int type,
                 StatusCode (*fn)(const T*, int, T*, int, ImageSize)) {
    for (int shift = 0; shift < 4096; shift += 64) {
        auto d = shifted(type, shift);
        char v[32];
        std::snprintf(v, sizeof v, "256x256/shift%04d/memcpy", shift);
        const size_t n = d->dst.total() * d->dst.elemSize();
        zotbench::pair(family, v, std::int64_t(2 * n),
                       [d, fn] {
                           fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                              reinterpret_cast<T*>(d->dst.data), int(d->dst.step),
                              ImageSize{d->src.cols, d->src.rows});
                       },
                       [d, n] { std::memcpy(d->dst.data, d->src.data, n); },
                       [d, fn] {
                           d->dst.setTo(cv::Scalar::all(3));
                           fn(reinterpret_cast<const T*>(d->src.data), int(d->src.step),
                              reinterpret_cast<T*>(d->dst.data), int(d->dst.step),
                              ImageSize{d->src.cols, d->src.rows});
                           return zotbench::same_rows(d->dst, d->want);
                       });
    }
}

}  // namespace

ZOT_BENCH_REGISTER(register_orientation) {
    for (const Size2& size : kSizes) {
        g_size = size;
        const std::string z = size.name;
        // Mirror: axis 0 reverses the rows (flip code 0), 1 each row (1), 2 both (-1).
        const int codes[3] = {0, 1, -1};
        for (int axis = 0; axis < 3; ++axis) {
            const int code = codes[axis];
            const std::string v = z + "/axis" + std::to_string(axis);
            add("Mirror_8u_C1R", v, CV_8UC1, CV_8UC1, false,
                [axis](Data& d) { zotiMirror_8u_C1R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), axis); },
                [code](Data& d) { cv::flip(d.src, d.peer, code); });
            add("Mirror_8u_C3R", v, CV_8UC3, CV_8UC3, false,
                [axis](Data& d) { zotiMirror_8u_C3R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), axis); },
                [code](Data& d) { cv::flip(d.src, d.peer, code); });
            add("Mirror_8u_C4R", v, CV_8UC4, CV_8UC4, false,
                [axis](Data& d) { zotiMirror_8u_C4R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), axis); },
                [code](Data& d) { cv::flip(d.src, d.peer, code); });
            add("Mirror_16u_C1R", v, CV_16UC1, CV_16UC1, false,
                [axis](Data& d) { zotiMirror_16u_C1R(S<zot16u>(d), ss(d), D<zot16u>(d), ds(d), roi(d), axis); },
                [code](Data& d) { cv::flip(d.src, d.peer, code); });
            add("Mirror_32f_C1R", v, CV_32FC1, CV_32FC1, false,
                [axis](Data& d) { zotiMirror_32f_C1R(S<zot32f>(d), ss(d), D<zot32f>(d), ds(d), roi(d), axis); },
                [code](Data& d) { cv::flip(d.src, d.peer, code); });
            add("Mirror_32f_C3R", v, CV_32FC3, CV_32FC3, false,
                [axis](Data& d) { zotiMirror_32f_C3R(S<zot32f>(d), ss(d), D<zot32f>(d), ds(d), roi(d), axis); },
                [code](Data& d) { cv::flip(d.src, d.peer, code); });
        }
        // In place: cv::flip on one matrix.
        add("Mirror_8u_C1IR", z + "/axis1", CV_8UC1, CV_8UC1, false,
            [](Data& d) { zotiMirror_8u_C1IR(D<zot8u>(d), ds(d), roi(d), 1); },
            [](Data& d) { cv::flip(d.peer, d.peer, 1); }, true);

        // Transpose.
        auto tr = [&z](const char* name, int type, Fn ours) {
            add(name, z, type, type, true, ours, [](Data& d) { cv::transpose(d.src, d.peer); });
        };
        tr("Transpose_8u_C1R", CV_8UC1, [](Data& d) { zotiTranspose_8u_C1R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d)); });
        tr("Transpose_8u_C3R", CV_8UC3, [](Data& d) { zotiTranspose_8u_C3R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d)); });
        tr("Transpose_8u_C4R", CV_8UC4, [](Data& d) { zotiTranspose_8u_C4R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d)); });
        tr("Transpose_16u_C1R", CV_16UC1, [](Data& d) { zotiTranspose_16u_C1R(S<zot16u>(d), ss(d), D<zot16u>(d), ds(d), roi(d)); });
        tr("Transpose_16u_C3R", CV_16UC3, [](Data& d) { zotiTranspose_16u_C3R(S<zot16u>(d), ss(d), D<zot16u>(d), ds(d), roi(d)); });
        tr("Transpose_16u_C4R", CV_16UC4, [](Data& d) { zotiTranspose_16u_C4R(S<zot16u>(d), ss(d), D<zot16u>(d), ds(d), roi(d)); });
        tr("Transpose_32f_C1R", CV_32FC1, [](Data& d) { zotiTranspose_32f_C1R(S<zot32f>(d), ss(d), D<zot32f>(d), ds(d), roi(d)); });
        tr("Transpose_32f_C3R", CV_32FC3, [](Data& d) { zotiTranspose_32f_C3R(S<zot32f>(d), ss(d), D<zot32f>(d), ds(d), roi(d)); });
        tr("Transpose_32f_C4R", CV_32FC4, [](Data& d) { zotiTranspose_32f_C4R(S<zot32f>(d), ss(d), D<zot32f>(d), ds(d), roi(d)); });

        if (size.w == zotbench::kSmall.w) {
            add_shifted("Transpose_8u_C1R", CV_8UC1, zotiTranspose_8u_C1R);
            add_shifted("Transpose_8u_C3R", CV_8UC3, zotiTranspose_8u_C3R);
            add_shifted("Transpose_8u_C4R", CV_8UC4, zotiTranspose_8u_C4R);
            add_shifted("Transpose_16u_C1R", CV_16UC1, zotiTranspose_16u_C1R);
            add_shifted("Transpose_16u_C3R", CV_16UC3, zotiTranspose_16u_C3R);
            add_shifted("Transpose_16u_C4R", CV_16UC4, zotiTranspose_16u_C4R);
            add_shifted("Transpose_32f_C1R", CV_32FC1, zotiTranspose_32f_C1R);
            add_shifted("Transpose_32f_C3R", CV_32FC3, zotiTranspose_32f_C3R);
            add_shifted("Transpose_32f_C4R", CV_32FC4, zotiTranspose_32f_C4R);
            add_stepped("Transpose_8u_C1R", CV_8UC1, zotiTranspose_8u_C1R);
            add_stepped("Transpose_8u_C3R", CV_8UC3, zotiTranspose_8u_C3R);
            add_stepped("Transpose_8u_C4R", CV_8UC4, zotiTranspose_8u_C4R);
            add_stepped("Transpose_16u_C1R", CV_16UC1, zotiTranspose_16u_C1R);
            add_stepped("Transpose_16u_C3R", CV_16UC3, zotiTranspose_16u_C3R);
            add_stepped("Transpose_16u_C4R", CV_16UC4, zotiTranspose_16u_C4R);
            add_stepped("Transpose_32f_C1R", CV_32FC1, zotiTranspose_32f_C1R);
            add_stepped("Transpose_32f_C3R", CV_32FC3, zotiTranspose_32f_C3R);
            add_stepped("Transpose_32f_C4R", CV_32FC4, zotiTranspose_32f_C4R);
        }

        // Rotation kernels: rows = source width, count = source height for the quarter turns.
        auto rot = [&z](const char* name, int type, int P, auto r90, auto r180) {
            add(name, z + "/90cw", type, type, true,
                [r90](Data& d) { r90(d.src.ptr(d.src.rows - 1), d.ours.data, d.src.cols, d.src.rows, -int(d.src.step), int(d.ours.step), 1); },
                [](Data& d) { cv::rotate(d.src, d.peer, cv::ROTATE_90_CLOCKWISE); });
            add(name, z + "/90ccw", type, type, true,
                [r90, P](Data& d) { r90(d.src.data + (d.src.cols - 1) * P, d.ours.data, d.src.cols, d.src.rows, int(d.src.step), int(d.ours.step), -1); },
                [](Data& d) { cv::rotate(d.src, d.peer, cv::ROTATE_90_COUNTERCLOCKWISE); });
            add(name, z + "/180", type, type, false,
                [r180, P](Data& d) { r180(d.src.ptr(d.src.rows - 1) + (d.src.cols - 1) * P, d.ours.data, d.src.rows, d.src.cols, int(d.src.step), int(d.ours.step)); },
                [](Data& d) { cv::rotate(d.src, d.peer, cv::ROTATE_180); });
        };
        rot("Rotate_8_C1R", CV_8UC1, 1,
            [](const void* s, void* d, int r, int c, int st, int dst, int a) { zot::orient::quarter_turn<zot8u, 1>(static_cast<const zot8u*>(s), static_cast<zot8u*>(d), r, c, st, dst, a); },
            [](const void* s, void* d, int r, int c, int st, int dst) { zot::orient::half_turn<zot8u, 1>(static_cast<const zot8u*>(s), static_cast<zot8u*>(d), r, c, st, dst); });
        rot("Rotate_8_C3R", CV_8UC3, 3,
            [](const void* s, void* d, int r, int c, int st, int dst, int a) { zot::orient::quarter_turn<zot8u, 3>(static_cast<const zot8u*>(s), static_cast<zot8u*>(d), r, c, st, dst, a); },
            [](const void* s, void* d, int r, int c, int st, int dst) { zot::orient::half_turn<zot8u, 3>(static_cast<const zot8u*>(s), static_cast<zot8u*>(d), r, c, st, dst); });
        rot("Rotate_32_C1R", CV_32FC1, 4,
            [](const void* s, void* d, int r, int c, int st, int dst, int a) { zot::orient::quarter_turn<zot32f, 1>(static_cast<const zot32f*>(s), static_cast<zot32f*>(d), r, c, st, dst, a); },
            [](const void* s, void* d, int r, int c, int st, int dst) { zot::orient::half_turn<zot32f, 1>(static_cast<const zot32f*>(s), static_cast<zot32f*>(d), r, c, st, dst); });

        // Channel reordering.
        static const int bgr[3] = {2, 1, 0}, bgra[4] = {2, 1, 0, 3}, rgba_fill[4] = {2, 1, 0, 3};
        add("SwapChannels_8u_C3R", z + "/210", CV_8UC3, CV_8UC3, false,
            [](Data& d) { zotiSwapChannels_8u_C3R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), bgr); },
            [](Data& d) { cv::cvtColor(d.src, d.peer, cv::COLOR_BGR2RGB); });
        add("SwapChannels_8u_C4R", z + "/2103", CV_8UC4, CV_8UC4, false,
            [](Data& d) { zotiSwapChannels_8u_C4R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), bgra); },
            [](Data& d) { cv::cvtColor(d.src, d.peer, cv::COLOR_BGRA2RGBA); });
        add("SwapChannels_8u_AC4R", z + "/210", CV_8UC4, CV_8UC4, false,
            [](Data& d) { zotiSwapChannels_8u_AC4R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), bgr); },
            [](Data& d) {
                const int from_to[] = {0, 2, 1, 1, 2, 0};
                cv::mixChannels(&d.src, 1, &d.peer, 1, from_to, 3);
            });
        add("SwapChannels_8u_C3C4R", z + "/2103", CV_8UC3, CV_8UC4, false,
            [](Data& d) { zotiSwapChannels_8u_C3C4R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), rgba_fill, 255); },
            [](Data& d) { cv::cvtColor(d.src, d.peer, cv::COLOR_BGR2RGBA); });
        add("SwapChannels_8u_C4C3R", z + "/210", CV_8UC4, CV_8UC3, false,
            [](Data& d) { zotiSwapChannels_8u_C4C3R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d), bgr); },
            [](Data& d) { cv::cvtColor(d.src, d.peer, cv::COLOR_BGRA2RGB); });
        add("SwapChannels_16u_C3R", z + "/210", CV_16UC3, CV_16UC3, false,
            [](Data& d) { zotiSwapChannels_16u_C3R(S<zot16u>(d), ss(d), D<zot16u>(d), ds(d), roi(d), bgr); },
            [](Data& d) { cv::cvtColor(d.src, d.peer, cv::COLOR_BGR2RGB); });
        add("SwapChannels_32f_C3R", z + "/210", CV_32FC3, CV_32FC3, false,
            [](Data& d) { zotiSwapChannels_32f_C3R(S<zot32f>(d), ss(d), D<zot32f>(d), ds(d), roi(d), bgr); },
            [](Data& d) { cv::cvtColor(d.src, d.peer, cv::COLOR_BGR2RGB); });
        add("SwapChannels_32f_C4R", z + "/2103", CV_32FC4, CV_32FC4, false,
            [](Data& d) { zotiSwapChannels_32f_C4R(S<zot32f>(d), ss(d), D<zot32f>(d), ds(d), roi(d), bgra); },
            [](Data& d) { cv::cvtColor(d.src, d.peer, cv::COLOR_BGRA2RGBA); });

        // Duplication.
        add("Dup_8u_C1C3R", z, CV_8UC1, CV_8UC3, false,
            [](Data& d) { zotiDup_8u_C1C3R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d)); },
            [](Data& d) {
                std::vector<cv::Mat> g{d.src, d.src, d.src};
                cv::merge(g, d.peer);
            });
        add("Dup_8u_C1C4R", z, CV_8UC1, CV_8UC4, false,
            [](Data& d) { zotiDup_8u_C1C4R(S<zot8u>(d), ss(d), D<zot8u>(d), ds(d), roi(d)); },
            [](Data& d) {
                std::vector<cv::Mat> g{d.src, d.src, d.src, d.src};
                cv::merge(g, d.peer);
            });
    }
}
