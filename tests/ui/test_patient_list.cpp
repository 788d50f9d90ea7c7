// The patient list's row painting draws what the toolkit's item painting
// draws: plain, current and selected, and cut short with an ellipsis.
#include <QApplication>
#include <QHeaderView>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QtTest>

#include "records/ui/CPatientListView.h"

namespace {

// The list as the patient list sets it up, painted with `delegate`.
QImage paintedList(QStyledItemDelegate* delegate, QStringListModel& model, int current) {
    // The view lasts for this call only and takes ownership of neither model nor delegate, so a
    // caller can keep both on the stack and paint the same model twice.
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    view.setAllColumnsShowFocus(true);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setItemDelegate(delegate);
    view.resize(200, 140);
    // The header has a section 0 only once the model is set, so this must come after setModel.
    view.header()->resizeSection(0, torv::ui::CPatientListView::kColumnWidth);
    view.show();
    view.setFocus();
    // A negative number skips this call, so the row is not selected here; otherwise the row
    // becomes both current and selected.
    if (current >= 0) view.setCurrentIndex(model.index(current, 0));
    // Pending show, focus and layout events are handled before the grab, so both delegates are
    // painted in the same settled state.
    QApplication::processEvents();
    return view.grab().toImage();
}

}  // namespace

class TestPatientList : public QObject {
    Q_OBJECT
private slots:
    // The quick check may send a text on to measuring, never pass one that
    // does not fit.
    void clearlyFittingTextFits() {
        const QFont fonts[] = {QApplication::font(), QFont(QStringLiteral("Liberation Serif"), 14)};
        const QString texts[] = {QStringLiteral("Smith, John"), QStringLiteral("AVAVAVAV, WAWAWA"),
                                 QStringLiteral("Affiffl, Tjyff"), QString::fromUtf8("\xc3\x96zt\xc3\xbcrk, \xc3\x89lise"),
                                 QStringLiteral("W"), QString()};
        int passed = 0;
        for (const QFont& font : fonts) {
            const QFontMetrics metrics(font);
            for (const QString& text : texts) {
                const int exact = metrics.horizontalAdvance(text);
                // The sweep runs from just below the exact advance to well above it: an advance of
                // 60 tries widths 56 to 124, and the empty text tries 0 to 4.
                for (int width = std::max(0, exact - 4); width <= exact * 2 + 4; ++width) {
                    if (!torv::ui::textClearlyFits(metrics, text, width)) continue;
                    QVERIFY2(exact <= width, qPrintable(text));
                    ++passed;
                }
            }
        }
        // Without this count, a check that refused every width would pass the loop without testing
        // anything.
        QVERIFY(passed > 0);
        // Sixty capital Ms in 190 pixels would leave about 3 pixels for each, so the quick check
        // has to refuse.
        QVERIFY(!torv::ui::textClearlyFits(QFontMetrics(fonts[0]), QString(60, QLatin1Char('M')), 190));
    }

    void rowsArePaintedAsTheToolkitPaintsThem_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("current");
        QTest::newRow("plain") << QStringList{"Bakermo, Rista", "Ann, Kos"} << -1;
        QTest::newRow("current row") << QStringList{"Bakermo, Rista", "Stande, Luvin", "Ann, Kos"} << 1;
        QTest::newRow("too long for the column")
            << QStringList{"Vinsathomerlyann-Kospedruhal, Zenobakermorista", "Ann, Kos"} << 0;
        QTest::newRow("no patients") << QStringList{"No Patients!"} << -1;
        QTest::newRow("beyond Latin-1") << QStringList{QStringLiteral(u"\u0160ime\u010Dek, \u017Dofie")} << 0;
    }
    void rowsArePaintedAsTheToolkitPaintsThem() {
        QFETCH(QStringList, names);
        QFETCH(int, current);
        QStringListModel model(names);
        QStyledItemDelegate toolkit;
        torv::ui::PatientNameDelegate ours;
        // Model and view settings are the same for both images, so a differing pixel can only come
        // from the delegate.
        const QImage expected = paintedList(&toolkit, model, current);
        const QImage actual = paintedList(&ours, model, current);
        QCOMPARE(actual, expected);
    }
};

QTEST_MAIN(TestPatientList)
#include "test_patient_list.moc"
