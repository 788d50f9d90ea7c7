// "Oral Test Results": the counts of a test given on paper, or the way into
// a fast administration. The rules live in reports/OralResultsModel.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

#include "platform/Ports.h"
#include "reports/OralResultsModel.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace torv::ui {

class OralResultsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFastMode = 1107;

    OralResultsDialog(OralResultsModel& model, std::function<bool(const OralEntry&)> store, Ui& ui,
                      QWidget* parent = nullptr);

    void accept() override;
    QLineEdit* box(OralBox b) const { return boxes_[static_cast<std::size_t>(b)]; }

private:
    void versionChosen(int index);
    void readFields();

    OralResultsModel& model_;
    std::function<bool(const OralEntry&)> store_;
    Ui& ui_;
    QComboBox* version_;
    QDateEdit* date_;
    QPushButton* ok_;
    QPushButton* fast_;
    std::array<QLineEdit*, kOralBoxCount> boxes_{};
    std::array<QLabel*, kOralBoxCount> names_{};
    std::array<QLabel*, kOralBoxCount> maxima_{};
};

// The reports subsystem's dialog port with Qt.
class QtReportsUi final : public ReportsUi {
public:
    explicit QtReportsUi(Ui& ui) : ui_(ui) {}
    OralDialogResult oralResults(OralResultsModel& model,
                                 const std::function<bool(const OralEntry&)>& store) override;

private:
    Ui& ui_;
};

}  // namespace torv::ui
