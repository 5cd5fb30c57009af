// A resize benchmark's source and destination sizes, and the label of a pair: "256x256->128x128".
#pragma once

#include <string>

namespace zotbench {

struct Scale {
    int sw, sh, dw, dh;
};

inline std::string scale_name(const Scale& s) {
    return std::to_string(s.sw) + "x" + std::to_string(s.sh) + "->" + std::to_string(s.dw) + "x" +
           std::to_string(s.dh);
}

}  // namespace zotbench
