// The right pane: the current patient's details and the test record tree.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/Command.h"
#include "reports/ComparativeReport.h"
#include "reports/PerQuestionReport.h"
#include "groups/ChartBuilderModel.h"
#include "reports/PhysicianReport.h"
#include "reports/ReportDialogModels.h"

class QFrame;
class QPrinter;
class QGroupBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace torv {
class GroupSets;
class Locale;
class REDURAri;
class Settings;
class Ui;
class VersionCatalog;
}

namespace torv::ui {

// What the report commands need beside the document.
struct ReportContext {
    Settings* settings = nullptr;
    Ui* ui = nullptr;
    const VersionCatalog* catalog = nullptr;
    GroupSets* groupSets = nullptr;
    std::function<QPrinter&()> printer;       // the printer of the run
    std::function<void(Command)> post;        // runs a command later, through the frame
};

class CLUMOView : public QWidget {
    Q_OBJECT
public:
    CLUMOView(REDURAri& document, Locale& locale, ReportContext reports, QWidget* parent = nullptr);
    ~CLUMOView() override;

    // "Physician Report...": the dialog on the test selected in the tree, then
    // printing or the preview as it was closed.
    void physicianReport();
    PhysicianReportModel& physicianModel() { return physicianModel_; }
    PrintJob& physicianJob() { return *physicianJob_; }
    // The page of the dialog's test, or nothing without a patient or test.
    std::optional<PhysicianPage> physicianPageNow();

    // "Per-Question Report..." and "Comparative Report...": the dialog on the
    // test selected in the tree, then printing or the preview.
    void perQuestionReport();
    void comparativeReport();
    PerQuestionReportModel& perQuestionModel() { return *perQuestionModel_; }
    // Null without group sets.
    ReportBuilderModel* reportBuilder() { return reportBuilder_.get(); }
    PrintJob& perQuestionJob() { return *perQuestionJob_; }
    PrintJob& comparativeJob() { return *comparativeJob_; }
    // The inputs of the dialogs' tests, or nothing without a patient or test.
    std::optional<PerQuestionInput> perQuestionInputNow();
    std::optional<ComparativeInput> comparativeInputNow();
    // "Build Chart...": the chart builder on the test selected in the tree,
    // then printing or the preview as it was closed.
    void buildChart();
    ChartBuilderModel& chartModel() { return *chartModel_; }
    PrintJob& chartJob() { return *chartJob_; }

    void refresh();
    // The test tree, made when first needed: until a patient is shown an
    // empty frame of its look stands in its place, which is far quicker to
    // make at start-up.
    QTreeWidget* testTree();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectByProgram(QTreeWidgetItem* item);
    void onCurrentItemChanged(QTreeWidgetItem* current);
    void layoutTree();
    QWidget* treeArea() const;
    int treeTestIndex();
    std::int32_t treeTestId();
    // Prints or previews the active job after its dialog closed with `preview` or print.
    void startActiveJob(bool preview);
    void selectTestItem(int index);

    REDURAri& document_;
    Locale& locale_;
    QGroupBox* details_;
    QLabel* name_;
    QLabel* gender_;
    QLabel* birth_;
    QLabel* education_;
    QLabel* treeLabel_;
    QTreeWidget* tree_ = nullptr;
    QFrame* emptyTree_ = nullptr;
    bool programSelecting_ = false;

    ReportContext reports_;
    PhysicianReportModel physicianModel_;
    std::unique_ptr<PhysicianPrintJob> physicianJob_;
    std::unique_ptr<PerQuestionReportModel> perQuestionModel_;
    std::unique_ptr<PerQuestionPrintJob> perQuestionJob_;
    std::unique_ptr<ReportBuilderModel> reportBuilder_;
    std::unique_ptr<ComparativePrintJob> comparativeJob_;
    std::unique_ptr<ChartBuilderModel> chartModel_;
    std::unique_ptr<ChartPrintJob> chartJob_;
    // The job the next print or preview uses, and the dialog a closed preview returns to.
    PrintJob* activeJob_ = nullptr;
    BuilderDialog* returnTo_ = nullptr;
};

}  // namespace torv::ui
