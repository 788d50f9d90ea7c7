/*
 * Counts how often each word was recalled, in three lists: the first and second words of the
 * items, and intrusions that belong to neither. Typed words pass through setEntryText and add,
 * while clicks and keys change counts through input. finish takes in a pending word if asked and
 * then copies the lists into slots_, a fixed array of 4 * n_ records. Until then the slots do not
 * follow the counts.
 */
#include "administration/FreeRecallModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "administration/ContentLists.h"
#include "administration/TextCase.h"

namespace torv {

namespace {

// fillSlots stores the count in one byte, where 256 would wrap to 0.
constexpr int kMaxCount = 255;
constexpr std::size_t kSlotWord = 29;

// Compares byte for byte, so an upper-cased entry finds only rows held in capitals.
int findRow(const std::vector<RecallRow>& rows, const std::string& word) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].word == word) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string RecallSlot::wordText() const {
    const auto end = std::find(word.begin(), word.end(), '\0');
    return std::string(word.begin(), end);
}

void RecallSlot::setWord(const std::string& text) {
    // Clearing first leaves no letters of a longer earlier word behind, and ends a shorter one for
    // wordText.
    word.fill('\0');
    std::memcpy(word.data(), text.data(), std::min(text.size(), kSlotWord));
}

FreeRecallModel::FreeRecallModel(const WordList& list) {
    title_ = list.text(22);
    wordHeading_ = list.text(24);
    countHeading_ = list.text(25);
    addCaption_ = list.text(26);
    helpLine_ = list.text(27);
    doneCaption_ = list.text(28);
    std::vector<std::string> first, second;
    // Bounded by the items actually held, so a file whose count is too high cannot index past
    // them.
    const int n = usableItemCount(list);
    for (int i = 0; i < n; ++i) {
        first.push_back(list.items[static_cast<std::size_t>(i)].word[0]);
        second.push_back(list.items[static_cast<std::size_t>(i)].word[1]);
    }
    setUp(std::move(first), std::move(second));
}

// picture_ has to be set before the body runs, because setUp copies it into the rows. The title
// and help line stay unset for picture versions.
FreeRecallModel::FreeRecallModel(const PictureList& list) : picture_(true) {
    wordHeading_ = list.text(25);
    countHeading_ = list.text(26);
    addCaption_ = list.text(27);
    doneCaption_ = list.text(29);
    std::vector<std::string> first, second;
    const int n = usableItemCount(list);
    for (int i = 0; i < n; ++i) {
        first.push_back(list.items[static_cast<std::size_t>(i)].name[1]);
        second.push_back(list.items[static_cast<std::size_t>(i)].name[2]);
    }
    setUp(std::move(first), std::move(second));
}

void FreeRecallModel::setUp(std::vector<std::string> first, std::vector<std::string> second) {
    n_ = static_cast<int>(first.size());
    for (auto& word : first) lists_[0].push_back(RecallRow{std::move(word), 0, picture_});
    for (auto& word : second) lists_[1].push_back(RecallRow{std::move(word), 0, picture_});
    // Room for n_ rows in each word list and 2 * n_ intrusions: 32 slots for 8 items.
    slots_.assign(static_cast<std::size_t>(4 * n_), RecallSlot{});
}

const std::vector<RecallRow>& FreeRecallModel::rows(RecallList list) const {
    return lists_[static_cast<std::size_t>(list)];
}

std::vector<RecallRow>& FreeRecallModel::rowsOf(RecallList list) {
    return lists_[static_cast<std::size_t>(list)];
}

void FreeRecallModel::setEntryText(const std::string& text) {
    // Upper case makes "dog" and "Dog" count on the same row.
    entry_ = upperCase1252(text.substr(0, kMaxEntryLength));
}

RecallAddResult FreeRecallModel::add() {
    RecallAddResult result;
    if (entry_.empty()) return result;
    auto countUp = [](RecallRow& row) { row.count = std::min(kMaxCount, row.count + 1); };

    // Both lists are searched, so a word that stands in each is counted in each.
    result.firstRow = findRow(lists_[0], entry_);
    if (result.firstRow >= 0) countUp(lists_[0][static_cast<std::size_t>(result.firstRow)]);
    result.secondRow = findRow(lists_[1], entry_);
    if (result.secondRow >= 0) countUp(lists_[1][static_cast<std::size_t>(result.secondRow)]);

    auto& intrusions = lists_[2];
    result.intrusionRow = findRow(intrusions, entry_);
    if (result.intrusionRow >= 0) {
        countUp(intrusions[static_cast<std::size_t>(result.intrusionRow)]);
    } else if (result.firstRow < 0 && result.secondRow < 0) {
        // Keeps the rows within the slots: with 8 items, 16 list words and at most 16 intrusions
        // fill 32. An intrusion already listed can still be counted at the limit, since it needs
        // no new row.
        if (static_cast<int>(intrusions.size()) >= 2 * n_) {
            char text[96];
            std::snprintf(text, sizeof text, "You cannot enter more than %d intrusive words.",
                          2 * n_);
            // No count has changed on this path, and entry_ is kept so that the word can still be
            // edited.
            RecallAddResult refused;
            refused.errorText = text;
            refused.errorCaption = "ERROR";
            return refused;
        }
        intrusions.push_back(RecallRow{entry_, 1, false});
        result.intrusionRow = static_cast<int>(intrusions.size()) - 1;
    }
    entry_.clear();
    result.accepted = true;
    result.focusEntry = true;
    return result;
}

int FreeRecallModel::selectedRow(RecallList list) const {
    return selected_[static_cast<std::size_t>(list)];
}

void FreeRecallModel::select(RecallList list, int row) {
    const int size = static_cast<int>(rows(list).size());
    // A row the list does not have clears the selection.
    selected_[static_cast<std::size_t>(list)] = row >= 0 && row < size ? row : -1;
}

RecallInputResult FreeRecallModel::input(RecallList list, RecallInput what) {
    RecallInputResult result;
    auto& listRows = rowsOf(list);
    int& selected = selected_[static_cast<std::size_t>(list)];
    // Checked again here because a selection outside the list must yield no row to change.
    RecallRow* row = selected >= 0 && selected < static_cast<int>(listRows.size())
                         ? &listRows[static_cast<std::size_t>(selected)]
                         : nullptr;
    switch (what) {
        case RecallInput::LeftClick:
        case RecallInput::LeftDoubleClick:
        case RecallInput::Space:
            if (row && row->count < kMaxCount) {
                ++row->count;
                result.rowChanged = true;
            }
            break;
        case RecallInput::RightClick:
        case RecallInput::RightDoubleClick:
        case RecallInput::Backspace:
            if (row && row->count > 0) {
                --row->count;
                result.rowChanged = true;
                // An intrusion exists only while it is counted, whereas the given words stay
                // listed at 0. The selection is cleared, as the same index would now mean the next
                // word. The row pointer is invalid after the erase.
                if (list == RecallList::Intrusions && row->count == 0) {
                    listRows.erase(listRows.begin() + selected);
                    selected = -1;
                }
            }
            break;
        case RecallInput::Left:
        case RecallInput::Right: {
            // Two steps forward modulo 3 equal one step back without a negative value: Left from
            // list 0 gives 2.
            const int step = what == RecallInput::Right ? 1 : 2;
            const auto target = static_cast<RecallList>((static_cast<int>(list) + step) % 3);
            // Only the first n rows carry their selection over, by index.
            int& into = selected_[static_cast<std::size_t>(target)];
            // A row the target lacks, or one from n_ on, is not carried over; the target's own
            // selection is then cleared if it lies below n_. With 8 items and nothing selected
            // here, intrusion row 9 stays selected but row 5 does not.
            const int from = selected;
            if (from >= 0 && from < n_ && from < static_cast<int>(rows(target).size()))
                into = from;
            else if (into < n_)
                into = -1;
            result.focus = target;
            break;
        }
    }
    return result;
}

std::optional<RecallQuestion> FreeRecallModel::doneQuestion() const {
    // Nothing typed means nothing to ask; the caller can finish at once.
    if (entry_.empty()) return std::nullopt;
    return RecallQuestion{"Would you like to add the word \"" + entry_ + "\" to the list?",
                          "Add Word?"};
}

RecallAddResult FreeRecallModel::finish(bool addWord) {
    RecallAddResult result;
    if (addWord) result = add();
    // Runs even if add refused the word: the slots then hold the lists without it, and the result
    // carries the error text.
    fillSlots();
    return result;
}

void FreeRecallModel::fillSlots() {
    // Starts from blank slots so that rows removed since an earlier fill leave nothing behind.
    slots_.assign(static_cast<std::size_t>(4 * n_), RecallSlot{});
    std::size_t next = 0;
    // Slots are filled without gaps in list order. With 8 items the first words take 0..7, the
    // second 8..15 and the intrusions start at 16.
    for (std::size_t list = 0; list < 3; ++list) {
        for (const RecallRow& row : lists_[list]) {
            if (next >= slots_.size()) return;
            RecallSlot& slot = slots_[next++];
            slot.timesNamed = static_cast<std::uint8_t>(row.count);
            slot.setWord(row.word);
            slot.intrusion = list == 2 ? 1 : 0;
        }
    }
}

}  // namespace torv
