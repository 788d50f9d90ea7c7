/*
 * Mirrors a GroupTree in Qt items and turns clicks and Space into toggles on it. The GroupTree
 * holds the checks; items carry a group index under kGroupRole, by which sync() looks each check
 * up again. A toggle changes the tree, redraws, then emits checkChanged().
 */
#include "groups/ui/GroupTreeWidget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/QtText.h"

namespace torv::ui {

namespace {
constexpr int kGroupRole = Qt::UserRole;
}

GroupTreeWidget::GroupTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    header()->setStretchLastSection(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setRootIsDecorated(true);
}

// The old items go even when `tree` is null, which leaves the widget empty. The pointer is kept,
// so the tree must outlive its use here.
void GroupTreeWidget::setModel(GroupTree* tree) {
    tree_ = tree;
    clear();
    if (!tree_) return;
    for (const GroupTreeItem& root : tree_->roots()) {
        auto* category = new QTreeWidgetItem(this, QStringList{fromWin1252(root.text)});
        category->setData(0, kGroupRole, root.groupIndex);
        // No check state is set on a category, so it shows no box.
        category->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        for (const GroupTreeItem& group : root.children) {
            auto* item = new QTreeWidgetItem(category, QStringList{fromWin1252(group.text)});
            item->setData(0, kGroupRole, group.groupIndex);
            // Not user-checkable: Qt would toggle on the box by itself, and
            // only there; our own handling toggles the whole row once.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren);
            item->setCheckState(0, group.checked ? Qt::Checked : Qt::Unchecked);
        }
        category->setExpanded(true);
    }
}

void GroupTreeWidget::sync() {
    if (!tree_) return;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = topLevelItem(i);
        for (int j = 0; j < category->childCount(); ++j) {
            QTreeWidgetItem* item = category->child(j);
            const bool checked = tree_->isChecked(item->data(0, kGroupRole).toInt());
            item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

QTreeWidgetItem* GroupTreeWidget::itemOfGroup(int groupIndex) const {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* category = topLevelItem(i);
        for (int j = 0; j < category->childCount(); ++j)
            if (category->child(j)->data(0, kGroupRole).toInt() == groupIndex) return category->child(j);
    }
    return nullptr;
}

// Refuses categories (items without a parent) and a hidden widget. The checks are redrawn before
// the signal, so its receiver finds widget and tree in agreement.
bool GroupTreeWidget::toggle(QTreeWidgetItem* item) {
    if (!tree_ || !item || !item->parent() || !isVisible()) return false;
    if (!tree_->toggle(item->data(0, kGroupRole).toInt())) return false;
    setCurrentItem(item);
    sync();
    emit checkChanged();
    return true;
}

void GroupTreeWidget::mousePressEvent(QMouseEvent* event) {
    // The row under the pointer wherever across it: box, label or beyond.
    QTreeWidgetItem* item = itemAt(QPoint(viewport()->width() / 2, event->position().toPoint().y()));
    // Group rows stop here; the base class would handle the press as well. Categories and other
    // buttons keep the usual behaviour, such as expanding.
    if (event->button() == Qt::LeftButton && item && item->parent()) {
        toggle(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void GroupTreeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click is a click of its own.
    mousePressEvent(event);
}

void GroupTreeWidget::keyPressEvent(QKeyEvent* event) {
    // Space on a category goes to the base class.
    if (event->key() == Qt::Key_Space && currentItem() && currentItem()->parent()) {
        toggle(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace torv::ui
