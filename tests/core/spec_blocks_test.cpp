// Every specification family's blocks through the rules of spec_blocks/harness.h; the rows live in
// spec_blocks/*.cpp, one file per group of families.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "core/spec_blocks/harness.h"

namespace zt::spec {

// The vector is a function-local static, so it is constructed on the first call; code that adds
// rows during static initialisation in another source file cannot reach it too early.
std::vector<Family>& families() {
    static std::vector<Family> f;
    return f;
}
std::vector<WorkCall>& work_calls() {
    static std::vector<WorkCall> w;
    return w;
}

namespace {

// Asks the query for the block size and falls back to block_bytes when there is no query or it
// reports 0. The check is EXPECT because gtest's ASSERT macros need a function returning void.
std::size_t good_size(const Family& f, const Init& g) {
    std::size_t bytes = 0;
    if (g.query) {
        EXPECT_EQ(g.query(&bytes), 0) << f.name << " / " << g.name << ": size query";
    }
    return bytes ? bytes : f.block_bytes;
}

// Every executor that does not accept the block refuses it and writes nothing.
void expect_refused(const Family& f, const std::string& what, std::uint8_t* mem, int good_index) {
    // The accepts entries are indices into f.good. Passing -1 matches none of those indices, so
    // each executor of the family must then refuse; passing a real index skips the executors that
    // take that block.
    for (const Exec& e : f.execs) {
        bool accepted = false;
        for (int a : e.accepts) accepted |= a == good_index;
        if (accepted) continue;
        Sink out;
        const StatusCode st = e.run(mem, out);
        EXPECT_LT(st, 0) << f.name << " / " << e.name << " on " << what;
        EXPECT_TRUE(out.untouched()) << f.name << " / " << e.name << " wrote on " << what;
    }
}

TEST(SpecBlocks, GoodInitsFitTheirQueryAndRun) {
    ASSERT_FALSE(families().empty());
    for (const Family& f : families()) {
        for (std::size_t gi = 0; gi < f.good.size(); ++gi) {
            const Init& g = f.good[gi];
            // The block has exactly the queried size, so a query that reports too little shows up
            // as a write outside it.
            Block b(good_size(f, g));
            ASSERT_EQ(g.run(b.p()), 0) << f.name << " / " << g.name;
            EXPECT_TRUE(b.intact_outside()) << f.name << " / " << g.name << " wrote past its size";
            for (const Exec& e : f.execs) {
                for (int a : e.accepts) {
                    if (a != int(gi)) continue;
                    Sink out;
                    EXPECT_GE(e.run(b.p(), out), 0) << f.name << " / " << e.name << " on " << g.name;
                }
            }
            EXPECT_TRUE(b.intact_outside()) << f.name << " / " << g.name << " executors wrote past it";
        }
    }
}

TEST(SpecBlocks, FailedInitsWriteNothingAndAreRefused) {
    for (const Family& f : families()) {
        for (const Init& bad : f.bad) {
            ASSERT_LT(bad.want, 0) << f.name << " / " << bad.name;
            if (bad.query) {
                std::size_t bytes = 0;
                EXPECT_EQ(bad.query(&bytes), bad.want) << f.name << " / " << bad.name << ": query";
            }
            // Two fills are needed because a write that repeats the byte already there goes
            // unseen: storing zeros changes nothing over 0x00 but shows over 0xC3.
            for (unsigned char fill : {0x00, 0xC3}) {
                Block b(f.block_bytes);
                b.fill(fill);
                const auto before = b.bytes();
                EXPECT_EQ(bad.run(b.p()), bad.want) << f.name << " / " << bad.name;
                EXPECT_TRUE(b.intact_outside()) << f.name << " / " << bad.name << " wrote past it";
                if (!bad.may_write) {
                    EXPECT_TRUE(b.bytes() == before) << f.name << " / " << bad.name << " wrote";
                }
                // Whatever the failed call left, the plain fill or a partial header, must not pass
                // for a specification.
                expect_refused(f, "the block of " + bad.name, b.p(), -1);
            }
            // A failed initialisation over a block that held a good specification leaves no usable
            // specification behind either when the refusal comes after the first write.
            if (bad.may_write && !f.good.empty()) {
                // The larger of the two sizes is taken because both the good initialiser and the
                // failing one run on this block. Rows without may_write are left out: they leave
                // the good specification whole, and executors would rightly accept it.
                Block b(std::max(f.block_bytes, good_size(f, f.good[0])));
                ASSERT_EQ(f.good[0].run(b.p()), 0) << f.name;
                EXPECT_EQ(bad.run(b.p()), bad.want) << f.name << " / " << bad.name;
                expect_refused(f, "a good block re-initialised by " + bad.name, b.p(), -1);
            }
        }
    }
}

TEST(SpecBlocks, UninitialisedBlocksAreRefused) {
    for (const Family& f : families()) {
        Block zero(f.block_bytes);
        zero.fill(0);
        expect_refused(f, "an all-zero block", zero.p(), -1);
        // Fixed seeds keep a failure repeatable, and the message gives the small seed rather than
        // the product, which wraps modulo 2^64.
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            Block r(f.block_bytes);
            r.fill_random(seed * 0x9E3779B97F4A7C15ull);
            expect_refused(f, "a random block (seed " + std::to_string(seed) + ")", r.p(), -1);
        }
    }
}

TEST(SpecBlocks, BlocksOfAnotherConfigurationAreRefused) {
    for (const Family& f : families()) {
        for (std::size_t gi = 0; gi < f.good.size(); ++gi) {
            Block b(good_size(f, f.good[gi]));
            ASSERT_EQ(f.good[gi].run(b.p()), 0) << f.name << " / " << f.good[gi].name;
            // Complements GoodInitsFitTheirQueryAndRun: there the executors that list gi must
            // succeed on this block, here the remaining ones must refuse it without writing.
            expect_refused(f, "a block of " + f.good[gi].name, b.p(), int(gi));
        }
    }
}

TEST(SpecBlocks, WorkBuffersHoldNothingACallDependsOn) {
    for (const WorkCall& w : work_calls()) {
        std::size_t bytes = 0;
        ASSERT_EQ(w.query(&bytes), 0) << w.name;
        std::vector<std::uint8_t> first;
        StatusCode first_status = 0;
        for (int pass = 0; pass < 2; ++pass) {
            // A call that needs no buffer reports 0 bytes; it is then given a null pointer, and
            // the one-byte block only keeps the later check valid.
            Block b(bytes ? bytes : 1);
            if (pass == 0) b.fill(0);
            else b.fill_random(0xB10C5EEDull);
            Sink out;
            const StatusCode st = w.run(bytes ? b.p() : nullptr, out);
            EXPECT_TRUE(b.intact_outside()) << w.name << " wrote past its queried buffer";
            // The pass over zeros sets the expected status and output; the pass over random bytes
            // must reproduce both, so a read of buffer content that was not written first shows up
            // as a difference.
            if (pass == 0) {
                EXPECT_GE(st, 0) << w.name;
                first = out.all();
                first_status = st;
            } else {
                EXPECT_EQ(st, first_status) << w.name;
                EXPECT_TRUE(out.all() == first) << w.name << ": the output depends on the buffer";
            }
        }
    }
}

TEST(SpecBlocks, Census) {
    std::set<std::string> names;
    std::size_t execs = 0, bad = 0;
    for (const Family& f : families()) {
        // Failure messages identify a family by its name alone, so a duplicate would make them
        // ambiguous.
        EXPECT_TRUE(names.insert(f.name).second) << "two families named " << f.name;
        execs += f.execs.size();
        bad += f.bad.size();
    }
    std::printf("%zu families, %zu executors, %zu failing initialisations, %zu work-buffer calls\n",
                families().size(), execs, bad, work_calls().size());
}

}  // namespace
}  // namespace zt::spec
