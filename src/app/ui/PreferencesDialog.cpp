/*
 * Shows the chart printing choice and the automatic backup folder, and writes them back on OK. The
 * constructor builds the widgets first and then fills them from openPreferences; accept collects
 * them into a PreferencesValues and hands that to applyPreferences. Cancel skips accept, so the
 * settings stay as they were.
 */
#include "app/ui/PreferencesDialog.h"

#include <QFile>

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/PreferencesRules.h"
#include "platform/ui/DialogFrame.h"

namespace torv::ui {

namespace {

// The label belongs to the given parent, which deletes it; callers only add it to a layout.
QLabel* explanation(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setWordWrap(true);
    label->setContentsMargins(22, 0, 0, 6);  // under the radio button's text
    return label;
}

}  // namespace

PreferencesDialog::PreferencesDialog(Settings& settings, std::string documentsFolder, Ui& ui,
                                     QWidget* parent)
    : QDialog(parent), settings_(settings), ui_(ui) {
    setWindowTitle(QStringLiteral("Preferences"));

    auto* chart = new QGroupBox(QStringLiteral("Chart Printing"), this);
    // Both radio buttons share the group box as parent, which makes them exclusive: checking one
    // clears the other.
    solid_ = new QRadioButton(QStringLiteral("High-Resolution/Color Printing"), chart);
    solid_->setObjectName(QStringLiteral("1099"));
    dashed_ = new QRadioButton(QStringLiteral("Black and White Printing"), chart);
    dashed_->setObjectName(QStringLiteral("1100"));
    auto* chartLayout = new QVBoxLayout(chart);
    chartLayout->addWidget(solid_);
    chartLayout->addWidget(explanation(
        "Choose this option if you have no trouble printing charts. It prints solid lines on the "
        "chart.",
        chart));
    chartLayout->addWidget(dashed_);
    chartLayout->addWidget(explanation(
        "Choose this option to print dotted and dashed lines instead of solid ones so that they "
        "are distinct on black and white printers.",
        chart));

    auto* folderLabel = new QLabel(QStringLiteral("Automatic backup directory:"), this);
    backupFolder_ = new QLineEdit(this);
    backupFolder_->setObjectName(QStringLiteral("1122"));
    folderLabel->setBuddy(backupFolder_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chart);
    layout->addWidget(folderLabel);
    layout->addWidget(backupFolder_);
    layout->addWidget(buttons);
    // At least 420 wide with the style's margins; the layout fixes the size.
    layout->addStrut(420 - 2 * style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
    makeFixedDialog(this);

    // A chart choice of 0 selects solid lines and any other value the dashed ones. As accept
    // writes only 0 or 1, another stored number becomes 1 after OK.
    const PreferencesValues values = openPreferences(settings_, documentsFolder);
    (values.chartChoice == 0 ? solid_ : dashed_)->setChecked(true);
    backupFolder_->setText(QFile::decodeName(QByteArray::fromStdString(values.backupFolder)));
}

// Closes the dialog even when applyPreferences returns a message: the message is shown first, and
// the user does not come back to the fields.
void PreferencesDialog::accept() {
    PreferencesValues values;
    values.chartChoice = solid_->isChecked() ? 0 : 1;
    // Stored as the file system names the folder; a text the file name
    // encoding cannot carry is refused rather than changed.
    const QString typed = backupFolder_->text();
    // Encoding and decoding again must give back the typed text. A character missing from the file
    // name encoding would come back different, and the folder is then marked as not storable
    // instead of being passed on altered. A path with a null character is turned down too, since
    // file system calls would end the name there.
    const QByteArray path = QFile::encodeName(typed);
    if (QFile::decodeName(path) == typed && !path.contains('\0'))
        values.backupFolder = path.toStdString();
    else
        values.backupFolderStorable = false;
    const PreferencesOutcome outcome = applyPreferences(settings_, values);
    if (!outcome.message.empty())
        ui_.message(outcome.message, outcome.caption, outcome.icon, Buttons::Ok);
    QDialog::accept();
}

}  // namespace torv::ui
