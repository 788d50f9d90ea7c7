// The right pane: the current patient's details and the test record tree.
#pragma once

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace torv {
class Locale;
class REDURAri;
}

namespace torv::ui {

class CLUMOView : public QWidget {
    Q_OBJECT
public:
    CLUMOView(REDURAri& document, Locale& locale, QWidget* parent = nullptr);

    void refresh();
    // The test tree, made when first needed: until a patient is shown an
    // empty frame of its look stands in its place, which is far quicker to
    // make at start-up.
    QTreeWidget* testTree();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectByProgram(QTreeWidgetItem* item);
    void onCurrentItemChanged(QTreeWidgetItem* current);
    void layoutTree();
    QWidget* treeArea() const;

    REDURAri& document_;
    Locale& locale_;
    QGroupBox* details_;
    QLabel* name_;
    QLabel* gender_;
    QLabel* birth_;
    QLabel* education_;
    QLabel* treeLabel_;
    QTreeWidget* tree_ = nullptr;
    QFrame* emptyTree_ = nullptr;
    bool programSelecting_ = false;
};

}  // namespace torv::ui
