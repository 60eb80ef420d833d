/*
 * Shows the AXO880 channel limits as a table, one row per channel, with name, record mode, alarm
 * mode, two limits and unit. Values live in the page's Grid; Fill takes a record, hides absent
 * channels and the battery channel and draws every row from Grid through RefreshRow. Edits go
 * through TLimitDelegate, which opens a persistent editor in the current cell and hands each
 * finished edit to LimitTableDoneEdit, which updates Grid and redraws the row. StartEditing and
 * EndEditing open and commit the current cell's editor from outside, and row heights follow the
 * table's height through LimitRowHeight.
 */
#include "programs/setup/uAxo880LimitsPage.h"

#include "common/uAxoDateTime.h"
#include "common/uAxoDlg1V0.h"
#include "common/uKeptValue.h"
#include "common/uLangText.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "programs/setup/uChannelCal.h"
#include "programs/setup/uChannelFormat.h"
#include "programs/setup/uSetupPageBuild.h"
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace axo::setup {
namespace {

// Mode cells whose mode is 0 (RGB 0xEB, 0xEB, 0xEB).
const QColor kInactiveCell(0xEB, 0xEB, 0xEB);
// colCount sizes both the table and the widths array in the constructor.
enum TLimitColumn { colName = 0, colRecord, colAlarm, colL1, colL2, colUnit, colCount };
// The header's fixed height, which LimitRowHeight also subtracts before sharing out the rest.
constexpr int kHeaderHeight = 40;
constexpr int kLimitTextLength = 14;  // what the user types into a limit cell
// This property is set once the user acts in a limit editor; setModelData writes only when it is
// set.
constexpr const char* kTypedInto = "typedInto";
// Edits the mode cells with a combo and the limit cells with a number field; every finished edit
// goes into the page's grid.
class TLimitDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the page and keeps a plain pointer to it, so it never outlives
    // the page.
    explicit TLimitDelegate(TLimitsPage* page) : QStyledItemDelegate(page), page_(page) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int col = index.column();
        if (col == colRecord || col == colAlarm) {
            auto* c = new QComboBox(parent);
            c->addItems(QuotedItems(LoadLangString(col == colRecord ? text::RecordLimitItems : text::AlarmLimitItems)));
            // activated fires only on a user choice, and committing at once puts the mode into
            // Grid without waiting for the editor to close. The const_cast is needed because
            // createEditor is const.
            connect(c, &QComboBox::activated, this, [this, c](int) {
                auto* self = const_cast<TLimitDelegate*>(this);
                emit self->commitData(c);
            });
            return c;
        }
        if (col == colL1 || col == colL2) {
            auto* e = new QLineEdit(parent);
            e->setMaxLength(kLimitTextLength);
            auto* v = new QDoubleValidator(-3.4e38, 3.4e38, 3, e);
            v->setLocale(QLocale::c());
            e->setValidator(v);
            OnUserAction(e, [e] { e->setProperty(kTypedInto, true); });
            return e;
        }
        return nullptr;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The editor reads from Grid rather than from the cell text, so it shows the stored value
        // and not the formatted one.
        const TLimitRow& r = page_->Grid[static_cast<size_t>(index.row())];
        if (auto* c = qobject_cast<QComboBox*>(editor))
            c->setCurrentIndex(index.column() == colRecord ? r.Mode1 : r.Mode2);
        else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // Nine significant digits show a float exactly; for example, 0.1f prints as
            // 0.100000001.
            const QString text = QString::number(index.column() == colL1 ? r.L1 : r.L2, 'g', 9);
            // Nine digits of a single can take 15 characters: the cell holds all of what it is given.
            e->setMaxLength(std::max(kLimitTextLength, static_cast<int>(text.size())));
            e->setText(text);
            e->setProperty(kTypedInto, false);
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // A mode combo passes its index as the value.
            page_->LimitTableDoneEdit(index.row(), index.column(), c->currentIndex());
        } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // A cell only entered and left keeps its value, which leaving may have cut to three decimals.
            if (!e->property(kTypedInto).toBool())
                return;
            bool ok = false;
            const double v = e->text().toDouble(&ok);
            // Soft validation: a text that is no number keeps the value before.
            if (ok)
                page_->LimitTableDoneEdit(index.row(), index.column(), v);
        }
    }

private:
    TLimitsPage* page_;
};

// The room a limit column needs: its caption, and in the mode columns the widest choice in its combo.
int LimitColumnWidth(const QTableWidget* table, int column)
{
    const QHeaderView* header = table->horizontalHeader();
    // The header margin on both sides of the caption plus 4 pixels.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    int width = header->fontMetrics().horizontalAdvance(table->horizontalHeaderItem(column)->text()) + margin;
    if (column == colRecord || column == colAlarm) {
        // A temporary combo filled with the same items measures the width the editor needs.
        QComboBox probe;
        probe.addItems(
            QuotedItems(LoadLangString(column == colRecord ? text::RecordLimitItems : text::AlarmLimitItems)));
        width = std::max(width, probe.sizeHint().width());
    }
    return width;
}

}  // namespace

// Shares the space under the header among the shown rows plus one spare. Example: a height of 400
// with 12 rows gives (400-40)/13 = 27. Above 30 the height is capped at 30; below 25 it stays 25
// and a scroll bar is needed.
TRowHeight LimitRowHeight(int clientHeight, int shownRows)
{
    const int h = (clientHeight - kHeaderHeight) / (shownRows + 1);
    if (h > 30)
        return {30, false};
    if (h >= 25)
        return {h, false};
    return {25, true};
}
TLimitsPage::TLimitsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageLimits");
    LimitTable = MakeNamed<QTableWidget>(this, "LimitTable");
    LimitTable->setColumnCount(colCount);
    LimitTable->setRowCount(kChannelCount);
    LimitTable->setHorizontalHeaderLabels({L(text::Channel), L(text::RecordLimit), L(text::AlarmLimit),
                                           L(text::LimitL1), L(text::LimitL2), L(text::Unit2)});
    // These widths are the starting widths; a column is widened where its caption or its combo
    // items need more.
    const int widths[colCount] = {81, 154, 154, 81, 81, 81};
    for (int c = 0; c < colCount; ++c)
        LimitTable->setColumnWidth(c, std::max(widths[c], LimitColumnWidth(LimitTable, c)));
    // Every column in view beside the vertical scroll bar.
    LimitTable->setMinimumWidth(LimitTable->horizontalHeader()->length() + 2 * LimitTable->frameWidth() +
                                LimitTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LimitTable));
    // The header height is fixed at kHeaderHeight so that the row-height sum matches.
    LimitTable->horizontalHeader()->setFixedHeight(kHeaderHeight);
    LimitTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LimitTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LimitTable->verticalHeader()->setVisible(false);
    LimitTable->setSelectionMode(QAbstractItemView::NoSelection);
    // All edit triggers, together with the persistent editors below, make a cell editable as soon
    // as it is current.
    LimitTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    LimitTable->setItemDelegate(new TLimitDelegate(this));
    for (int r = 0; r < kChannelCount; ++r)
        for (int c = 0; c < colCount; ++c) {
            auto* item = new QTableWidgetItem;
            // Name and unit cells are enabled only, so they are neither editable nor selectable.
            if (c == colName || c == colUnit)
                item->setFlags(Qt::ItemIsEnabled);
            LimitTable->setItem(r, c, item);
        }
    // Always editing: the active cell opens its editor.
    connect(LimitTable, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        // Leaving a cell closes its editor, so at most one persistent editor is open at a time.
        if (oldRow >= 0 && oldCol >= 0)
            LimitTable->closePersistentEditor(LimitTable->item(oldRow, oldCol));
        // Only the mode and limit columns get an editor, and only while the page is visible.
        if (row >= 0 && col >= colRecord && col <= colL2 && isVisible())
            LimitTable->openPersistentEditor(LimitTable->item(row, col));
    });
    btnLimitsBack = Button(this, "btnLimitsBack", "<");
    auto* v = new QVBoxLayout(this);
    v->addWidget(LimitTable, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(btnLimitsBack);
    row->addStretch(1);
    v->addLayout(row);
    LimitTable->setVisible(false);
}

void TLimitsPage::Fill(const axo880::TAXO& rec)
{
    // shown_ keeps the record so that RefreshRow can format limits with FormatValue after Fill has
    // returned.
    shown_ = rec;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        LimitTable->item(ch, colName)->setText(Q(axo880::ChannelName(rec, ch)));
        LimitTable->item(ch, colUnit)->setText(Q(" " + axo880::ChannelUnit(rec, ch)));
        // The battery channel and channels the record lacks are hidden, not removed, so row index
        // still equals channel number.
        LimitTable->setRowHidden(ch, ch == kBatteryChannel || !rec.Channels[static_cast<size_t>(ch)].Present);
        RefreshRow(ch);
    }
    // Heights are set after the hiding, because they depend on the number of shown rows.
    ApplyRowHeights();
}

void TLimitsPage::ApplyRowHeights()
{
    int shown = 0;
    for (int ch = 0; ch < kChannelCount; ++ch)
        shown += LimitTable->isRowHidden(ch) ? 0 : 1;
    // The client height is the widget height minus the frame on both sides.
    const TRowHeight h = LimitRowHeight(LimitTable->height() - 2 * LimitTable->frameWidth(), shown);
    LimitTable->verticalHeader()->setDefaultSectionSize(h.Height);
    for (int ch = 0; ch < kChannelCount; ++ch)
        LimitTable->setRowHeight(ch, h.Height);
    // The scroll bar shows only when LimitRowHeight reports that the rows do not fit at 25 pixels.
    LimitTable->setVerticalScrollBarPolicy(h.ScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TLimitsPage::RefreshRow(int channel)
{
    const TLimitRow& r = Grid[static_cast<size_t>(channel)];
    const QStringList recordItems = QuotedItems(LoadLangString(text::RecordLimitItems));
    const QStringList alarmItems = QuotedItems(LoadLangString(text::AlarmLimitItems));
    auto* rec = LimitTable->item(channel, colRecord);
    auto* alarm = LimitTable->item(channel, colAlarm);
    // QStringList::value gives an empty string for an index outside the list, so an unknown mode
    // shows a blank cell.
    rec->setText(recordItems.value(r.Mode1));
    alarm->setText(alarmItems.value(r.Mode2));
    // A mode of 0 greys its cell; any other mode shows white.
    rec->setBackground(r.Mode1 == 0 ? kInactiveCell : QColor(Qt::white));
    alarm->setBackground(r.Mode2 == 0 ? kInactiveCell : QColor(Qt::white));
    LimitTable->item(channel, colL1)->setText(Q(axo880::FormatValue(shown_, channel, r.L1)));
    LimitTable->item(channel, colL2)->setText(Q(axo880::FormatValue(shown_, channel, r.L2)));
    for (int c : {colL1, colL2, colName, colUnit})
        LimitTable->item(channel, c)->setBackground(QColor(Qt::white));
}

void TLimitsPage::LimitTableDoneEdit(int channel, int column, double value)
{
    // Rows outside the table are ignored here, and name and unit columns fall to the default case
    // below.
    if (channel < 0 || channel >= kChannelCount)
        return;
    TLimitRow& r = Grid[static_cast<size_t>(channel)];
    switch (column) {
    // LimitCode turns the combo index into the stored mode code, with true for the record column
    // and false for the alarm column.
    case colRecord: r.Mode1 = LimitCode(static_cast<int>(value), true); break;
    case colAlarm: r.Mode2 = LimitCode(static_cast<int>(value), false); break;
    // Limits are stored as float, so a typed 1.23456789 keeps only about seven significant digits.
    case colL1: r.L1 = static_cast<float>(value); break;
    case colL2: r.L2 = static_cast<float>(value); break;
    default: return;
    }
    // The row is redrawn so that the cell text and grey background follow the new Grid value.
    RefreshRow(channel);
}

void TLimitsPage::StartEditing()
{
    // Nothing is opened until Built is set.
    if (!Built)
        return;
    QTableWidgetItem* item = LimitTable->currentItem();
    // Only the mode and limit columns are edited, as in the currentCellChanged handler.
    if (item && item->column() >= colRecord && item->column() <= colL2)
        LimitTable->openPersistentEditor(item);
    LimitTable->setFocus();
}

void TLimitsPage::EndEditing(bool keep)
{
    QTableWidgetItem* item = LimitTable->currentItem();
    // There is nothing to do when no cell is current or its editor is not open.
    if (!item || !LimitTable->isPersistentEditorOpen(item))
        return;
    const QModelIndex index = LimitTable->model()->index(item->row(), item->column());
    // With keep false, the editor closes without writing its value into Grid.
    if (QWidget* editor = LimitTable->indexWidget(index); editor && keep)
        LimitTable->itemDelegate()->setModelData(editor, LimitTable->model(), index);
    LimitTable->closePersistentEditor(item);
}

}  // namespace axo::setup
