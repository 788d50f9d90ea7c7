// The list of the free recall tally: a word column and a count column, rows
// not yet named (count 0, not highlighted) in bold, the selection always
// shown. Clicks and keys on a row are reported, never acted on here.
#pragma once

#include <QTreeWidget>
#include <vector>

#include "administration/FreeRecallModel.h"

namespace torv::ui {

class RecallListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    RecallListCtrl(RecallList which, QWidget* parent);

    RecallList which() const { return which_; }
    // Rows and selection from the model; keeps the scroll position.
    void showRows(const std::vector<RecallRow>& rows, int selected);
    void setColumnWidths(int word, int count);
    void scrollToRow(int row);
    // The height of a row: the font's height plus its external leading.
    int rowHeight() const;

signals:
    void rowSelected(RecallList list, int row);
    void input(RecallList list, RecallInput what);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void pointerInput(QMouseEvent* event, bool doubleClick);

    RecallList which_;
    bool filling_ = false;
    quint64 lastPressTime_ = 0;
};

}  // namespace torv::ui
