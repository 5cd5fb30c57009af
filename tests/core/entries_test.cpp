// The entries stand back to back in the list's order, each jumping through its own read-only slot.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "zotip.h"

namespace {

// Checks the library's exported entries as loaded in the running process. The names come from two
// list files, taking the text before the first space of each non-empty line; dlsym turns a name
// into an address, and decode reads the instruction bytes there to find the slot it jumps through.
// The tests then compare neighbouring entries, slot targets and page protection, and confirm that
// unbuilt names do not resolve.
std::vector<std::string> read_names(const char* path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(line.substr(0, line.find(' ')));
    return out;
}

// Protection of the mapping that holds an address, as "r--p", "rw-p", ...
std::string protection_of(const void* p) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    auto a = reinterpret_cast<std::uintptr_t>(p);
    while (std::getline(maps, line)) {
        unsigned long lo, hi;
        char perm[8] = {0};
        if (std::sscanf(line.c_str(), "%lx-%lx %7s", &lo, &hi, perm) == 3 && a >= lo && a < hi)
            return perm;
    }
    // No mapping holds the address; the empty string then fails the callers' comparison with "r-".
    return "";
}

struct Entry {
    const unsigned char* code;
    void* const* slot;
};

Entry decode(const std::string& name) {
    void* sym = dlsym(RTLD_DEFAULT, name.c_str());
    EXPECT_NE(sym, nullptr) << name;
    auto code = static_cast<const unsigned char*>(sym);
    // lea r11, [rip + disp32]
    EXPECT_EQ(code[0], 0x4C) << name;
    EXPECT_EQ(code[1], 0x8D) << name;
    EXPECT_EQ(code[2], 0x1D) << name;
    // jmp qword [r11]
    EXPECT_EQ(code[7], 0x41) << name;
    EXPECT_EQ(code[8], 0xFF) << name;
    EXPECT_EQ(code[9], 0x23) << name;
    std::int32_t disp;
    // The displacement starts at byte 3 and may be unaligned, so it is copied rather than read
    // through a cast pointer.
    std::memcpy(&disp, code + 3, 4);
    // The displacement is signed and counts from the end of the 7-byte lea: code at 0x1000 with
    // disp 0x2FF9 gives slot 0x4000.
    return {code, reinterpret_cast<void* const*>(code + 7 + disp)};
}

TEST(Entries, StandBackToBackInListOrderWithOwnReadOnlySlots) {
    const auto built = read_names(ZOT_IMPLEMENTED_LIST);
    const auto all = read_names(ZOT_ALL_NAMES_LIST);
    ASSERT_EQ(all.size(), 3293u);
    ASSERT_FALSE(built.empty());
    // The built names keep the order of the full list.
    std::size_t pos = 0;
    // One forward scan serves all names, as pos never moves back; a name listed too early runs pos
    // to the end.
    for (const auto& n : built) {
        while (pos < all.size() && all[pos] != n) ++pos;
        ASSERT_LT(pos, all.size()) << n << " is out of order or not in the list";
    }
    std::set<void*> targets;
    Entry prev{};
    for (std::size_t i = 0; i < built.size(); ++i) {
        Entry e = decode(built[i]);
        if (i > 0) {
            // An entry is 10 bytes, a 7-byte lea and a 3-byte jmp, so any padding between entries
            // fails here.
            EXPECT_EQ(e.code, prev.code + 10) << built[i];
            EXPECT_EQ(e.slot, prev.slot + 1) << built[i];
        }
        void* target = *e.slot;
        EXPECT_TRUE(targets.insert(target).second) << built[i] << " shares its implementation";
        EXPECT_NE(target, static_cast<const void*>(e.code));
        prev = e;
    }
    // The table is relocated at load time and read-only afterwards.
    EXPECT_EQ(protection_of(decode(built.front()).slot).substr(0, 2), "r-");
    EXPECT_EQ(protection_of(decode(built.back()).slot).substr(0, 2), "r-");
    std::printf("%zu of %zu exported names are built\n", built.size(), all.size());
}

TEST(Entries, NamesWithoutImplementationAreNotExported) {
    const auto built = read_names(ZOT_IMPLEMENTED_LIST);
    const std::set<std::string> have(built.begin(), built.end());
    for (const auto& n : read_names(ZOT_ALL_NAMES_LIST))
        if (!have.count(n)) EXPECT_EQ(dlsym(RTLD_DEFAULT, n.c_str()), nullptr) << n;
    // Implementations are never exported.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "q5_zotiGetLibVersion"), nullptr);
}

TEST(Entries, PassArgumentsAndResultUnchanged) {
    // Starts at -1 so that the expected step can only come from the call: 100 three-byte pixels
    // take 300 bytes, and 320 includes 20 of padding.
    int step = -1;
    zot8u* p = zotiMalloc_8u_C3(100, 2, &step);
    EXPECT_EQ(step, 320);
    ASSERT_NE(p, nullptr);
    zotiFree(p);
    EXPECT_EQ(zotiGetLibVersion(), zotiGetLibVersion());
}

}  // namespace
