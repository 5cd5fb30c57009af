// Specification, state and work blocks that cannot crash a caller: one table over every family.
//
// A family lists its good initialisations (each a distinct configuration: type, size, channel
// count, method), the initialisations that must fail, and its executors. Each executor names the
// good initialisations whose blocks it accepts; every other block must be refused.
//
//   - a good initialisation runs in a block of exactly the size its query reports, right before
//     an inaccessible page, and every executor that accepts it runs on it (status >= 0);
//   - a failing initialisation gives the status its query gives for the same request, writes
//     nothing into the block (every check comes before the first write), and every executor then
//     refuses the block with a negative status and writes nothing;
//   - blocks never initialised (all zero bytes; random bytes) are refused by every executor;
//   - a block built for another configuration is refused by every executor that does not accept
//     it, with nothing written.
//
// Work-buffer families (no specification) list calls whose result must not depend on what the
// work buffer held before: a buffer of exactly the queried size, right before an inaccessible
// page, zero-filled and then random-filled, gives the same status and the same output bytes.
//
// Executors take the block's first byte as their specification: blocks are 64-byte aligned, and
// every initialiser places its specification at the start of an aligned block.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "zotip.h"

namespace zt::spec {

constexpr unsigned char kPattern = 0x5A;

// `bytes` bytes, 64-byte aligned, ending at most 63 bytes before an inaccessible page; the slack
// between the end and the page holds kPattern and is part of what intact_tail() checks.
class Block {
public:
    explicit Block(std::size_t bytes) : bytes_(bytes) {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t rounded = (bytes + 63) / 64 * 64;
        data_ = (rounded + 64 + page - 1) / page * page;
        void* m = mmap(nullptr, data_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
        if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
        base_ = static_cast<unsigned char*>(m);
        mprotect(base_ + data_, page, PROT_NONE);
        p_ = base_ + data_ - rounded;
        std::memset(base_, kPattern, data_);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() { munmap(base_, data_ + std::size_t(sysconf(_SC_PAGESIZE))); }

    std::uint8_t* p() { return p_; }
    std::size_t size() const { return bytes_; }
    void fill(unsigned char b) { std::memset(p_, b, bytes_); }
    void fill_random(std::uint64_t seed) {
        std::mt19937_64 g(seed);
        for (std::size_t i = 0; i < bytes_; ++i) p_[i] = static_cast<unsigned char>(g());
    }
    std::vector<unsigned char> bytes() const { return {p_, p_ + bytes_}; }
    // The bytes before and after the block still hold the pattern.
    bool intact_outside() const {
        for (const unsigned char* q = base_; q < p_; ++q)
            if (*q != kPattern) return false;
        for (const unsigned char* q = p_ + bytes_; q < base_ + data_; ++q)
            if (*q != kPattern) return false;
        return true;
    }

private:
    std::size_t bytes_, data_ = 0;
    unsigned char* base_ = nullptr;
    unsigned char* p_ = nullptr;
};

// Destination and output memory of one executor call: every buffer starts as kPattern, and
// untouched() says whether all still hold it.
class Sink {
public:
    std::uint8_t* bytes(std::size_t n) {
        bufs_.push_back(std::vector<std::uint8_t>(n + 64, kPattern));
        return bufs_.back().data();
    }
    template <class T>
    T* of(std::size_t count) {
        return reinterpret_cast<T*>(bytes(count * sizeof(T)));
    }
    bool untouched() const {
        for (const auto& b : bufs_)
            for (std::uint8_t v : b)
                if (v != kPattern) return false;
        return true;
    }
    std::vector<std::uint8_t> all() const {
        std::vector<std::uint8_t> v;
        for (const auto& b : bufs_) v.insert(v.end(), b.begin(), b.end());
        return v;
    }

private:
    std::vector<std::vector<std::uint8_t>> bufs_;
};

struct Init {
    std::string name;
    StatusCode want;  // 0 for a good initialisation, the refusal's status otherwise
    // The size query for the same request: its status, and in *bytes the block size it reports
    // (for a good initialisation). Empty when the family has no query for this request.
    std::function<StatusCode(std::size_t* bytes)> query;
    // Initialises the block at mem (of the size above, or the family's block size).
    std::function<StatusCode(std::uint8_t* mem)> run;
    // Set when the refusal is found after the initialiser has started writing (the identifier is
    // still not stamped): then the block's bytes are not compared.
    bool may_write = false;
};

struct Exec {
    std::string name;
    std::vector<int> accepts;  // indices of the good initialisations this executor takes
    // Runs with the block at mem as its specification; output memory comes from the sink.
    std::function<StatusCode(std::uint8_t* mem, Sink& out)> run;
};

struct Family {
    std::string name;
    std::size_t block_bytes;  // the block of failing or uninitialised tests
    std::vector<Init> good;
    std::vector<Init> bad;
    std::vector<Exec> execs;
};

// A call with a work buffer and no specification.
struct WorkCall {
    std::string name;
    std::function<StatusCode(std::size_t* bytes)> query;  // the buffer size the call needs
    std::function<StatusCode(std::uint8_t* buffer, Sink& out)> run;
};

// Families register themselves from their row files at static initialisation.
std::vector<Family>& families();
std::vector<WorkCall>& work_calls();

struct Register {
    explicit Register(std::vector<Family> (*make)()) {
        for (auto& f : make()) families().push_back(std::move(f));
    }
    explicit Register(std::vector<WorkCall> (*make)()) {
        for (auto& w : make()) work_calls().push_back(std::move(w));
    }
};

// An Init whose query and initialiser are given as two lambdas over the same request.
inline Init init(std::string name, StatusCode want, std::function<StatusCode(std::size_t*)> query,
                 std::function<StatusCode(std::uint8_t*)> run, bool may_write = false) {
    return Init{std::move(name), want, std::move(query), std::move(run), may_write};
}

}  // namespace zt::spec
