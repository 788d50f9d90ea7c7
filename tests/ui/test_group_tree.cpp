// The group tree widget: a click anywhere on a group's row toggles it once,
// Space toggles the current group, categories never toggle.
#include <QSignalSpy>
#include <QtTest>

#include "groups/GroupSet.h"
#include "groups/GroupTree.h"
#include "groups/ui/GroupTreeWidget.h"

using torv::ui::GroupTreeWidget;

namespace {

std::string groupLine(const std::string& name) {
    return "G-N" + name + std::string(125 - name.size(), ' ') +
           " 40 97.5 98.0 96.5 0.0 0.0 82.0 48.5 2.6 2.2 3.1 0.0 0.0 14.0 16.5\r\n";
}

}  // namespace

class TestGroupTree : public QObject {
    Q_OBJECT

    torv::GroupSet set_ = torv::GroupSet::parse("3 85 85 85 0 0 50 30 1\r\nC Normal\r\n" + groupLine("Adults") +
                                                groupLine("Older adults") + "C Clinical\r\n" + groupLine("Patients"));

private slots:
    void clicksAnywhereOnAGroupRowToggleOnceAndSpaceTogglesTheCurrent() {
        torv::GroupTree tree;
        torv::FillTree(set_, tree);
        GroupTreeWidget widget;
        widget.resize(400, 300);
        widget.setModel(&tree);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy changed(&widget, &GroupTreeWidget::checkChanged);
        QCOMPARE(widget.topLevelItemCount(), 2);
        QTreeWidgetItem* adults = widget.itemOfGroup(0);
        QVERIFY(adults);
        QCOMPARE(adults->text(0), QStringLiteral("Adults"));
        QCOMPARE(adults->checkState(0), Qt::Unchecked);
        QVERIFY(!widget.topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());  // no box on categories

        const QRect row = widget.visualItemRect(adults);
        const QPoint places[] = {
            QPoint(row.left() + 8, row.center().y()),            // the box
            QPoint(row.left() + 40, row.center().y()),           // the label
            QPoint(widget.viewport()->width() - 4, row.center().y()),  // right of the label
        };
        bool expected = false;
        for (const QPoint& at : places) {
            QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, at);
            expected = !expected;
            QCOMPARE(tree.isChecked(0), expected);
            QCOMPARE(adults->checkState(0), expected ? Qt::Checked : Qt::Unchecked);
        }
        QCOMPARE(changed.count(), 3);
        QCOMPARE(widget.currentItem(), adults);
        QCOMPARE(tree.caret(), 0);

        // Space on the current group, after a click elsewhere made another current.
        QTreeWidgetItem* patients = widget.itemOfGroup(2);
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, widget.visualItemRect(patients).center());
        QVERIFY(tree.isChecked(2));
        QTest::keyClick(&widget, Qt::Key_Space);
        QVERIFY(!tree.isChecked(2));
        QCOMPARE(changed.count(), 5);

        // A category neither toggles nor says so.
        QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, widget.visualItemRect(widget.topLevelItem(1)).center());
        QTest::keyClick(&widget, Qt::Key_Space);
        QCOMPARE(changed.count(), 5);
        QCOMPARE(tree.countChecked(), 1);

        // The dialog's limit acts on the model; sync draws it.
        tree.uncheckAll();
        widget.sync();
        QCOMPARE(adults->checkState(0), Qt::Unchecked);
    }
};

QTEST_MAIN(TestGroupTree)
#include "test_group_tree.moc"
