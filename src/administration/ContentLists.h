// The content of one version as read from its list file: fonts, screen texts,
// items, order rule and presentation time. One object per list file, shared
// by every version, test and section that names that file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace torv {

struct FontEntry {
    std::string face;  // Windows-1252
    int weight = 400;  // 0..1000
    int size = 0;      // in 1/480 of the screen height
};

struct ContentList {
    std::array<FontEntry, 6> fonts;
    std::vector<std::string> texts;  // 32 (word list) or 33 (picture list), Windows-1252
    int itemCount = 0;
    bool randomOrder = false;
    int displayMs = 0;
    std::string fileName;
    // Presentation order of the recognition trials, rebuilt by buildOrder().
    std::vector<int> order;

    virtual ~ContentList() = default;

    // texts[i], or an empty text for an index the list does not have.
    const std::string& text(int i) const;
    // Side flags of trial position p: true when the correct answer is shown on the right.
    virtual bool rightSide(int position) const = 0;

    // Seeds the C library generator with `seed` (the monotonic milliseconds
    // since start-up stand for the classic clock()), then fills `order` with
    // 0 .. 2 * itemCount - 1 and shuffles it when randomOrder is set.
    void buildOrder(unsigned seed);
};

struct WordItem {
    std::array<std::string, 6> word;  // pair, IR foils, DR foils
    bool rightFirst = false;
    bool rightSecond = false;
};

struct WordList final : ContentList {
    std::vector<WordItem> items;
    bool rightSide(int position) const override;
};

struct PictureItem {
    std::array<std::string, 10> name;  // picture file names in "Images"
    bool rightFirst = false;
    bool rightSecond = false;
};

struct PictureList final : ContentList {
    std::vector<PictureItem> items;
    bool rightSide(int position) const override;
};

// The items a section can give: the count read, never more than the items
// held, nor than `limit` (what the section's record has room for).
template <class List>
int usableItemCount(const List& list, int limit = 1 << 30) {
    const int held = static_cast<int>(list.items.size());
    return list.itemCount < 0 ? 0 : std::min({list.itemCount, held, limit});
}

}  // namespace torv
