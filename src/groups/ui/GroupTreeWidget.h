// The group selection tree of the builder dialogs: a QTreeWidget drawing a
// GroupTree. A click anywhere on a group's row, or Space on the current
// group, toggles its check once; then checkChanged() tells the dialog, which
// copies the checks (and applies its limit) and calls sync().
#pragma once

#include <QTreeWidget>

#include "groups/GroupTree.h"

namespace torv::ui {

class GroupTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit GroupTreeWidget(QWidget* parent = nullptr);

    // Shows `tree` (kept by the caller); items are made anew.
    void setModel(GroupTree* tree);
    GroupTree* model() const { return tree_; }
    // The checks drawn again from the model.
    void sync();
    // The item of a group index, or null.
    QTreeWidgetItem* itemOfGroup(int groupIndex) const;

signals:
    void checkChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool toggle(QTreeWidgetItem* item);

    GroupTree* tree_ = nullptr;
};

}  // namespace torv::ui
