// "Report Builder": the test and the comparison groups of the comparative
// report, thin over ReportBuilderModel. F1 is swallowed; Escape closes.
#pragma once

#include <QDialog>
#include <string>

#include "reports/ReportDialogModels.h"

class QComboBox;
class QPushButton;

namespace torv::ui {

class GroupTreeWidget;

class ReportBuilderDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Closed, Print, Preview };

    // The model is open on the current patient; standard sets live in `dataFolder`.
    ReportBuilderDialog(ReportBuilderModel& model, Ui& ui, std::string dataFolder,
                        QWidget* parent = nullptr);
    Outcome outcome() const { return outcome_; }
    GroupTreeWidget* groupTree() const { return tree_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void finish(Outcome outcome);

    ReportBuilderModel& model_;
    Ui& ui_;
    std::string dataFolder_;
    QComboBox* tests_;
    GroupTreeWidget* tree_;
    QPushButton* print_;
    QPushButton* preview_;
    Outcome outcome_ = Outcome::Closed;
};

}  // namespace torv::ui
