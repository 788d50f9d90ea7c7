/*
 * Steps through the items of the paired associates dialog, with answer_ as the working copy of the
 * current item's entry in responses_. correct() and incorrect() fill or open that copy, next() and
 * previous() store it and move current_, and showItem() loads the copy for the new item. Focus
 * moves are left in focusRequest_ until the screen takes them.
 */
#include "administration/PairedAssociatesModel.h"

#include <algorithm>

#include "administration/ContentLists.h"
#include "administration/TextCase.h"

namespace torv {

namespace {

// stimulus() and expected() return references, so an empty list needs an object that outlives the
// call.
const std::string kNothing;

}  // namespace

PairedAssociatesModel::PairedAssociatesModel(const WordList& list) {
    title_ = list.text(13);
    instruction_ = list.text(14);
    stimulusLabel_ = list.text(15);
    expectedLabel_ = list.text(16);
    recordedLabel_ = list.text(17);
    correctCaption_ = list.text(18);
    incorrectCaption_ = list.text(19);
    previousCaption_ = list.text(20);
    nextCaption_ = list.text(21);
    const int n = usableItemCount(list);
    for (int i = 0; i < n; ++i) {
        stimuli_.push_back(list.items[static_cast<std::size_t>(i)].word[0]);
        expected_.push_back(list.items[static_cast<std::size_t>(i)].word[1]);
    }
    // One response per stimulus, so current_ is a valid index into both.
    responses_.assign(stimuli_.size(), std::string());
}

PairedAssociatesModel::PairedAssociatesModel(const PictureList& list) : picture_(true) {
    title_ = list.text(14);
    correctCaption_ = list.text(19);
    incorrectCaption_ = list.text(20);
    previousCaption_ = list.text(21);
    nextCaption_ = list.text(22);
    const int n = usableItemCount(list);
    for (int i = 0; i < n; ++i) {
        stimuli_.push_back(list.items[static_cast<std::size_t>(i)].name[1]);
        expected_.push_back(list.items[static_cast<std::size_t>(i)].name[2]);
    }
    responses_.assign(stimuli_.size(), std::string());
}

const std::string& PairedAssociatesModel::stimulus() const {
    return stimuli_.empty() ? kNothing : stimuli_[static_cast<std::size_t>(current_)];
}

const std::string& PairedAssociatesModel::expected() const {
    return expected_.empty() ? kNothing : expected_[static_cast<std::size_t>(current_)];
}

void PairedAssociatesModel::setAnswerText(const std::string& text) {
    if (editable_) answer_ = upperCase1252(text);
}

PaStep PairedAssociatesModel::correct() {
    // If the expected answer is empty, next() stores nothing and the item stays.
    answer_ = expected();
    return next();
}

PaStep PairedAssociatesModel::incorrect() {
    if (picture_) {
        answer_ = "Incorrect";
        return next();
    }
    editable_ = true;
    // With the box emptied, next() does nothing until the examiner has typed an answer.
    answer_.clear();
    focusRemembered_ = true;
    focusRequest_ = PaFocus::AnswerBox;
    return PaStep::Continue;
}

PaStep PairedAssociatesModel::next() {
    if (answer_.empty()) return PaStep::Continue;
    if (focusRemembered_) {
        focusRemembered_ = false;
        focusRequest_ = PaFocus::Restore;
    }
    editable_ = false;
    if (stimuli_.empty()) return PaStep::Finished;
    responses_[static_cast<std::size_t>(current_)] = answer_;
    // current_ stays on the last item: with 8 items it stops at 7, so the accessors remain in
    // range after Finished.
    if (current_ + 1 >= itemCount()) return PaStep::Finished;  // the last answer is stored
    ++current_;
    showItem();
    return PaStep::Continue;
}

void PairedAssociatesModel::previous() {
    if (stimuli_.empty()) return;
    // Stored before the check for the first item, so the answer is kept even when there is nowhere
    // to go back to. An empty answer is stored too.
    responses_[static_cast<std::size_t>(current_)] = answer_;
    if (current_ == 0) return;
    --current_;
    editable_ = false;
    showItem();
}

PairedAssociatesModel::KeyResult PairedAssociatesModel::key(char letter, bool focusInAnswerBox) {
    KeyResult result;
    if (focusInAnswerBox) return result;
    if (letter == 'C' || letter == 'c') {
        result.handled = true;
        result.step = correct();
    } else if (letter == 'I' || letter == 'i') {
        result.handled = true;
        result.step = incorrect();
    }
    return result;
}

PaFocus PairedAssociatesModel::takeFocusRequest() {
    const PaFocus request = focusRequest_;
    focusRequest_ = PaFocus::None;
    return request;
}

void PairedAssociatesModel::showItem() { answer_ = responses_[static_cast<std::size_t>(current_)]; }

}  // namespace torv
