/*
 * Builds the dialog's controls and keeps them in step with a ChartBuilderModel held by reference.
 * A user's action goes to the model first; showState() then reads the model back into the controls
 * and asks the preview to repaint, so the screen shows what the model accepted rather than what
 * was clicked. The showing_ flag is raised during that read-back so that the handlers do not take
 * it for new input. Print and Preview end the dialog with their choice in outcome_, while Copy and
 * Save As export an image and leave it open.
 */
#include "groups/ui/ChartBuilderDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/ui/QtText.h"
#include "groups/GroupSet.h"
#include "groups/ui/ChartImage.h"
#include "groups/ui/GroupTreeWidget.h"
#include "platform/Numbers.h"
#include "platform/Ports.h"

namespace torv::ui {

ChartPreview::ChartPreview(ChartBuilderModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("1084"));
    // Qt no longer clears the background before a paint, so the paint must cover the whole pane;
    // paintChartPreview() does so by filling it white first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(300, 200);
}

// Nothing is cached: the chart is drawn anew from the model at the current size, so update() is
// enough after a model change.
void ChartPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintChartPreview(painter, model_, width(), height(), logicalDpiX(), logicalDpiY());
}

namespace {

QPushButton* button(const char* id, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(id));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in another
    // control would then click one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

ChartBuilderDialog::ChartBuilderDialog(ChartBuilderModel& model, Ui& ui, QWidget* parent)
    : QDialog(parent), model_(model), ui_(ui) {
    setObjectName(QStringLiteral("ChartBuilderDialog"));
    setWindowTitle(QStringLiteral("Chart Builder"));

    tests_ = new QComboBox(this);
    tests_->setObjectName(QStringLiteral("1079"));
    for (const ChartTest& t : model_.tests()) tests_->addItem(fromWin1252(t.label));

    bar_ = new QRadioButton(QStringLiteral("Bar Chart (Percent Correct)"), this);
    bar_->setObjectName(QStringLiteral("1080"));
    percent_ = new QRadioButton(QStringLiteral("Line Chart (Percent Correct)"), this);
    percent_->setObjectName(QStringLiteral("1081"));
    z_ = new QRadioButton(QStringLiteral("Line Chart (Z-Scores)"), this);
    z_->setObjectName(QStringLiteral("1082"));
    // Makes the three buttons exclusive and gives them one shared signal. The ids are not used for
    // the choice; readType() looks at the buttons themselves.
    auto* types = new QButtonGroup(this);
    types->addButton(bar_, 0);
    types->addButton(percent_, 1);
    types->addButton(z_, 2);
    regression_ = new QCheckBox(QStringLiteral("Show Regression Line"), this);
    regression_->setObjectName(QStringLiteral("1083"));

    tree_ = new GroupTreeWidget(this);
    tree_->setObjectName(QStringLiteral("1176"));
    auto* select = button("1138", QStringLiteral("Select Standard Set"), this);
    auto* save = button("1139", QStringLiteral("Save As Standard Set"), this);
    auto* clear = button("1140", QStringLiteral("Clear All Selections"), this);

    preview_ = new ChartPreview(model_, this);
    print_ = button("1086", QStringLiteral("Print"), this);
    previewButton_ = button("1078", QStringLiteral("Preview"), this);
    copy_ = button("1089", QStringLiteral("Copy"), this);
    saveAs_ = button("1088", QStringLiteral("Save As..."), this);
    auto* close = button("2", QStringLiteral("Close"), this);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Choose a test date:"), this));
    left->addWidget(tests_);
    left->addWidget(new QLabel(QStringLiteral("Which type of chart would you like?"), this));
    left->addWidget(bar_);
    left->addWidget(percent_);
    left->addWidget(z_);
    left->addWidget(regression_);
    left->addWidget(new QLabel(QStringLiteral("Which group(s) would you like to compare against?"), this));
    left->addWidget(tree_, 1);
    auto* setButtons = new QHBoxLayout;
    setButtons->addWidget(select);
    setButtons->addWidget(save);
    setButtons->addWidget(clear);
    left->addLayout(setButtons);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Preview:"), this));
    right->addWidget(preview_, 1);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    for (QPushButton* b : {print_, previewButton_, copy_, saveAs_, close}) actions->addWidget(b);
    right->addLayout(actions);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 0);
    layout->addLayout(right, 1);
    resize(900, 520);

    // Connected after the items are in, because the first addItem() moves the index from -1 to 0
    // and would arrive here as a choice. The signal also fires for setCurrentIndex() in
    // showState(), hence the showing_ test.
    connect(tests_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_) return;
        model_.chooseTest(index);
        showState();
    });
    // idClicked comes from clicks and not from setChecked(), so the button showState() checks does
    // not lead back here.
    connect(types, &QButtonGroup::idClicked, this, [this](int) {
        if (showing_) return;
        readType();
        showState();
    });
    // Unlike clicked, toggled also fires when showState() calls setChecked(); without the showing_
    // test that would write to the model and start a nested showState().
    connect(regression_, &QCheckBox::toggled, this, [this](bool on) {
        if (showing_) return;
        model_.setRegression(on);
        showState();
    });
    // The widget has already changed the check in the model's own tree. The model reacts first,
    // and showState() then draws the checks as it left them.
    connect(tree_, &GroupTreeWidget::checkChanged, this, [this] {
        model_.checkChanged();
        showState();
    });
    connect(select, &QPushButton::clicked, this, [this] {
        model_.selectStandardSet();
        showState();
    });
    connect(save, &QPushButton::clicked, this, [this] { model_.saveStandardSet(); });
    connect(clear, &QPushButton::clicked, this, [this] {
        model_.clearAllSelections();
        showState();
    });
    connect(print_, &QPushButton::clicked, this, [this] { finish(Outcome::Print); });
    connect(previewButton_, &QPushButton::clicked, this, [this] { finish(Outcome::Preview); });
    connect(copy_, &QPushButton::clicked, this, [this] { copyChart(); });
    connect(saveAs_, &QPushButton::clicked, this, [this] { saveChartAs(); });
    connect(close, &QPushButton::clicked, this, [this] { finish(Outcome::Closed); });

    // The handlers are connected by now, so this first fill of the controls also relies on
    // showing_.
    model_.refresh();
    showState();
}

// Percent is the fallback: it is chosen when neither the bar nor the Z-score button is checked.
void ChartBuilderDialog::readType() {
    model_.setType(bar_->isChecked() ? ChartType::Bar : z_->isChecked() ? ChartType::ZScore : ChartType::Percent);
}

void ChartBuilderDialog::showState() {
    showing_ = true;
    tests_->setCurrentIndex(model_.chosen());
    z_->setEnabled(model_.zEnabled());
    switch (model_.type()) {
    case ChartType::Bar: bar_->setChecked(true); break;
    case ChartType::Percent: percent_->setChecked(true); break;
    case ChartType::ZScore: z_->setChecked(true); break;
    }
    regression_->setEnabled(model_.regressionEnabled());
    regression_->setChecked(model_.regression());
    for (QPushButton* b : {print_, previewButton_, copy_, saveAs_}) b->setEnabled(model_.exportsEnabled());
    // A changed fill count means the tree's items were replaced, so the widget must build its own
    // anew. Otherwise sync() redraws the checks and keeps the current item and the scroll
    // position. For example, -1 against a count of 1 rebuilds and stores 1; a later call that
    // still finds 1 just syncs.
    if (treeFills_ != model_.treeFills()) {
        treeFills_ = model_.treeFills();
        tree_->setModel(&model_.tree());
    } else {
        tree_->sync();
    }
    showing_ = false;
    // update() queues the repaint; it runs from the event loop, after this method has finished
    // with the controls.
    preview_->update();
}

// Print and Preview are refused while the model allows no exports; closing always works. The
// outcome is stored before done(), which ends exec() and lets the caller read it. Escape does not
// pass through here and leaves a new dialog's outcome_ at Closed.
void ChartBuilderDialog::finish(Outcome outcome) {
    if (outcome != Outcome::Closed && !model_.exportsEnabled()) return;
    outcome_ = outcome;
    done(outcome == Outcome::Closed ? QDialog::Rejected : QDialog::Accepted);
}

namespace {

// Uses the resolution of the screen the dialog is on, then that of the primary screen, and 96 dpi
// when there is neither.
QImage exportImage(ChartBuilderModel& model, QWidget* widget) {
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const int dpiX = screen ? static_cast<int>(screen->logicalDotsPerInchX()) : 96;
    const int dpiY = screen ? static_cast<int>(screen->logicalDotsPerInchY()) : 96;
    return chartImage(model, dpiX, dpiY);
}

}  // namespace

// The model may refuse the export, and then nothing is copied. showState() comes after
// prepareExport() so that the controls match the state the image is drawn from.
void ChartBuilderDialog::copyChart() {
    if (!model_.prepareExport()) return;
    showState();
    const QImage image = exportImage(model_, this);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->setImage(image);
    ui_.message(kCopiedText, "TORV", Icon::Information, Buttons::Ok);
}

// The model is asked before the file dialog opens, so a refusal comes before the user has picked a
// name.
void ChartBuilderDialog::saveChartAs() {
    if (!model_.prepareExport()) return;
    showState();
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ChartSaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters({QStringLiteral("Bitmap Files (*.bmp)"), QStringLiteral("PNG Files (*.png)"),
                           QStringLiteral("All Files (*)")});
    // A name typed without an extension gets this one. The format follows the path's ending, so
    // "chart" becomes "chart.bmp" and is written as BMP.
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.selectFile(QStringLiteral("chart.bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().front();
    const QImage image = exportImage(model_, this);
    // Success is silent; a failure names the path, converted for the message text.
    if (!saveChartImage(image, path))
        ui_.message(formatC(kChartNotSavedFormat, toWin1252(path).c_str()), "TORV", Icon::Error, Buttons::Ok);
}

}  // namespace torv::ui
