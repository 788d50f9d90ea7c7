// Content of our own for the section tests: a verbal word list, in memory or
// written as a data folder with "wls.dat", and a small picture list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "administration/ContentLists.h"
#include "support/TempDir.h"

namespace torv::testing {

inline const std::vector<std::pair<std::string, std::string>>& verbalPairs() {
    static const std::vector<std::pair<std::string, std::string>> pairs = {
        {"LANTERN", "HARBOR"}, {"PEBBLE", "ORCHARD"}, {"VIOLIN", "MEADOW"}, {"CANDLE", "RIVER"},
        {"BASKET", "THUNDER"}, {"MIRROR", "GARDEN"},  {"SADDLE", "ISLAND"}, {"PENCIL", "FOREST"},
        {"BUCKET", "VALLEY"},  {"KETTLE", "CASTLE"},
    };
    return pairs;
}

inline std::string verbalText(int i) {
    switch (i) {
        case 0:
            return "Examiner password";
        case 13:
            return "Paired Associates";
        case 14:
            return "Read the first word of each pair aloud.";
        case 22:
            return "Free Recall";
        case 23:
            return "Name all the words you can remember.";
        case 29:
            return "On the test you just completed, did you try your best?";
        case 30:
            return "Yes";
        case 31:
            return "No";
        default:
            return "Text " + std::to_string(i);
    }
}

// `n` items (at most 10) of verbalPairs() with IR and DR foils.
inline WordList makeWordList(int n = 10) {
    WordList list;
    list.itemCount = n;
    list.displayMs = 2000;
    for (int i = 0; i < 32; ++i) list.texts.push_back(verbalText(i));
    for (int i = 0; i < n; ++i) {
        WordItem item;
        item.word[0] = verbalPairs()[static_cast<std::size_t>(i)].first;
        item.word[1] = verbalPairs()[static_cast<std::size_t>(i)].second;
        for (int k = 2; k < 6; ++k)
            item.word[static_cast<std::size_t>(k)] = "FOIL" + std::to_string(i * 10 + k);
        list.items.push_back(item);
    }
    return list;
}

// `n` picture items whose cue and answer name their item ("cue1.png",
// "answer1.png") and the 33 texts "P0" to "P32".
inline PictureList makePictureList(int n = 2) {
    PictureList list;
    list.itemCount = n;
    for (int i = 0; i < 33; ++i) list.texts.push_back("P" + std::to_string(i));
    for (int i = 0; i < n; ++i) {
        PictureItem item;
        item.name[1] = "cue" + std::to_string(i) + ".png";
        item.name[2] = "answer" + std::to_string(i) + ".png";
        list.items.push_back(item);
    }
    return list;
}

// The same list as a list file named "Verbal.wl", with "wls.dat" naming it
// as version `versionId`.
inline void writeVerbalVersion(const TempDir& dir, int versionId, int n = 10) {
    const WordList list = makeWordList(n);
    std::string file = std::to_string(n) + " 2000 N\n";
    for (const WordItem& item : list.items)
        for (const std::string& word : item.word) file += word + " ";
    file += "\n";
    for (int i = 0; i < n; ++i) file += "T F ";
    file += "\n";
    for (const std::string& text : list.texts) file += text + "#\n";
    for (int f = 0; f < 6; ++f) file += "Arial\n400 20\n";
    dir.write("Verbal.wl", file);
    dir.write("wls.dat",
              std::to_string(versionId) + "\nEnglish\nVerbal.wl\nNames.mnf\nEnglish.grp\n");
}

// The bytes of record `testId` of a result file (empty when the file is shorter).
inline std::string resultRecord(const TempDir& dir, const std::string& suffix, int testId,
                                std::size_t size) {
    const std::string file = dir.read("TORV" + suffix);
    const std::size_t at = static_cast<std::size_t>(testId) * size;
    return file.size() >= at + size ? file.substr(at, size) : std::string();
}

inline std::string le32(std::int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace torv::testing
