// The stack a call runs on, made unlike a fresh one: every word below the caller's frame set to a
// chosen pattern, and the call's frame started at a chosen offset. A routine that computes on
// memory it never wrote (a spill slot, the lanes past a short load) then shows it in its results
// or its flags.
#pragma once

#include <alloca.h>

#include <cstddef>
#include <cstdint>

namespace zt {

// 256 KiB of the stack below the caller set to word.
__attribute__((noinline)) inline void dirty_stack(std::uint32_t word) {
    volatile std::uint32_t junk[64 * 1024];
    for (std::size_t i = 0; i < 64 * 1024; ++i) junk[i] = word;
    (void)junk[0];
}
// f() called with its frame pad bytes further down the stack.
template <class F>
__attribute__((noinline)) void at_stack_offset(int pad, const F& f) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(alloca(std::size_t(pad) + 1));
    p[0] = 0xFF;
    f();
}

}  // namespace zt
