// Rows at any byte step, guarded: h rows of a given byte length at a step of any remainder, the
// first byte at a chosen offset in a cache line or the last byte against an inaccessible page, and
// sparse mappings for rows 2^31 bytes apart.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zt {

constexpr unsigned char kRowGuard = 0xA5;

// h rows of `row` bytes at a byte step (any remainder) in one mapping whose next page is
// inaccessible. With offset < 0 the last row's last byte abuts that page; otherwise the first byte
// sits at that offset in a cache line and the gap before the page (under 64 bytes) is guarded.
// Every byte outside the rows holds the guard pattern. Rows whose span exceeds 64 MiB are sparse:
// only the pages that hold a row are accessible, so a row address off by a multiple of 2^32 faults.
class Rows {
public:
    Rows(long long row, long long h, long long step, int offset) : row_(row), h_(h), step_(step) {
        const long long page = sysconf(_SC_PAGESIZE);
        const long long span = step * (h - 1) + row;
        data_ = (span + 192 + page - 1) / page * page;
        map_ = data_ + page;
        const bool sparse = span > (64LL << 20);
        void* p = mmap(nullptr, size_t(map_), sparse ? PROT_NONE : PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) throw std::runtime_error("mmap");
        base_ = static_cast<unsigned char*>(p);
        const long long gap = offset < 0 ? 0 : (((data_ - span - offset) % 64) + 64) % 64;
        first_ = base_ + data_ - span - gap;
        if (sparse) {
            for (long long y = 0; y < h; ++y) {
                const long long a = (at(y) - base_) / page * page - page, b = ((at(y) - base_) + row + page - 1) / page * page;
                const long long lo = std::max<long long>(a, 0), hi = std::min(b, data_);
                mprotect(base_ + lo, size_t(hi - lo), PROT_READ | PROT_WRITE);
                open_.push_back({lo, hi});
            }
        } else {
            mprotect(base_ + data_, size_t(page), PROT_NONE);
            open_.push_back({0, data_});
        }
        for (const auto& r : open_) std::memset(base_ + r.first, kRowGuard, size_t(r.second - r.first));
    }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    ~Rows() { munmap(base_, size_t(map_)); }

    unsigned char* at(long long y) { return first_ + step_ * y; }
    long long step() const { return step_; }
    bool guards_intact() const {
        for (const auto& r : open_)
            for (const unsigned char* p = base_ + r.first; p < base_ + r.second; ++p) {
                const long long off = p - first_;
                if (off >= 0 && off / step_ < h_ && off % step_ < row_) continue;
                if (*p != kRowGuard) return false;
            }
        return true;
    }
    std::vector<unsigned char> bytes() const {  // the accessible bytes, for "nothing written"
        std::vector<unsigned char> v;
        for (const auto& r : open_) v.insert(v.end(), base_ + r.first, base_ + r.second);
        return v;
    }

private:
    long long row_, h_, step_, data_ = 0, map_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* first_ = nullptr;
    std::vector<std::pair<long long, long long>> open_;  // accessible byte ranges from base_
};

}  // namespace zt
