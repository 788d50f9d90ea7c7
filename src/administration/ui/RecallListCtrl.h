// The list of the free recall tally: a word column and a count column, rows
// not yet named (count 0, not highlighted) in bold, the selection always
// shown. Clicks and keys on a row are reported, never acted on here.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <vector>

#include "administration/FreeRecallModel.h"

namespace torv::ui {

struct LoadedPicture;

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

    // Picture rows: the picture named by the row's text, fitted to the word
    // column's label area (pictureBox()) and drawn from its top-left corner.
    using PictureSource = std::function<const LoadedPicture*(const std::string& name, QSize box)>;
    void setPictureSource(PictureSource source) { pictureSource_ = std::move(source); }
    const PictureSource& pictureSource() const { return pictureSource_; }
    QSize pictureBox() const;
    static constexpr int kLabelMargin = 2;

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
    PictureSource pictureSource_;
    bool filling_ = false;
    quint64 lastPressTime_ = 0;
};

}  // namespace torv::ui
