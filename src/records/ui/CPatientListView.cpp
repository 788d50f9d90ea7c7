/*
 * Shows the document's patients as a flat, one-column list and keeps its selection in step with
 * the document's current patient. When the document's change mark is set, refresh() leads to
 * rebuild(), which orders the patients and hands the model, for each row, an index into the
 * document's patient vector. Names are either made up front for sorting or left empty for the
 * model to make when a row is shown. In the other direction, a selection by the user goes through
 * selectionChanged() to the document and then out as a signal. The delegate and header replace the
 * costlier parts of Qt's own painting and sizing.
 */
#include "records/ui/CPatientListView.h"

#include <QCollator>
#include <QContextMenuEvent>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <algorithm>

#include "records/PatientListOrder.h"
#include "platform/SettingsNames.h"
#include "platform/ui/QtText.h"
#include "records/REDURAri.h"

namespace torv::ui {

namespace {

// The list's text of a patient, as fromWin1252(p.FullName()) but built in
// one piece: the list converts every name on every rebuild.
QString listName(const PatientRecord& p) {
    // Sized for one QChar per stored byte plus the comma and space: "Smith" and "Ann" need 5 + 2 +
    // 3 = 10. The string starts uninitialised, so the appends have to fill exactly that length.
    const std::size_t last = p.lastName.size(), first = p.firstName.size();
    QString out(static_cast<qsizetype>(last + 2 + first), Qt::Uninitialized);
    QChar* data = out.data();
    data = appendWin1252(data, p.lastName);
    *data++ = QLatin1Char(',');
    *data++ = QLatin1Char(' ');
    appendWin1252(data, p.firstName);
    return out;
}

}  // namespace

// True when `text` is sure to fit in `width` pixels: its letters' own advances
// add up to well within it (pair kerning and ligatures move a line by far
// less than the tenth kept spare). Saves shaping the text once more only to
// learn that it fits.
bool textClearlyFits(const QFontMetrics& metrics, const QString& text, int width) {
    qint64 sum = 0;
    for (const QChar c : text) {
        // A lone surrogate half or a combining mark has no useful advance of its own. False only
        // means "not sure", and paint() then measures the whole text.
        if (c.isSurrogate() || c.category() == QChar::Mark_NonSpacing) return false;
        sum += metrics.horizontalAdvance(c);
    }
    // Integer form of sum <= 0.9 * width: at 200 pixels, sums up to 180 pass.
    return sum * 10 <= static_cast<qint64>(width) * 9;
}

int PatientListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QModelIndex PatientListModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || row >= static_cast<int>(names_.size())) return {};
    return createIndex(row, 0);
}

Qt::ItemFlags PatientListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool PatientListModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && !names_.empty();
}

QVariant PatientListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    if (role == Qt::DisplayRole) return nameAt(row);
    // The row's position in the document's patient vector, or -1 for the row that says there are
    // no patients.
    if (role == Qt::UserRole) return patientIndex_[row];
    return {};
}

QVariant PatientListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QStringLiteral("Patient List");
    return {};
}

void PatientListModel::reset(std::vector<QString> names, std::vector<int> patientIndex,
                             const std::vector<PatientRecord>* patients) {
    beginResetModel();
    names_ = std::move(names);
    patientIndex_ = std::move(patientIndex);
    // patientIndex decides the number of rows. Missing names become empty strings, which nameAt()
    // takes as "not made yet".
    names_.resize(patientIndex_.size());
    // Only the pointer is kept, so the vector must outlive its use here, until the next reset.
    // Indexes of rows not yet named must go on meaning the same patients.
    patients_ = patients;
    endResetModel();
}

QString PatientListModel::nameAt(std::size_t row) const {
    // A reference into the mutable cache, so a name made below is kept and later paints of the row
    // reuse it.
    QString& name = names_[row];
    // Every made name holds at least ", ".
    if (name.isEmpty() && patients_) {
        const int i = patientIndex_[row];
        if (i >= 0 && static_cast<std::size_t>(i) < patients_->size())
            name = listName((*patients_)[static_cast<std::size_t>(i)]);
    }
    return name;
}

int PatientListModel::patientIndexAt(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return patientIndex_[static_cast<std::size_t>(row)];
}

int PatientListModel::rowOfPatient(int patientIndex) const {
    // Without this, "no current patient" (-1) would match the placeholder row, whose stored index
    // is also -1.
    if (patientIndex < 0) return -1;
    auto it = std::find(patientIndex_.begin(), patientIndex_.end(), patientIndex);
    return it == patientIndex_.end() ? -1 : static_cast<int>(it - patientIndex_.begin());
}

void PatientNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    painter->save();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    // The same inset on both sides, taken from the style's focus frame margin, keeps the text
    // clear of that frame.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // A row of text alone fills its cell; the style's own answer lays the
    // text out to find that, a second shaping of every name.
    const bool plain = !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
    const QRect text =
        (plain ? opt.rect : style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)).adjusted(margin, 0, -margin, 0);
    const QFontMetrics& metrics = opt.fontMetrics;
    QString shown = opt.text;
    // The cheap sum is tried first, and the exact width is measured only when it cannot decide.
    // Eliding happens only if the measured text is really too wide.
    if (!textClearlyFits(metrics, shown, text.width()) && metrics.horizontalAdvance(shown) > text.width())
        shown = metrics.elidedText(shown, opt.textElideMode, text.width());
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                 : QPalette::Text));
    painter->setFont(opt.font);
    // This inner save limits the clip to the text; the focus frame below must be drawn without it.
    painter->save();
    painter->setClipRect(text, Qt::IntersectClip);
    // drawText() at a point expects the baseline, not the top. In a row 20 high, a font of height
    // 14 and ascent 11 gets its baseline at (20 - 14) / 2 + 11 = 14 below the top.
    painter->drawText(QPoint(text.left(), text.top() + (text.height() - metrics.height()) / 2 + metrics.ascent()),
                      shown);
    painter->restore();

    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the base part, such as state, rectangle and palette; the rectangle and
        // background are then set for the frame.
        focus.QStyleOption::operator=(opt);
        // Some styles draw the focus frame only when this state is set.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.backgroundColor = opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                           : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

QSize PatientListHeader::sectionSizeFromContents(int logicalIndex) const {
    // The base class's bold measurement is still right for a header that highlights its sections,
    // and it also handles a header without a model.
    if (highlightSections() || !model()) return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QVariant hint = model()->headerData(logicalIndex, orientation(), Qt::SizeHintRole);
    if (hint.isValid() && hint.canConvert<QSize>()) return hint.value<QSize>();
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
}

CPatientListView::CPatientListView(REDURAri& document, Settings& settings, QWidget* parent)
    : QTreeView(parent), document_(document), settings_(settings) {
    setObjectName(QStringLiteral("PatientList"));
    // Must come before the header() calls below, since setHeader() replaces the header and its
    // settings with it.
    setHeader(new PatientListHeader(this));
    patientSort_ = static_cast<PatientSort>(settings_.readInt(kPatientSortSetting, kPatientSortDefault));
    // Section 0 exists only once the model is set, and the resize calls at the end need it.
    setModel(&model_);
    setItemDelegate(&delegate_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    // The column fills the 200-pixel pane exactly; a frame would add a scroll bar.
    setFrameShape(QFrame::NoFrame);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    // Section 0 is also the last section; stretching would override its fixed width.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Fixed);
    header()->resizeSection(0, kColumnWidth);
}

void CPatientListView::setPatientSort(PatientSort order) {
    patientSort_ = order;
    settings_.writeInt(kPatientSortSetting, static_cast<int>(order));
    document_.setPatientListChanged(true);
}

void CPatientListView::refresh() {
    if (!document_.patientListChanged()) return;
    // Cleared before the rebuild, so a mark set while it runs survives for the next refresh().
    document_.setPatientListChanged(false);
    rebuild();
}

void CPatientListView::rebuild() {
    const auto& patients = document_.patients();
    std::vector<QString> names;
    std::vector<int> order;
    if (patientSort_ == PatientSort::LastName) {
        // Names and their collation keys made once each, not per comparison.
        std::vector<QString> byPatient(patients.size());
        // Holds keys for undeleted patients only, and keyOf maps a patient's index to its key.
        // With patient 1 of three deleted, keyOf is {0, -1, 1}. The comparison below must
        // therefore never be given a deleted patient.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(patients.size());
        std::vector<int> keyOf(patients.size(), -1);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (std::size_t i = 0; i < patients.size(); ++i) {
            if (patients[i].deleted) continue;
            byPatient[i] = listName(patients[i]);
            keyOf[i] = static_cast<int>(keys.size());
            keys.push_back(collator.sortKey(byPatient[i]));
        }
        order = patientListOrder(patients, patientSort_, [&](int a, int b) {
            return keys[static_cast<std::size_t>(keyOf[static_cast<std::size_t>(a)])].compare(
                       keys[static_cast<std::size_t>(keyOf[static_cast<std::size_t>(b)])]) < 0;
        });
        names.reserve(order.size());
        // Moving is enough because the names are not needed again here, provided order lists each
        // patient once.
        for (int i : order) names.push_back(std::move(byPatient[static_cast<std::size_t>(i)]));
    } else {
        // No names are made here; the model builds each one from the patient when its row is first
        // shown.
        order = patientListOrder(patients, patientSort_, {});
    }
    if (order.empty()) {
        names.push_back(QString::fromLatin1(kNoPatientsText));
        // The -1 keeps both vectors the same length and marks the row as standing for no patient.
        order.push_back(-1);
    }

    // Restoring the current row below triggers selectionChanged(). The flag stops that from
    // setting the document's patient again and announcing a choice the user did not make.
    rebuilding_ = true;
    model_.reset(std::move(names), std::move(order), &patients);
    header()->resizeSection(0, kColumnWidth);
    const int row = model_.rowOfPatient(document_.currentPatient());
    if (row >= 0) {
        const QModelIndex index = model_.index(row, 0);
        setCurrentIndex(index);
        scrollTo(index);
    }
    rebuilding_ = false;
}

void CPatientListView::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    // An empty selection, as when the rows are deselected, leaves the document's current patient
    // as it was.
    if (rebuilding_ || selected.indexes().isEmpty()) return;
    const int patientIndex = model_.patientIndexAt(selected.indexes().first().row());
    // The old choice is dropped first, so choosing the placeholder row ends with no current
    // patient. The signal follows both calls, and its receivers see the final state.
    document_.setCurrentPatient(-1);
    if (patientIndex >= 0 && !document_.patients().empty()) document_.setCurrentPatient(patientIndex);
    emit currentPatientChosen();
}

void CPatientListView::contextMenuEvent(QContextMenuEvent* event) {
    emit sortMenuRequested(event->globalPos());
}

}  // namespace torv::ui
