// "Chart Builder": a test, a chart type, up to five groups and a live
// preview, thin over ChartBuilderModel. Print and Preview end the dialog for
// the view's report routing; Copy and "Save As..." export the decorated chart.
#pragma once

#include <QDialog>
#include <QWidget>

#include "groups/ChartBuilderModel.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace torv {
class Ui;
}

namespace torv::ui {

class GroupTreeWidget;

// Pane 1084: the chosen chart undecorated at the widget's resolution.
class ChartPreview : public QWidget {
    Q_OBJECT
public:
    ChartPreview(ChartBuilderModel& model, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(400, 267); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartBuilderModel& model_;
};

class ChartBuilderDialog : public QDialog {
    Q_OBJECT
public:
    enum class Outcome { Closed, Print, Preview };

    // The model has been opened on the patient's tests.
    ChartBuilderDialog(ChartBuilderModel& model, Ui& ui, QWidget* parent = nullptr);

    Outcome outcome() const { return outcome_; }
    void copyChart();
    void saveChartAs();
    ChartPreview* preview() const { return preview_; }

private:
    // The controls from the model's state, then the preview redrawn.
    void showState();
    void readType();
    void finish(Outcome outcome);

    ChartBuilderModel& model_;
    Ui& ui_;
    QComboBox* tests_;
    QRadioButton* bar_;
    QRadioButton* percent_;
    QRadioButton* z_;
    QCheckBox* regression_;
    GroupTreeWidget* tree_;
    ChartPreview* preview_;
    QPushButton* print_;
    QPushButton* previewButton_;
    QPushButton* copy_;
    QPushButton* saveAs_;
    int treeFills_ = -1;
    bool showing_ = false;
    Outcome outcome_ = Outcome::Closed;
};

}  // namespace torv::ui
