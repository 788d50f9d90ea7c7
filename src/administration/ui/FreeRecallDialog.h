// The examiner's tally of the free recall section: the two target lists and
// the intrusion list, the entry box with Add (the default button) and Done.
// In the picture edition the target rows and Done show pictures.
#pragma once

#include <array>

#include "administration/FreeRecallModel.h"
#include "administration/ui/Pictures.h"
#include "administration/ui/TestScreenDialog.h"

class QLineEdit;
class QPushButton;

namespace torv::ui {

class RecallListCtrl;

class FreeRecallDialog : public TestScreenDialog {
    Q_OBJECT
public:
    FreeRecallDialog(const ScreenEnvironment& env, FreeRecallModel& model, std::string passwordPrompt,
                     QWidget* parent);

    RecallListCtrl* list(RecallList which) const { return lists_[static_cast<std::size_t>(which)]; }

protected:
    void prepare() override;
    void layoutControls() override;
    void showEvent(QShowEvent* event) override;

private:
    void add();
    void done();
    void showAddResult(const RecallAddResult& result);
    void refreshList(RecallList which);
    void refreshEntry();
    void listInput(RecallList which, RecallInput what);
    void makeColumns();
    QRect doneRect() const;

    FreeRecallModel& model_;
    QLabel* title_;
    QLabel* help_;
    std::array<RecallListCtrl*, 3> lists_{};
    QLineEdit* entry_;
    QPushButton* add_;
    QPushButton* done_;
    PictureSet pictures_;
    bool columnsMade_ = false;
    bool focusSet_ = false;
};

}  // namespace torv::ui
