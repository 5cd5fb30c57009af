// The parsed name list the build writes (names.tsv): one row per exported name with its stem,
// source and destination types, layout, flags and whether the library builds it. Tests iterate
// these rows instead of typing names again.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zt {

struct ListedName {
    std::string name, stem, src, dst, layout;
    int subsystem = 0;
    std::vector<std::string> flags;  // C, I, M, R, Sfs, s, P, V, L (the _L form)
    bool built = false;

    bool has(const std::string& f) const {
        for (const auto& x : flags)
            if (x == f) return true;
        return false;
    }
};

// "-" stands for an empty field.
inline std::vector<ListedName> listed_names(const char* path = ZOT_NAMES_TSV) {
    std::vector<ListedName> out;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '\t')) f.push_back(cell == "-" ? "" : cell);
        if (f.size() != 8) continue;
        ListedName n;
        n.name = f[0];
        n.subsystem = std::stoi(f[1]);
        n.stem = f[2];
        n.src = f[3];
        n.dst = f[4];
        n.layout = f[5];
        std::stringstream fl(f[6]);
        while (std::getline(fl, cell, ','))
            if (!cell.empty()) n.flags.push_back(cell);
        n.built = f[7] == "yes";
        out.push_back(n);
    }
    return out;
}

// The order of the argument checks of every name whose row in the family table states it
// (checks.tsv): name -> the checks in order (Width, Size, Pointers, Steps, Range, BitOffset, Row).
inline std::map<std::string, std::vector<std::string>> check_orders(const char* path = ZOT_CHECKS_TSV) {
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::vector<std::string>& v = out[line.substr(0, tab)];
        std::stringstream ss(line.substr(tab + 1));
        std::string cell;
        while (std::getline(ss, cell, ','))
            if (!cell.empty()) v.push_back(cell);
    }
    return out;
}

// The first word of every line of the list of implemented names the build writes: the names.
inline std::vector<std::string> implemented_names(const char* path = ZOT_IMPLEMENTED_LIST) {
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(line.substr(0, line.find(' ')));
    return out;
}

}  // namespace zt
