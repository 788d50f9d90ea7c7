/*
 * Implements the program's UI, settings, locale and clock ports on Qt. Texts cross the boundary as
 * Windows-1252 and are converted on the way, while file paths use the file system's encoding
 * through QFile. Message boxes and the file dialog run modally over the widget dialogParent()
 * picks. Refresh and progress calls are passed to handlers registered later and do nothing until
 * then. The settings methods open a new QSettings per call, so no store stays open between calls.
 */
#include "platform/ui/QtPorts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <cmath>

#include "platform/SettingsNames.h"
#include "platform/ui/DialogFrame.h"
#include "platform/ui/QtText.h"
#include "platform/OleDate.h"

namespace torv::ui {

// Tries the running modal dialog first, then the active window, then a visible main window, which
// serves when another application has the focus. Null is a valid result and gives a box without a
// parent.
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("QMainWindow")) return w;
    return nullptr;
}

namespace {

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// A box placed beside an owner that asks for it, once it knows its own size
// and before it is mapped, so it never shows over the owner first.
class ProgramMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    // The base handler runs first because the placement reads size() afterwards.
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        // keepsMessageBoxesClear must answer false for a null owner, since the next test
        // dereferences it.
        if (!keepsMessageBoxesClear(owner) || !owner->isVisible()) return;
        QScreen* where = owner->screen();
        if (!where) return;
        // The box gets the owner's frame from the window manager.
        const QRect ownerFrame = owner->frameGeometry();
        // frameGeometry() includes the title bar and borders, geometry() does not. With the frame
        // at (100, 100) and the contents at (108, 131) the offset is (8, 31).
        const QPoint topLeftFrame = owner->geometry().topLeft() - ownerFrame.topLeft();
        const QSize frameExtra = ownerFrame.size() - owner->geometry().size();
        const QRect frame = placeBeside(ownerFrame, size() + frameExtra, where->availableGeometry());
        // placeBeside works on whole frames but setGeometry takes the contents, so the offset is
        // added back: a frame placed at (500, 100) puts the contents at (508, 131).
        setGeometry(QRect(frame.topLeft() + topLeftFrame, size()));
    }
};

}  // namespace

// Blocks in exec() until the box is answered, then maps Qt's button to an Answer that belongs to
// the button set asked for.
Answer showMessageBox(QWidget* parent, const std::string& text, const std::string& caption,
                      Icon icon, Buttons buttons, bool onTop) {
    ProgramMessageBox box(toQt(icon), fromWin1252(caption), fromWin1252(text), QMessageBox::NoButton,
                          parent);
    // Must come before exec(), as changing the flags of a shown widget hides it.
    box.setWindowFlags(fixedDialogFlags(onTop));
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::RetryCancel:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    // Cancel arrives here too and leaves through the last return.
    default: break;
    }
    // Closing the box with Escape or its close button: the answer that gives up.
    if (buttons == Buttons::Ok) return Answer::Ok;
    // A Yes/No box has no Cancel, so its callers get No instead of an answer they did not offer.
    if (buttons == Buttons::YesNo) return Answer::No;
    return Answer::Cancel;
}

Answer QtUi::message(const std::string& text, const std::string& caption, Icon icon,
                     Buttons buttons) {
    return showMessageBox(dialogParent(), text, caption, icon, buttons);
}

void QtUi::endProgram(int status) {
    // Every running event loop stops, a dialog's included; before the main
    // loop runs, start-up sees the status and returns it.
    endStatus_ = status;
    // exit() returns to the caller and has no effect while no loop runs, so code after this call
    // still executes.
    QCoreApplication::exit(status);
}

void QtUi::refreshAllViews() {
    if (refresh_) refresh_();
}

namespace {

// The slash is QSettings' group separator. Both the user and the machine store use this key.
QString userKey(const std::string& name) {
    return QString::fromLatin1(kSettingsSection) + '/' + QString::fromStdString(name);
}

// QSettings can be neither copied nor moved. Returning the unnamed object builds it directly in
// the caller's variable, so it cannot become a named local here.
QSettings userStore() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kCompanyName, kProductName);
}

QSettings machineStore() {
    return QSettings(QSettings::NativeFormat, QSettings::SystemScope, kCompanyName, kProductName);
}

}  // namespace

int QtSettings::readInt(const std::string& name, int defaultValue) {
    QSettings s = userStore();
    bool ok = false;
    // A user-scope QSettings falls back to the system scope by default, so a machine-wide value
    // can be found before defaultValue applies. Stored text that is no number clears ok and also
    // gives the default.
    const int v = s.value(userKey(name), defaultValue).toInt(&ok);
    return ok ? v : defaultValue;
}

bool QtSettings::writeInt(const std::string& name, int value) {
    QSettings s = userStore();
    if (!s.isWritable()) return false;
    s.setValue(userKey(name), value);
    // setValue only changes QSettings' memory; sync() writes it out, so that status() can report a
    // failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool QtSettings::hasMachineValue(const std::string& name) {
    QSettings s = machineStore();
    return s.contains(userKey(name));
}

std::string QtSettings::readMachine(const std::string& name, const std::string& defaultValue) {
    QSettings s = machineStore();
    const QVariant v = s.value(userKey(name));
    if (s.status() != QSettings::NoError || !v.isValid()) return defaultValue;
    // encodeName turns the text into file system bytes, the counterpart of decodeName in
    // writeMachine, so a path reads back as it was stored.
    return QFile::encodeName(v.toString()).toStdString();
}

bool QtSettings::writeMachine(const std::string& name, const std::string& value) {
    QSettings s = machineStore();
    // The machine-wide store is made by the installation; a write never
    // creates it.
    if (!QFileInfo::exists(s.fileName()) || !s.isWritable()) return false;
    s.setValue(userKey(name), QFile::decodeName(QByteArray::fromStdString(value)));
    s.sync();
    return s.status() == QSettings::NoError;
}

namespace {

// Qt's pattern letters are those of DateTimePattern.h; only the blanks some
// locales write as no-break spaces are made plain, so that they survive the
// Windows-1252 boundary and read back.
std::string plainPattern(QString pattern) {
    // U+202F has no Windows-1252 byte and would become '?'; U+00A0 has one and would stay a
    // no-break blank.
    pattern.replace(QChar(0x202F), QLatin1Char(' ')).replace(QChar(0x00A0), QLatin1Char(' '));
    return toWin1252(pattern);
}

}  // namespace

std::optional<std::string> QtUi::chooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(dialogParent());
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    // Only the description reaches Qt, which reads the wildcards from the parentheses in it, as in
    // "Text (*.txt)".
    for (const auto& [description, pattern] : request.filters) filters << fromWin1252(description);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.defaultName.empty()) dialog.selectFile(fromWin1252(request.defaultName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The path leaves in the file system's encoding, not in Windows-1252 like defaultName.
    return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

// The three progress handlers are tested one by one, so a display may supply just some of them.
void QtUi::beginProgress(const std::string& label, int range) {
    if (progress_.begin) progress_.begin(label, range);
}

void QtUi::stepProgress() {
    if (progress_.step) progress_.step();
}

void QtUi::endProgress() {
    if (progress_.end) progress_.end();
}

std::string QtLocale::monthAbbrev(int month) {
    if (month < 1 || month > 12) return {};
    return toWin1252(QLocale().monthName(month, QLocale::ShortFormat));
}

std::string QtLocale::shortDatePattern() { return plainPattern(QLocale().dateFormat(QLocale::ShortFormat)); }

std::string QtLocale::shortDateTimePattern() {
    return plainPattern(QLocale().dateTimeFormat(QLocale::ShortFormat));
}

// Locales without these texts still tell morning from afternoon.
std::string QtLocale::amText() {
    const std::string text = toWin1252(QLocale().amText());
    return text.empty() ? "AM" : text;
}

std::string QtLocale::pmText() {
    const std::string text = toWin1252(QLocale().pmText());
    return text.empty() ? "PM" : text;
}

double QtClock::now() {
    // Date and time come from one reading; two readings around midnight could pair the old date
    // with the new time and be a day off.
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    const OleDateTime whole = OleDateTime::fromParts(d.year(), d.month(), d.day());
    // 86400000 is the milliseconds of a day, so 18:00 is 64800000 / 86400000 = 0.75, and 1 January
    // 2000 at 18:00 becomes 36526.75.
    const double dayFraction = tm.msecsSinceStartOfDay() / 86400000.0;
    // Dates before 1900 would count their fraction backwards; today's never do.
    return whole.value() + dayFraction;
}

// Counts from the construction of this clock and keeps fractions of a millisecond. Only
// differences between two readings carry meaning.
double QtClock::monotonicMs() {
    return static_cast<double>(started_.nsecsElapsed()) / 1e6;
}

}  // namespace torv::ui
