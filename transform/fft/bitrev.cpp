// The bit-reversal table builders. Each walks i = 1 .. 2^b - 1 with a reversed counter: j starts
// at 0; for the next i, h = 2^(b-1) is subtracted from j and halved while h <= j, then added.
#include "transform/fft/bitrev.h"

namespace zot::fft {

namespace {

struct RevCounter {
    std::uint32_t j = 0, top;
    explicit RevCounter(int bits) : top(bits > 0 ? 1u << (bits - 1) : 0) {}
    std::uint32_t next() {
        std::uint32_t h = top;
        while (h != 0 && h <= j) {
            j -= h;
            h >>= 1;
        }
        j += h;
        return j;
    }
};

std::uint8_t* endOf(std::uint32_t* table, std::int64_t words) { return align64(table + words); }

}  // namespace

std::uint8_t* initTabBitRevNorm(int order, std::uint32_t* table) {
    if (order < 2) return reinterpret_cast<std::uint8_t*>(table);
    const std::uint32_t n = 1u << (order - 2);
    RevCounter rc(order - 2);
    table[0] = 0;
    for (std::uint32_t i = 1; i < n; ++i) table[i] = 2 * rc.next();
    table[n] = 0;
    return endOf(table, n + 1);
}

std::uint8_t* initTabBitRev(int order, std::uint32_t* table) {
    if (order < 2) return reinterpret_cast<std::uint8_t*>(table);
    const std::uint32_t n = 1u << (order - 2);
    RevCounter rc(order - 2);
    std::uint32_t front = 0, back = n - 1;
    for (std::uint32_t i = 1; i < n; ++i) {
        const std::uint32_t j = rc.next();
        if (i < j) {
            table[front++] = 4 * i;
            table[front++] = 4 * j;
        } else if (i == j) {
            table[back--] = 4 * i;
        }
    }
    table[front] = 0;
    table[n] = 0;
    return endOf(table, n + 1);
}

std::uint8_t* initTabBitRevLarge(int order, int k, std::uint32_t* table) {
    const std::uint32_t f = 1u << (order - 2 * k);
    RevCounter rc(order - 2 * k);
    table[0] = 0;
    for (std::uint32_t i = 1; i < f; ++i) table[i] = rc.next() << k;
    return initTabBitRev(2 * k, table + f);
}

}  // namespace zot::fft
