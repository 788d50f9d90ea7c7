// The patient list of the main window's left pane: one row per patient that
// is not deleted, sorted by the chosen order, rebuilt only when the document
// says its list changed.
#pragma once

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <QString>
#include <QHeaderView>
#include <QTreeView>
#include <vector>

#include "records/PatientListOrder.h"

namespace torv {
class REDURAri;
class Settings;
struct PatientRecord;
}

namespace torv::ui {

class PatientListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Rows never have children: said in the flags, the view skips asking for
    // them and for their expansion, row by row of every layout.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Replaces every row: patientIndex[i] as row i's data; the row shows
    // names[i], or, past the end of names, the name of
    // patients[patientIndex[i]] made when the row is first shown (only the
    // rows on screen ever need one).
    void reset(std::vector<QString> names, std::vector<int> patientIndex,
               const std::vector<PatientRecord>* patients = nullptr);
    int patientIndexAt(int row) const;
    int rowOfPatient(int patientIndex) const;  // -1 when not listed

private:
    QString nameAt(std::size_t row) const;

    mutable std::vector<QString> names_;  // empty until made
    std::vector<int> patientIndex_;
    const std::vector<PatientRecord>* patients_ = nullptr;
};

// True when `text` is sure to fit in `width` pixels without shaping it: its
// letters' own advances add up to well within the width.
bool textClearlyFits(const QFontMetrics& metrics, const QString& text, int width);

// Paints a row as the style's item painting does for a line of plain text
// (panel, text, focus frame), with the text drawn straight instead of
// through a text layout, which was most of the list's first paint.
class PatientNameDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The list's column header, sized in the font it is drawn in: the platform
// header sizes every section for a bold title, which it draws only for
// highlighted sections (never here), and loading the bold font was a
// noticeable part of showing the main window.
class PatientListHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit PatientListHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

class CPatientListView : public QTreeView {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 200;

    CPatientListView(REDURAri& document, Settings& settings, QWidget* parent = nullptr);

    PatientSort patientSort() const { return patientSort_; }
    // Stores the order, marks the list changed; the caller refreshes.
    void setPatientSort(PatientSort order);

    // Rebuilds the rows when the document's list changed (and clears the mark).
    void refresh();
    PatientListModel& listModel() { return model_; }

signals:
    // A row became selected and the current patient was set from it.
    void currentPatientChosen();
    void sortMenuRequested(const QPoint& globalPos);

protected:
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void rebuild();

    REDURAri& document_;
    Settings& settings_;
    PatientListModel model_;
    PatientNameDelegate delegate_;
    PatientSort patientSort_;
    bool rebuilding_ = false;
};

}  // namespace torv::ui
