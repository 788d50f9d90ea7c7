// The progress display of an export or backup over the status bar's message
// pane: the label, and four space widths to its right a bar taking 40 percent
// of the rest of the pane, a tenth of the pane's height in at top and bottom.
// It repaints at most every 50 ms and processes no events meanwhile.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

class QProgressBar;
class QStatusBar;

namespace torv::ui {

class CProgressBar : public QWidget {
    Q_OBJECT
public:
    CProgressBar(QStatusBar* statusBar, const QString& label, int range);
    ~CProgressBar() override;

    void step();
    QProgressBar* bar() const { return bar_; }
    const QString& label() const { return label_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QStatusBar* statusBar_;
    QString label_;
    QProgressBar* bar_;
    int value_ = 0;
    QElapsedTimer sincePaint_;
};

}  // namespace torv::ui
