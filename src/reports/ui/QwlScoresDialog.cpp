/*
 * Edits a patient's five subtest scores and the way the test was given. openTexts() turns the
 * stored values into box texts and a list index; accept() sends the texts back through validate()
 * and writes to the caller's variables after success. Cancel goes straight to QDialog::reject, so
 * those variables stay as they were. They are held by reference and must outlive the dialog.
 */
#include "reports/ui/QwlScoresDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"
#include "reports/QwlScoresRules.h"

namespace torv::ui {

QwlScoresDialog::QwlScoresDialog(SubtestScores& scores, int& qwlType, Ui& ui, QWidget* parent)
    : QDialog(parent), scores_(scores), qwlType_(qwlType), ui_(ui) {
    setWindowTitle(QStringLiteral("QWL Scores"));

    auto* instructions = new QLabel(
        QStringLiteral("Enter the patient's scores on the QWL in the boxes below. If a particular "
                       "subtest was not taken, leave the box blank."),
        this);
    instructions->setWordWrap(true);
    instructions->setMinimumWidth(300);

    // The order must match that of the texts from openTexts() and those given to validate(), since
    // a box is known by its index alone.
    static const char* const kLabels[SubtestScores::kCount] = {"IR:", "DR:", "CNS:", "PA:", "FR:"};
    const QwlOpening opening = openTexts(scores, qwlType);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const int boxWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16;
    for (int i = 0; i < SubtestScores::kCount; ++i) {
        auto* box = new QLineEdit(fromWin1252(opening.texts[i]), this);
        // Names run on from 1067, so the CNS box, index 2, is "1069".
        box->setObjectName(QString::number(1067 + i));
        box->setMaxLength(5);
        box->setFixedWidth(boxWidth);
        form->addRow(QString::fromLatin1(kLabels[i]), box);
        boxes_[i] = box;
    }
    testType_ = new QComboBox(this);
    testType_->setObjectName(QStringLiteral("1109"));
    // The position in this list is what openTexts() supplies and validate() receives, so the two
    // entries cannot be reordered here alone.
    testType_->addItems({QStringLiteral("Oral"), QStringLiteral("Computerized")});
    testType_->setCurrentIndex(opening.listIndex);
    form->addRow(QStringLiteral("Test Type:"), testType_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QwlScoresDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(instructions);
    layout->addLayout(form);
    layout->addWidget(buttons);
    makeFixedDialog(this);
    boxes_[0]->setFocus();
}

void QwlScoresDialog::accept() {
    QwlTexts texts;
    // A character without a Windows-1252 form becomes '?', which no number holds.
    for (int i = 0; i < SubtestScores::kCount; ++i) texts[i] = toWin1252(boxes_[i]->text());
    const QwlResult result = validate(texts, testType_->currentIndex());
    if (!result.ok) {
        // The dialog stays open with the texts as typed, and neither scores_ nor qwlType_ has been
        // touched.
        ui_.message(result.message, result.caption, result.icon, Buttons::Ok);
        return;
    }
    scores_ = result.scores;
    qwlType_ = result.qwlType;
    QDialog::accept();
}

}  // namespace torv::ui
