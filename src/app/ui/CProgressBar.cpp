/*
 * Covers the status bar with a label and a bar for as long as the object lives. The constructor
 * places and paints it at once, the job then calls step for each unit done, and the destructor
 * hides it again.
 */
#include "app/ui/CProgressBar.h"

#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>

namespace torv::ui {

namespace {
constexpr qint64 kRepaintMs = 50;
}

CProgressBar::CProgressBar(QStatusBar* statusBar, const QString& label, int range)
    : QWidget(statusBar), statusBar_(statusBar), label_(label) {
    setObjectName(QStringLiteral("ProgressDisplay"));
    setAutoFillBackground(true);
    statusBar_->clearMessage();
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("ProgressBar"));
    bar_->setRange(0, std::max(range, 0));
    bar_->setValue(0);
    bar_->setTextVisible(false);
    place();
    show();
    raise();
    repaint();
    sincePaint_.start();
}

CProgressBar::~CProgressBar() {
    hide();
    statusBar_->clearMessage();  // the pane's idle text
}

void CProgressBar::place() {
    // The message pane: the status bar less its permanent widgets and grip.
    const QRect pane = statusBar_->rect();
    setGeometry(pane);
    const QFontMetrics metrics(statusBar_->font());
    const int left = 4 + metrics.horizontalAdvance(label_) + 4 * metrics.horizontalAdvance(QLatin1Char(' '));
    const int rest = std::max(pane.width() - left, 0);
    const int inset = pane.height() / 10;
    // With a pane of 620 by 22, a label 100 wide and spaces of 4, left is 120 and rest 500, so the
    // bar is 200 wide, 2 from the top and 18 high.
    bar_->setGeometry(left, inset, rest * 40 / 100, std::max(pane.height() - 2 * inset, 1));
}

void CProgressBar::step() {
    ++value_;
    // Skipped steps still count in value_, so the next repaint catches up. The last step is
    // painted however soon it comes; with a range of 0 every step is.
    if (sincePaint_.elapsed() < kRepaintMs && value_ < bar_->maximum()) return;
    bar_->setValue(std::min(value_, bar_->maximum()));
    repaint();  // at once: the event loop does not run during the export
    sincePaint_.restart();
}

void CProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(statusBar_->font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, label_);
}

}  // namespace torv::ui
