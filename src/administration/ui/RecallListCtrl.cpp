/*
 * A two-column list of words, or pictures, with their counts, which reports what the user does and
 * leaves the counting to its owner. Mouse and keys are turned into the signals rowSelected and
 * input; the owner hands the resulting rows to showRows(), which writes them into the items. The
 * delegate then paints from the data roles set there: bold for a count of zero, a picture in place
 * of the word. filling_ keeps a refill from being reported as a selection by the user.
 */
#include "administration/ui/RecallListCtrl.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "administration/ui/Pictures.h"
#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {

// Both roles are written by showRows() and read by the delegate. They lie above Qt::UserRole, so
// Qt gives them no meaning of its own.
constexpr int kCountRole = Qt::UserRole + 1;
constexpr int kPictureRole = Qt::UserRole + 2;

class RecallRowDelegate : public QStyledItemDelegate {
public:
    explicit RecallRowDelegate(RecallListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const bool highlighted = option->state & QStyle::State_Selected;
        // Bold marks a row with a count of zero, but not while it is selected.
        if (index.data(kCountRole).toInt() == 0 && !highlighted) option->font.setWeight(QFont::Bold);
        option->textElideMode = Qt::ElideRight;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // Both lists keep their selection; only the one with the keyboard
        // shows it in full colour, the other in the inactive colour.
        if (highlighted) {
            // Asks for the window's focus widget rather than hasFocus(), so the list keeps its
            // full colour while another window, such as a prompt, is active.
            if (list_->window()->focusWidget() == list_) option->state |= QStyle::State_Active;
            else option->state &= ~QStyle::State_Active;
        }
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The count column, text rows and a list without a picture source are painted the standard
        // way.
        if (index.column() != 0 || !index.data(kPictureRole).toBool() || !list_->pictureSource()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Highlight and focus as on a text row, the picture in place of the text.
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // Without its text the item still draws its background, highlight and focus frame, over
        // which the picture is laid.
        o.text.clear();
        list_->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, list_);
        const QRect label = option.rect.adjusted(RecallListCtrl::kLabelMargin, 0,
                                                 -RecallListCtrl::kLabelMargin, 0);
        // The picture's name is the word of column 0, turned back into the encoding showRows()
        // read it from.
        const std::string name = toWin1252(index.data(Qt::DisplayRole).toString());
        if (const LoadedPicture* p = list_->pictureSource()(name, list_->pictureBox()); p && p->ok())
            painter->drawImage(label.topLeft(), p->image);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(list_->rowHeight());
        return s;
    }

private:
    RecallListCtrl* list_;
};

}  // namespace

RecallListCtrl::RecallListCtrl(RecallList which, QWidget* parent) : QTreeWidget(parent), which_(which) {
    setColumnCount(2);
    setRootIsDecorated(false);
    // Lets the view measure one row for all, which holds because sizeHint() gives every row the
    // same height.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setItemDelegate(new RecallRowDelegate(this));
    // The style's palette gives an inactive selection the active colour.
    QPalette p = palette();
    // The list without the keyboard shows its selected row in the button colour with normal text.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Button));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::Text));
    setPalette(p);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // showRows() changes the current item itself; reporting that would send the owner's own
        // update back to it.
        if (filling_) return;
        emit rowSelected(which_, current ? indexOfTopLevelItem(current) : -1);
    });
}

int RecallListCtrl::rowHeight() const {
    const QFontMetrics fm(font());
    return fm.height() + fm.leading();
}

QSize RecallListCtrl::pictureBox() const {
    // The column less a margin on both sides, and never below one pixel, so a column not yet given
    // a width still yields a valid size.
    return QSize(std::max(1, columnWidth(0) - 2 * kLabelMargin), std::max(1, rowHeight()));
}

void RecallListCtrl::changeEvent(QEvent* event) {
    // A new font gives the rows a new height.
    if (event->type() == QEvent::FontChange) doItemsLayout();
    QTreeWidget::changeEvent(event);
}

void RecallListCtrl::setColumnWidths(int word, int count) {
    setColumnWidth(0, word);
    setColumnWidth(1, count);
}

void RecallListCtrl::showRows(const std::vector<RecallRow>& rows, int selected) {
    filling_ = true;
    // Kept and put back at the end, because setCurrentItem() may scroll the list to the row.
    const int scroll = verticalScrollBar()->value();
    while (topLevelItemCount() > static_cast<int>(rows.size())) delete takeTopLevelItem(topLevelItemCount() - 1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = topLevelItem(static_cast<int>(i));
        if (!item) {
            // Creating the item with the list as parent appends it, so it lands at index i.
            item = new QTreeWidgetItem(this);
        }
        const QString word = fromWin1252(rows[i].word);
        const QString count = QString::fromStdString(rows[i].countText());
        // Items are reused and a text is set only where it differs, which spares needless change
        // notices on each refill.
        if (item->text(0) != word) item->setText(0, word);
        if (item->text(1) != count) item->setText(1, count);
        // Stored in both columns, as the delegate styles each cell from its own index.
        for (int c = 0; c < 2; ++c) item->setData(c, kCountRole, rows[i].count);
        item->setData(0, kPictureRole, rows[i].picture);
    }
    // A row past the end gives null as well and is treated as no selection.
    QTreeWidgetItem* target = selected >= 0 ? topLevelItem(selected) : nullptr;
    if (target) {
        setCurrentItem(target);
    } else {
        clearSelection();
        setCurrentItem(nullptr);
    }
    verticalScrollBar()->setValue(scroll);
    filling_ = false;
    viewport()->update();
}

void RecallListCtrl::scrollToRow(int row) {
    if (QTreeWidgetItem* item = topLevelItem(row)) scrollToItem(item);
}

// Each notification of a double click counts once more, as the first
// press of it already counted.
void RecallListCtrl::pointerInput(QMouseEvent* event, bool doubleClick) {
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    // The base class does not see these presses, so the focus has to be taken here. The current
    // row is not moved here either; rowSelected leaves that to the owner.
    setFocus(Qt::MouseFocusReason);
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    const int row = item ? indexOfTopLevelItem(item) : -1;
    // Sent before the input, so the owner knows the row the input is meant for. A press below the
    // last row reports -1 and no input.
    emit rowSelected(which_, row);
    if (row < 0) return;
    if (button == Qt::LeftButton)
        emit input(which_, doubleClick ? RecallInput::LeftDoubleClick : RecallInput::LeftClick);
    else
        emit input(which_, doubleClick ? RecallInput::RightDoubleClick : RecallInput::RightClick);
}

void RecallListCtrl::mousePressEvent(QMouseEvent* event) {
    lastPressTime_ = event->timestamp();
    pointerInput(event, false);
    event->accept();
}

// Where the second press of a double click also came as a press, its
// double-click event is the same press once more and counts no further.
void RecallListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    // With a press at 5000, a double-click event also stamped 5000 is skipped, while one stamped
    // 5200 counts as a further input.
    if (event->timestamp() != lastPressTime_) pointerInput(event, true);
    lastPressTime_ = 0;
    event->accept();
}

void RecallListCtrl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space: emit input(which_, RecallInput::Space); break;
    case Qt::Key_Backspace: emit input(which_, RecallInput::Backspace); break;
    case Qt::Key_Left: emit input(which_, RecallInput::Left); break;
    case Qt::Key_Right: emit input(which_, RecallInput::Right); break;
    // Other keys, such as Up and Down, keep their standard handling, and the base class decides
    // whether to accept them.
    default: QTreeWidget::keyPressEvent(event); return;
    }
    event->accept();
}

}  // namespace torv::ui
