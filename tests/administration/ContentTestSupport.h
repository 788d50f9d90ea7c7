// Small list files written by the tests.
#pragma once

#include <string>
#include <vector>

#include "support/MemorySettings.h"

namespace torv::testing {

inline std::string sixFonts(int entries = 6) {
    std::string s;
    for (int i = 0; i < entries; ++i)
        s += "; entry " + std::to_string(i) + "\n\nFace" + std::to_string(i) + "\n400 " +
             std::to_string(10 + i) + "\n";
    return s;
}

// A list file of `count` items of `tokens` words each ("W<item>_<k>"),
// alternating side flags, `texts` texts "T<k>#" and the six fonts.
inline std::string listFile(int count, int tokens, int texts, int displayMs = 5, char order = 'N',
                            const std::string& fonts = sixFonts()) {
    std::string s = std::to_string(count) + " " + std::to_string(displayMs) + " " + order + "\n";
    for (int i = 0; i < count; ++i) {
        for (int k = 0; k < tokens; ++k)
            s += "W" + std::to_string(i) + "_" + std::to_string(k) + " ";
        s += "\n";
    }
    for (int i = 0; i < count; ++i) s += i % 2 ? "T F " : "F T ";
    s += "\n";
    for (int t = 0; t < texts; ++t) s += "T" + std::to_string(t) + "#\n";
    return s + fonts;
}

inline std::string wordListFile(int count, int displayMs = 5, char order = 'N') {
    return listFile(count, 6, 32, displayMs, order);
}
inline std::string pictureListFile(int count, int displayMs = 5, char order = 'N') {
    return listFile(count, 10, 33, displayMs, order);
}

// One five-line group of "wls.dat".
inline std::string versionLines(int id, const std::string& name, const std::string& list,
                                const std::string& names = "Names.mnf",
                                const std::string& groups = "Groups.txt") {
    return std::to_string(id) + "\n" + name + "\n" + list + "\n" + names + "\n" + groups + "\n";
}

}  // namespace torv::testing
