/*
 * Serves the trial data of a loaded list: a bounds-checked text lookup, the recognition order and
 * the side of the correct answer per trial position.
 */
#include "administration/ContentLists.h"

#include <cstdlib>
#include <utility>

namespace torv {

const std::string& ContentList::text(int i) const {
    static const std::string empty;
    return i >= 0 && i < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(i)]
                                                        : empty;
}

void ContentList::buildOrder(unsigned seed) {
    // Reseeds even for a fixed order; rand is process-wide, so later draws such as pickDummyName's
    // follow from this seed too.
    std::srand(seed);
    order.clear();
    for (int i = 0; i < 2 * itemCount; ++i) order.push_back(i);
    if (!randomOrder || order.empty()) return;
    // j always lies before k, so every element but the first moves at least once.
    for (std::size_t k = 1; k < order.size(); ++k) {
        // With j strictly below k the swaps form one cycle, so no position keeps its own number;
        // two entries always become 1, 0.
        const std::size_t j = static_cast<std::size_t>(std::rand() & 0x7FFF) % k;
        std::swap(order[k], order[j]);
    }
}

namespace {
template <class Item>
bool sideOf(const std::vector<Item>& items, int position) {
    if (position < 0) return false;
    const auto i = static_cast<std::size_t>(position / 2);
    if (i >= items.size()) return false;
    // Position 5 is item 2, second trial.
    return position % 2 == 0 ? items[i].rightFirst : items[i].rightSecond;
}
}  // namespace

bool WordList::rightSide(int position) const { return sideOf(items, position); }
bool PictureList::rightSide(int position) const { return sideOf(items, position); }

}  // namespace torv
