// The parsed name list: every name taken apart into stem, types, layout and flags by the naming
// rule (stem_type_tail; a type field of two element types is source then destination; a tail is a
// layout, flags, then _L), and the built column agrees with what the library exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/names.h"
#include "zotip.h"

namespace {

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

const std::vector<zt::ListedName>& rows() {
    static const auto r = zt::listed_names();
    return r;
}

std::map<std::string, zt::ListedName> by_name() {
    std::map<std::string, zt::ListedName> m;
    for (const auto& r : rows()) m[r.name] = r;
    return m;
}

TEST(Names, EveryListedNameHasOneRow) {
    ASSERT_EQ(rows().size(), 3293u);
    std::set<std::string> seen;
    for (const auto& r : rows()) EXPECT_TRUE(seen.insert(r.name).second) << r.name;
}

// Names of every shape the list holds, taken apart by hand.
TEST(Names, PartsFollowTheNamingRule) {
    struct Case {
        const char* name;
        int subsystem;
        const char *stem, *src, *dst, *layout, *flags;
    };
    const Case cases[] = {
        {"zotiCopy_8u_C3AC4R", 4, "zotiCopy", "8u", "8u", "C3AC4", "R"},
        {"zotiCopy_8u_P3C3R", 4, "zotiCopy", "8u", "8u", "P3C3", "R"},
        {"zotiCopy_16s_C4CR", 4, "zotiCopy", "16s", "16s", "C4", "C,R"},
        {"zotiSet_32f_AC4MR", 4, "zotiSet", "32f", "32f", "AC4", "M,R"},
        {"zotiCopyConstBorder_16u_C3IR_L", 5, "zotiCopyConstBorder", "16u", "16u", "C3", "I,R,L"},
        {"zotiConvert_32f8u_C1RSfs", 6, "zotiConvert", "32f", "8u", "C1", "R,Sfs"},
        {"zotiConvert_8s16u_C1Rs", 6, "zotiConvert", "8s", "16u", "C1", "R,s"},
        {"zotiBinToGray_1u8u_C1R", 6, "zotiBinToGray", "1u", "8u", "C1", "R"},
        {"zotiAdd_16s_AC4IRSfs_L", 7, "zotiAdd", "16s", "16s", "AC4", "I,R,Sfs,L"},
        {"zotiDiv_Round_8u_C1IRSfs", 8, "zotiDiv_Round", "8u", "8u", "C1", "I,R,Sfs"},
        {"zotiMalloc_32fc_C2_L", 1, "zotiMalloc", "32fc", "32fc", "C2", "L"},
        {"zotiFree", 1, "zotiFree", "", "", "", ""},
        {"zotiResizeGetSize_L", 43, "zotiResizeGetSize", "", "", "", "L"},
        {"zotrResize_8u_C1PV", 63, "zotrResize", "8u", "8u", "C1", "P,V"},
    };
    const auto m = by_name();
    for (const auto& c : cases) {
        auto it = m.find(c.name);
        ASSERT_NE(it, m.end()) << c.name;
        const auto& r = it->second;
        EXPECT_EQ(r.subsystem, c.subsystem) << c.name;
        EXPECT_EQ(r.stem, c.stem) << c.name;
        EXPECT_EQ(r.src, c.src) << c.name;
        EXPECT_EQ(r.dst, c.dst) << c.name;
        EXPECT_EQ(r.layout, c.layout) << c.name;
        EXPECT_EQ(join(r.flags), c.flags) << c.name;
    }
}

// Put back together, the parts give the name: nothing is dropped or split in the wrong place.
TEST(Names, PartsReassembleTheName) {
    for (const auto& r : rows()) {
        std::string typ = r.src == r.dst ? r.src : r.src + r.dst;
        std::string tail = r.layout;
        for (const auto& f : r.flags)
            if (f != "L") tail += f;
        std::string back = r.stem;
        if (!typ.empty()) back += "_" + typ;
        if (!tail.empty()) back += "_" + tail;
        if (r.has("L")) back += "_L";
        EXPECT_EQ(back, r.name);
    }
}

TEST(Names, BuiltColumnIsWhatTheLibraryExports) {
    // The library is loaded: this test names one of its entries.
    void (*volatile keep)(void*) = &zotiFree;
    ASSERT_NE(keep, nullptr);
    std::set<std::string> implemented;
    std::ifstream in(ZOT_IMPLEMENTED_LIST);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) implemented.insert(l);
    ASSERT_FALSE(implemented.empty());
    std::size_t built = 0;
    for (const auto& r : rows()) {
        EXPECT_EQ(r.built, implemented.count(r.name) == 1) << r.name;
        EXPECT_EQ(r.built, dlsym(RTLD_DEFAULT, r.name.c_str()) != nullptr) << r.name;
        built += r.built;
    }
    EXPECT_EQ(built, implemented.size());
}

}  // namespace
