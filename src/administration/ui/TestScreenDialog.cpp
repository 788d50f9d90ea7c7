#include "administration/ui/TestScreenDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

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

// A label that draws an underline of its font itself: the paint engine puts
// the line's middle where the font says its top is, so on large bold faces
// the line runs into the letters. Here it has the font's thickness and its
// top at the font's underline position, rounded down the screen to whole
// pixels and kept one clear row below the letters.
class ScreenLabel final : public QLabel {
public:
    explicit ScreenLabel(QWidget* parent) : QLabel(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!font().underline() || wordWrap() || text().isEmpty()) {
            QLabel::paintEvent(event);
            return;
        }
        QFont plain = font();
        plain.setUnderline(false);
        const QFontMetricsF metrics(plain);
        const QRectF area = contentsRect();
        const qreal width = metrics.horizontalAdvance(text());
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
        qreal x = area.left();
        if (a & Qt::AlignRight) x = area.right() + 1 - width;
        else if (a & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
        qreal top = area.top();
        if (a & Qt::AlignBottom) top = area.bottom() + 1 - metrics.height();
        else if (a & Qt::AlignVCenter) top = area.top() + (area.height() - metrics.height()) / 2;
        const qreal baseline = std::round(top + metrics.ascent());
        QPainter painter(this);
        painter.setFont(plain);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPointF(x, baseline), text());
        // Round letters reach a little below the baseline: one pixel row under
        // them stays clear, and the line never rises above the font's position.
        const qreal below = std::max<qreal>(0, metrics.tightBoundingRect(QStringLiteral("o")).bottom());
        const qreal lineTop = std::max(std::ceil(baseline + std::max<qreal>(0, metrics.underlinePos())),
                                       std::ceil(baseline + below) + 1);
        const qreal thickness = std::max<qreal>(1, std::round(metrics.lineWidth()));
        painter.fillRect(QRectF(std::round(x), lineTop, std::round(width), thickness),
                         palette().color(QPalette::WindowText));
    }
};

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
    // The platform's edits keep their text off the frame by a share of the
    // font's width, so a large font does not sit on the border.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        const int pad = QFontMetrics(edit->font()).averageCharWidth() / 3;
        edit->setTextMargins(pad, 0, pad, 0);
    }
    control->setGeometry(rect);
    control->show();
}

QLabel* TestScreenDialog::makeLabel(Qt::Alignment alignment, bool wrap) {
    auto* label = new ScreenLabel(this);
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
