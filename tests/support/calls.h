// A call of any source and destination type with its extra arguments bound, for tables of argument
// checks: source, source step, destination, destination step, size.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>

#include "zotip/types.h"

namespace zt {

using AnyCall = std::function<StatusCode(const void*, int, void*, int, ImageSize)>;

template <class S, class D, class... X>
AnyCall bind_call(StatusCode (*f)(const S*, int, D*, int, ImageSize, X...), X... extra) {
    return [=](const void* s, int ss, void* d, int ds, ImageSize r) {
        return f(static_cast<const S*>(s), ss, static_cast<D*>(d), ds, r, extra...);
    };
}

// One row of a table of argument checks: what is checked, the status it must give, and the status
// the call gave.
struct StatusCase {
    const char* what;
    StatusCode want;
    StatusCode got;
};

// One row of a table of faults: a null source or destination, the two steps, the size, and the
// status the call must give.
struct FaultRow {
    const char* what;
    bool null_src, null_dst;
    int ss, ds;
    ImageSize r;
    StatusCode want;
};

// Runs each row against a zeroed 512-byte source and a 512-byte destination (room for steps of 128
// bytes); a call that fails leaves every destination byte as it was.
inline void check_fault_rows(const char* name, const AnyCall& call, std::initializer_list<FaultRow> rows) {
    alignas(64) static const unsigned char src[512] = {};
    alignas(64) unsigned char dst[512];
    for (const FaultRow& f : rows) {
        std::memset(dst, 0x5A, sizeof dst);
        const StatusCode got = call(f.null_src ? nullptr : src, f.ss, f.null_dst ? nullptr : dst, f.ds, f.r);
        EXPECT_EQ(got, f.want) << name << ": " << f.what;
        if (got != StatusOk)
            for (unsigned char b : dst) ASSERT_EQ(b, 0x5A) << name << ": " << f.what << " wrote";
    }
}

}  // namespace zt
