#include "administration/ui/TestScreenDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "administration/ContentLists.h"
#include "administration/ui/Background.h"
#include "administration/ScreenGrid.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {

QFont makeFont(const QString& face, int size, int weight, bool underline, int screenHeight) {
    QFont f(face);
    f.setPixelSize(ScreenGrid{640, screenHeight}.fontPixels(size));
    // 0 is "don't care" in the content files: the normal weight.
    f.setWeight(static_cast<QFont::Weight>(weight <= 0 ? 400 : std::clamp(weight, 1, 1000)));
    f.setItalic(false);
    f.setUnderline(underline);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

}  // namespace

ScreenFonts ScreenFonts::fromContent(const ContentList& content, int screenHeight) {
    ScreenFonts fonts;
    for (int i = 0; i < 6; ++i) {
        const FontEntry& e = content.fonts[static_cast<std::size_t>(i)];
        fonts.font[static_cast<std::size_t>(i)] =
            makeFont(fromWin1252(e.face), e.size, e.weight, i == 1, screenHeight);
    }
    return fonts;
}

ScreenFonts ScreenFonts::fallback(int screenHeight) {
    ScreenFonts fonts;
    const int sizes[6] = {40, 24, 18, 22, 16, 14};
    for (int i = 0; i < 6; ++i)
        fonts.font[static_cast<std::size_t>(i)] =
            makeFont(QStringLiteral("Arial"), sizes[i], i == 0 ? 700 : 400, i == 1, screenHeight);
    return fonts;
}

TestScreenDialog::TestScreenDialog(const ScreenEnvironment& env, std::string passwordPrompt,
                                   QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      env_(env),
      passwordPrompt_(std::move(passwordPrompt)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setModal(true);
}

ScreenResult TestScreenDialog::runScreen() {
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without a window manager a full-screen request alone keeps the natural
    // size: take the screen's geometry first.
    if (screen) setGeometry(screen->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
    prepare();
    if (env_.screenOpened) env_.screenOpened(this);
    exec();
    if (env_.screenClosed) env_.screenClosed(this);
    return result_;
}

int TestScreenDialog::H(int v) const { return ScreenGrid{width(), height()}.h(v); }
int TestScreenDialog::V(int v) const { return ScreenGrid{width(), height()}.v(v); }

const QFont& TestScreenDialog::font(int i) const {
    return env_.fonts->font[static_cast<std::size_t>(std::clamp(i, 0, 5))];
}

void TestScreenDialog::place(QWidget* control, const QRect& rect, int fontIndex, const QString& text) {
    control->hide();
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control); button && !text.isNull())
        button->setText(text);
    control->setFont(font(fontIndex));
    control->setGeometry(rect);
    control->show();
}

QLabel* TestScreenDialog::makeLabel(Qt::Alignment alignment, bool wrap) {
    auto* label = new QLabel(this);
    label->setAlignment(alignment);
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(p);
    return label;
}

void TestScreenDialog::escapePressed() {
    if (passwordAccepted()) finish(ScreenResult::BrokenOff);
}

bool TestScreenDialog::passwordAccepted() {
    if (!env_.askPassword) return false;
    return env_.askPassword(this, passwordPrompt_) == PasswordResult::Correct;
}

void TestScreenDialog::finish(ScreenResult result) {
    if (finished_) return;
    finished_ = true;
    result_ = result;
    done(result == ScreenResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

void TestScreenDialog::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // One stretched copy for the screen size; a window of another size (never
    // in a visit) gets it scaled once more while painting.
    const QSize full = screen() ? screen()->geometry().size() : size();
    const QPixmap& picture = stretchedBackground(full);
    if (picture.size() != size()) {
        painter.drawPixmap(rect(), picture);
        return;
    }
    // A plain copy of the exposed parts only: a study step changes two words.
    for (const QRect& r : event->region()) painter.drawPixmap(r.topLeft(), picture, r);
}

void TestScreenDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void TestScreenDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // A held Escape asks once.
        if (!event->isAutoRepeat()) escapePressed();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TestScreenDialog::closeEvent(QCloseEvent* event) {
    if (!finished_) event->ignore();
    else QDialog::closeEvent(event);
}

}  // namespace torv::ui
