// The examiner's tally of the free recall section: the first and second
// members of the learned pairs with a count each, and a third list of the
// words named that are not on them (intrusions). The screen draws the three
// lists and the entry box from this model and forwards clicks and keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace torv {

struct WordList;
struct PictureList;

// One tally entry as stored in the result record (32 bytes).
struct RecallSlot {
    std::uint8_t timesNamed = 0;  // 0 = not named
    std::array<char, 30> word{};  // zero-terminated, at most 29 characters
    std::uint8_t intrusion = 0;   // 1 for a word that is not a target

    std::string wordText() const;
    void setWord(const std::string& text);  // cut to 29 characters
};
static_assert(sizeof(RecallSlot) == 32);

enum class RecallList { FirstMembers = 0, SecondMembers = 1, Intrusions = 2 };

struct RecallRow {
    std::string word;                         // the text, or the picture name for a picture row
    int count = 0;                            // 0..255
    bool picture = false;                     // the word column shows the picture of that name
    bool bold() const { return count == 0; }  // not yet named (when not highlighted)
    std::string countText() const { return std::to_string(count); }
};

// Clicks and keys on a list; each acts on the list's selected row.
enum class RecallInput {
    LeftClick,
    LeftDoubleClick,
    Space,  // count + 1
    RightClick,
    RightDoubleClick,
    Backspace,  // count - 1
    Left,
    Right,  // focus to the neighbouring list
};

struct RecallInputResult {
    bool rowChanged = false;          // a count changed or a row was removed
    std::optional<RecallList> focus;  // Left/Right: the list that takes the focus
};

struct RecallAddResult {
    bool accepted = false;  // false: empty box, or refused by the intrusion limit
    // Refused by the limit: the message for a box with the stop icon; the
    // entry keeps its text.
    std::string errorText;
    std::string errorCaption;
    // Rows to scroll into view and redraw, -1 for none.
    int firstRow = -1;
    int secondRow = -1;
    int intrusionRow = -1;
    bool focusEntry = false;  // the entry box takes the focus (it was cleared)
};

struct RecallQuestion {
    std::string text;  // Yes/No with the question icon
    std::string caption;
};

class FreeRecallModel {
public:
    static constexpr int kMaxEntryLength = 29;

    explicit FreeRecallModel(const WordList& list);
    explicit FreeRecallModel(const PictureList& list);  // target rows show pictures

    bool pictureEdition() const { return picture_; }
    int itemCount() const { return n_; }

    const std::string& title() const { return title_; }
    const std::string& wordHeading() const { return wordHeading_; }
    const std::string& countHeading() const { return countHeading_; }
    const std::string& addCaption() const { return addCaption_; }
    const std::string& helpLine() const { return helpLine_; }
    // Verbal: caption; picture edition: the picture file name of the button.
    const std::string& doneCaption() const { return doneCaption_; }

    const std::vector<RecallRow>& rows(RecallList list) const;

    // The entry box: letters become upper case, at most 29 characters kept.
    const std::string& entryText() const { return entry_; }
    void setEntryText(const std::string& text);
    bool addEnabled() const { return !entry_.empty(); }
    RecallAddResult add();

    // Selection of each list: a row index, -1 for none.
    int selectedRow(RecallList list) const;
    void select(RecallList list, int row);
    RecallInputResult input(RecallList list, RecallInput what);

    // Done: with text left in the entry box the screen asks this question
    // first and passes the answer to finish().
    std::optional<RecallQuestion> doneQuestion() const;
    // Yes adds the word (a refusal by the limit comes back for the screen to
    // show; Done goes on regardless), then the slots are filled.
    RecallAddResult finish(bool addWord);

    // 4n slots: first members, second members, intrusions, then zero slots.
    // Filled by finish().
    const std::vector<RecallSlot>& tallySlots() const { return slots_; }

private:
    void setUp(std::vector<std::string> first, std::vector<std::string> second);
    std::vector<RecallRow>& rowsOf(RecallList list);
    void fillSlots();

    bool picture_ = false;
    int n_ = 0;
    std::string title_, wordHeading_, countHeading_, addCaption_, helpLine_, doneCaption_;
    std::array<std::vector<RecallRow>, 3> lists_;
    std::array<int, 3> selected_{-1, -1, -1};
    std::string entry_;
    std::vector<RecallSlot> slots_;
};

}  // namespace torv
