/*
 * Builds the six notebook pages of the AXO880 set-up window and moves data between their controls
 * and an axo880::TAXO record. Each page fills its controls from a record (Fill, Show...) and
 * copies them back into a record (Collect...), returning false after an error message when a value
 * is out of range. Kept-value helpers record each raw value together with what its control showed
 * at that moment. On collection they give back the raw value while the control still shows the
 * same thing, so codes the controls cannot display survive a round trip. The base page holds a
 * pointer to the limits page and keeps its per-channel Grid in step with stored defaults, the
 * record and the table. The table edits that Grid only through its delegate.
 */
#include "programs/setup/uAxo880SetupPages.h"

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
#include "programs/setup/uSetupRecordShared.h"
#include "programs/setup/uSetupShared.h"
#include "programs/setup/uSetupTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <optional>

namespace axo::setup {
namespace {

// Shown on the user-settings and display pages until they were read (not translated).
constexpr const char* kPleaseRead = "Bitte Konfigurationsdaten einlesen..";
// Logger intervals are counted in these ticks. A rate of 2 s is 1024 ticks. Default rates stored
// in seconds are multiplied by this on load and divided by it, truncating, on save.
constexpr uint32_t kTicksPerSecond = 512;
constexpr uint32_t kMinBatteryInterval = 153600;  // 300 s
constexpr uint32_t kFastRate = 1536;              // 3 s
// The record groups of cbx0 .. cbx4, their first channel and their channels.
constexpr int kGroupOf[kRecordGroups] = {0, 1, 2, 3, 5};
// Combo k covers channels kFirstChannel[k]..kLastChannel[k] inclusive and writes
// GroupTimer[kGroupOf[k]]. For example cbx2 covers channels 5..8 and writes GroupTimer[2], while
// cbx4 covers 10..13 but writes GroupTimer[5]. A group is shown or hidden only by the presence of
// its first channel.
constexpr int kFirstChannel[kRecordGroups] = {0, 2, 5, 9, 10};
constexpr int kLastChannel[kRecordGroups] = {1, 4, 8, 9, 13};
// Mode cells whose mode is 0 (RGB 0xEB, 0xEB, 0xEB).
const QColor kInactiveCell(0xEB, 0xEB, 0xEB);
// Column order of the limit table. The delegate, LimitTableDoneEdit and the editor-opening checks
// pick Grid fields by these values. The checks test col >= colRecord && col <= colL2, so the four
// editable columns must stay contiguous.
enum TLimitColumn { colName = 0, colRecord, colAlarm, colL1, colL2, colUnit, colCount };
// The header is fixed at this height, and LimitRowHeight subtracts it so that the rows share only
// what remains.
constexpr int kHeaderHeight = 40;
constexpr int kLimitTextLength = 14;  // what the user types into a limit cell
// Dynamic property set on a limit line edit once the user acts on it. setModelData writes back
// only when it is true.
constexpr const char* kTypedInto = "typedInto";

// Named push button whose caption goes through Q.
QPushButton* Button(QWidget* parent, const char* name, const std::string& caption)
{
    auto* b = MakeButton(parent, name);
    b->setText(Q(caption));
    return b;
}

// Validating edit that accepts unsigned digits only. maxLength caps the digit count, for example 2
// for the hour, minute and second fields, so none of them can hold more than 99.
TValidateEdit* NumberEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = MakeNamed<TValidateEdit>(parent, name);
    e->SetMode(TValidateMode::vmUnsigned);
    e->setMaxLength(maxLength);
    return e;
}

// A row counts as having limits when its record or alarm mode is non-zero. The L1 and L2 values
// play no part.
bool HasMode(const TLimitRow& r)
{
    return r.Mode1 != 0 || r.Mode2 != 0;
}

// The two combos of a display line as one number.
int LineState(const QComboBox* channel, const QComboBox* value)
{
    // Fingerprint of what a display line shows, used only with the kept line codes. Value indexes
    // run 0..2, so the +1 stays below 8 and every pair is distinct. For example channel index 2
    // and value index 1 give 3*8+2 = 26, and two empty combos (-1) give 0.
    return (channel->currentIndex() + 1) * 8 + value->currentIndex() + 1;
}

// Texts of the internal page (fixed, not translated).
constexpr const char* kSerialRange = "Seriennummer außerhalb 0..2147483647 !";
constexpr const char* kCapacityRange = "Akku-Kapazität außerhalb 0..65535 mAh !";
constexpr const char* kSensorsMissing = "Nicht vorhandene Sensoren können nicht aktiviert werden !";
// The largest int32. osfSN accepts up to 11 digits, so a typed number can exceed this and is
// checked against it in the serial validator.
constexpr int64_t kMaxSerial = 2147483647;

// Parses the whole text as a signed 64-bit decimal. It returns nullopt on empty text, overflow or
// any trailing character. "123" gives 123, "12a" and "" give nullopt, and "-5" gives -5, which the
// caller then rejects.
std::optional<int64_t> WholeNumber(const std::string& text)
{
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    return v;
}

// Edits the mode cells with a combo and the limit cells with a number field; every finished edit
// goes into the page's grid.
class TLimitDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the page, so it is destroyed with it. It reads and writes the
    // page's Grid rather than the table model.
    explicit TLimitDelegate(TLimitsPage* page) : QStyledItemDelegate(page), page_(page) {}

    // Mode columns get a combo, limit columns get a line edit, and any other column gets nullptr,
    // which means it has no editor.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int col = index.column();
        if (col == colRecord || col == colAlarm) {
            auto* c = new QComboBox(parent);
            c->addItems(QuotedItems(LoadLangString(col == colRecord ? text::RecordLimitItems : text::AlarmLimitItems)));
            // activated commits at once, so a chosen mode reaches the Grid without the editor
            // losing focus. The const_cast is needed because createEditor is const but commitData
            // is a signal.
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
            // Marks the edit as typed into. setEditorData clears the mark again for every fresh
            // value.
            OnUserAction(e, [e] { e->setProperty(kTypedInto, true); });
            return e;
        }
        return nullptr;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Model rows are channel numbers 0..kChannelCount-1, one row per channel, so the row
        // indexes Grid directly.
        const TLimitRow& r = page_->Grid[static_cast<size_t>(index.row())];
        if (auto* c = qobject_cast<QComboBox*>(editor))
            c->setCurrentIndex(index.column() == colRecord ? r.Mode1 : r.Mode2);
        else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // Starts from the Grid value rather than the cell text, which RefreshRow formats with
            // the channel's decimals. For example L1 = 12.5 gives "12.5".
            const QString text = QString::number(index.column() == colL1 ? r.L1 : r.L2, 'g', 9);
            // Nine digits of a single can take 15 characters: the cell holds all of what it is given.
            e->setMaxLength(std::max(kLimitTextLength, static_cast<int>(text.size())));
            e->setText(text);
            // Cleared after the program's own text is set, so only later user input makes
            // setModelData write back.
            e->setProperty(kTypedInto, false);
        }
    }
    // Writes into the page's Grid through LimitTableDoneEdit. The model argument is unused, and
    // the cell text is rebuilt from the Grid by RefreshRow.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* c = qobject_cast<QComboBox*>(editor)) {
            // The combo index travels as a double and is cast back to int inside
            // LimitTableDoneEdit.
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
    // The page whose Grid and LimitTableDoneEdit the delegate uses.
    TLimitsPage* page_;
};

// The room a limit column needs: its caption, and in the mode columns the widest choice in its combo.
int LimitColumnWidth(const QTableWidget* table, int column)
{
    // Width is caption advance plus twice the header margin plus 4 px. For the mode columns, a
    // throwaway combo holding the same items gives the width its editor will need, and the larger
    // of the two wins.
    const QHeaderView* header = table->horizontalHeader();
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    int width = header->fontMetrics().horizontalAdvance(table->horizontalHeaderItem(column)->text()) + margin;
    if (column == colRecord || column == colAlarm) {
        QComboBox probe;
        probe.addItems(
            QuotedItems(LoadLangString(column == colRecord ? text::RecordLimitItems : text::AlarmLimitItems)));
        width = std::max(width, probe.sizeHint().width());
    }
    return width;
}

// Creates a grid layout and installs it on the box in one step.
QGridLayout* GroupGrid(QGroupBox* box)
{
    return new QGridLayout(box);
}

}  // namespace

// Splits the height below the header over shownRows + 1, which keeps one row spare and avoids a
// division by zero when no rows are shown, then clamps the result. A client height of 400 with 10
// rows gives 360/11 = 32, so 30 without a scroll bar. A height of 300 with 10 rows gives 260/11 =
// 23, so 25 with an always-on scroll bar.
TRowHeight LimitRowHeight(int clientHeight, int shownRows)
{
    const int h = (clientHeight - kHeaderHeight) / (shownRows + 1);
    if (h > 30)
        return {30, false};
    if (h >= 25)
        return {h, false};
    return {25, true};
}

// ---- Limits page -------------------------------------------------------------------------------

TLimitsPage::TLimitsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageLimits");
    LimitTable = MakeNamed<QTableWidget>(this, "LimitTable");
    LimitTable->setColumnCount(colCount);
    // One row per channel. Fill later hides the battery channel and absent channels.
    LimitTable->setRowCount(kChannelCount);
    LimitTable->setHorizontalHeaderLabels({L(text::Channel), L(text::RecordLimit), L(text::AlarmLimit),
                                           L(text::LimitL1), L(text::LimitL2), L(text::Unit2)});
    // Minimum widths. Each column takes the larger of these and what LimitColumnWidth measures.
    const int widths[colCount] = {81, 154, 154, 81, 81, 81};
    for (int c = 0; c < colCount; ++c)
        LimitTable->setColumnWidth(c, std::max(widths[c], LimitColumnWidth(LimitTable, c)));
    // Every column in view beside the vertical scroll bar.
    LimitTable->setMinimumWidth(LimitTable->horizontalHeader()->length() + 2 * LimitTable->frameWidth() +
                                LimitTable->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, LimitTable));
    // The fixed header height is what LimitRowHeight assumes when it subtracts kHeaderHeight.
    LimitTable->horizontalHeader()->setFixedHeight(kHeaderHeight);
    LimitTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LimitTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LimitTable->verticalHeader()->setVisible(false);
    LimitTable->setSelectionMode(QAbstractItemView::NoSelection);
    LimitTable->setEditTriggers(QAbstractItemView::AllEditTriggers);
    LimitTable->setItemDelegate(new TLimitDelegate(this));
    // Every cell gets an item, so item(r, c) is never null in Fill and RefreshRow. The name and
    // unit cells are only enabled, which makes them neither editable nor selectable.
    for (int r = 0; r < kChannelCount; ++r)
        for (int c = 0; c < colCount; ++c) {
            auto* item = new QTableWidgetItem;
            if (c == colName || c == colUnit)
                item->setFlags(Qt::ItemIsEnabled);
            LimitTable->setItem(r, c, item);
        }
    // Always editing: the active cell opens its editor.
    connect(LimitTable, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        // The editor of the cell being left is closed, so at most the current cell keeps a
        // persistent editor.
        if (oldRow >= 0 && oldCol >= 0)
            LimitTable->closePersistentEditor(LimitTable->item(oldRow, oldCol));
        // An editor opens only for the four editable columns and only while the page is visible.
        // StartEditing opens it later when the page is shown.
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
    // The table stays hidden until SetupLimitTable first marks the page Built.
    LimitTable->setVisible(false);
}

// Keeps a copy of the record in shown_ so that RefreshRow can format limits with each channel's
// decimals. Row heights are recomputed last because hiding rows changes how many share the height.
void TLimitsPage::Fill(const axo880::TAXO& rec)
{
    shown_ = rec;
    for (int ch = 0; ch < kChannelCount; ++ch) {
        LimitTable->item(ch, colName)->setText(Q(axo880::ChannelName(rec, ch)));
        LimitTable->item(ch, colUnit)->setText(Q(" " + axo880::ChannelUnit(rec, ch)));
        LimitTable->setRowHidden(ch, ch == kBatteryChannel || !rec.Channels[static_cast<size_t>(ch)].Present);
        RefreshRow(ch);
    }
    ApplyRowHeights();
}

// Uses the table's current height, so the result depends on the layout having sized the table
// already. Every row gets the same height.
void TLimitsPage::ApplyRowHeights()
{
    int shown = 0;
    for (int ch = 0; ch < kChannelCount; ++ch)
        shown += LimitTable->isRowHidden(ch) ? 0 : 1;
    const TRowHeight h = LimitRowHeight(LimitTable->height() - 2 * LimitTable->frameWidth(), shown);
    LimitTable->verticalHeader()->setDefaultSectionSize(h.Height);
    for (int ch = 0; ch < kChannelCount; ++ch)
        LimitTable->setRowHeight(ch, h.Height);
    LimitTable->setVerticalScrollBarPolicy(h.ScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// Rebuilds one row's texts from the Grid. QStringList::value gives an empty text for a mode index
// outside the item list. Mode cells whose mode is 0 are greyed, and the other cells are set to
// white.
void TLimitsPage::RefreshRow(int channel)
{
    const TLimitRow& r = Grid[static_cast<size_t>(channel)];
    const QStringList recordItems = QuotedItems(LoadLangString(text::RecordLimitItems));
    const QStringList alarmItems = QuotedItems(LoadLangString(text::AlarmLimitItems));
    auto* rec = LimitTable->item(channel, colRecord);
    auto* alarm = LimitTable->item(channel, colAlarm);
    rec->setText(recordItems.value(r.Mode1));
    alarm->setText(alarmItems.value(r.Mode2));
    rec->setBackground(r.Mode1 == 0 ? kInactiveCell : QColor(Qt::white));
    alarm->setBackground(r.Mode2 == 0 ? kInactiveCell : QColor(Qt::white));
    LimitTable->item(channel, colL1)->setText(Q(axo880::FormatValue(shown_, channel, r.L1)));
    LimitTable->item(channel, colL2)->setText(Q(axo880::FormatValue(shown_, channel, r.L2)));
    for (int c : {colL1, colL2, colName, colUnit})
        LimitTable->item(channel, c)->setBackground(QColor(Qt::white));
}

// Ignores an out-of-range channel and any column without a Grid field. Modes pass through
// LimitCode with true for record and false for alarm, limits are narrowed to float, and the row is
// then redrawn.
void TLimitsPage::LimitTableDoneEdit(int channel, int column, double value)
{
    if (channel < 0 || channel >= kChannelCount)
        return;
    TLimitRow& r = Grid[static_cast<size_t>(channel)];
    switch (column) {
    case colRecord: r.Mode1 = LimitCode(static_cast<int>(value), true); break;
    case colAlarm: r.Mode2 = LimitCode(static_cast<int>(value), false); break;
    case colL1: r.L1 = static_cast<float>(value); break;
    case colL2: r.L2 = static_cast<float>(value); break;
    default: return;
    }
    RefreshRow(channel);
}

// Does nothing until the table is built. Otherwise it reopens the editor of the current cell if
// that cell is editable and gives the table focus.
void TLimitsPage::StartEditing()
{
    if (!Built)
        return;
    QTableWidgetItem* item = LimitTable->currentItem();
    if (item && item->column() >= colRecord && item->column() <= colL2)
        LimitTable->openPersistentEditor(item);
    LimitTable->setFocus();
}

// With keep set, the editor's content is committed through the delegate's setModelData before
// closing. Without it the edit is dropped. Only the current cell is checked, because the
// currentCellChanged handler closes every other editor.
void TLimitsPage::EndEditing(bool keep)
{
    QTableWidgetItem* item = LimitTable->currentItem();
    if (!item || !LimitTable->isPersistentEditorOpen(item))
        return;
    const QModelIndex index = LimitTable->model()->index(item->row(), item->column());
    if (QWidget* editor = LimitTable->indexWidget(index); editor && keep)
        LimitTable->itemDelegate()->setModelData(editor, LimitTable->model(), index);
    LimitTable->closePersistentEditor(item);
}

// ---- Base page ---------------------------------------------------------------------------------

TBasePage::TBasePage(QWidget* parent, TLimitsPage* limits) : QWidget(parent), limits_(limits)
{
    setObjectName("pageBase");
    Panel7 = MakeNamed<QWidget>(this, "Panel7");

    auto* gbxRecChannels = MakeNamed<QGroupBox>(Panel7, "gbxRecChannels");
    gbxRecChannels->setTitle(L(text::Sensors));
    auto* channels = GroupGrid(gbxRecChannels);
    auto* Label6 = MakeNamed<QLabel>(gbxRecChannels, "Label6", L(text::LimitsLabel));
    channels->addWidget(Label6, 0, 2);
    const QStringList timerItems{L(text::Off), L(text::T1), L(text::T2)};
    // Runs once more than there are record groups. The extra row, k == kRecordGroups, goes into
    // lbl5, cbx5 and chkLimit5, which stay outside the arrays and hidden.
    for (int k = 0; k <= kRecordGroups; ++k) {
        const std::string n = std::to_string(k);
        auto* l = MakeNamed<QLabel>(gbxRecChannels, ("lbl" + n).c_str());
        auto* c = MakeNamed<QComboBox>(gbxRecChannels, ("cbx" + n).c_str());
        auto* b = MakeNamed<QCheckBox>(gbxRecChannels, ("chkLimit" + n).c_str());
        c->addItems(timerItems);
        channels->addWidget(l, k + 1, 0);
        channels->addWidget(c, k + 1, 1);
        channels->addWidget(b, k + 1, 2);
        if (k < kRecordGroups) {
            lbl[static_cast<size_t>(k)] = l;
            cbx[static_cast<size_t>(k)] = c;
            chkLimit[static_cast<size_t>(k)] = b;
            // Clicking a group's limit box hands chkLimitClick a callback that switches the
            // notebook to page 1, the limits page, when ShowPage is set.
            connect(b, &QCheckBox::clicked, this, [this, b] {
                chkLimitClick(b, [this] {
                    if (ShowPage)
                        ShowPage(1);
                });
            });
        } else {
            lbl5 = l;
            cbx5 = c;
            chkLimit5 = b;
        }
    }
    chkAlarmAck = MakeNamed<QCheckBox>(gbxRecChannels, "chkAlarmAck", L(text::AcknowledgeAlarm));
    btnShock = Button(gbxRecChannels, "btnShock", LoadLangString(text::ShockAssistant));
    btnForecast = Button(gbxRecChannels, "btnForecast", LoadLangString(text::ForecastButton));
    channels->addWidget(chkAlarmAck, kRecordGroups + 2, 0, 1, 2);
    channels->addWidget(btnShock, kRecordGroups + 3, 0);
    channels->addWidget(btnForecast, kRecordGroups + 3, 1);
    // Each group's kept timer forgets as soon as the user acts on its combo. The fast-peak value
    // also forgets on cbx[1], whose items carry it.
    for (size_t k = 0; k < cbx.size(); ++k)
        keptTimer_[k].ForgetOnUserAction(cbx[k]);
    keptFastPeak_.ForgetOnUserAction(cbx[1]);
    // Never shown by this program: the window's first size leaves no room for them.
    for (QWidget* w : std::initializer_list<QWidget*>{lbl5, cbx5, chkLimit5, chkAlarmAck, btnShock})
        w->setVisible(false);

    auto* gbxRecOptions = MakeNamed<QGroupBox>(Panel7, "gbxRecOptions");
    gbxRecOptions->setTitle(L(text::RecordOptions));
    CheckBox1 = MakeNamed<QCheckBox>(gbxRecOptions, "CheckBox1", L(text::BlueLed));
    CheckBox2 = MakeNamed<QCheckBox>(gbxRecOptions, "CheckBox2", L(text::RingBuffer));
    chkLimitEn = MakeNamed<QCheckBox>(gbxRecOptions, "chkLimitEn", L(text::LimitsActive));
    // chkLimitEn stays disabled until SetupLimitTable has built the limits table.
    chkLimitEn->setEnabled(false);
    {
        auto* v = new QVBoxLayout(gbxRecOptions);
        v->addWidget(CheckBox1);
        v->addWidget(CheckBox2);
        v->addWidget(chkLimitEn);
    }
    // A click takes the box's new state as given (false means no recompute from the Grid) and
    // passes it on to the limits page and the group boxes.
    connect(chkLimitEn, &QCheckBox::clicked, this, [this] { UpdateLimitControls(false); });

    auto* gbxRecRate = MakeNamed<QGroupBox>(Panel7, "gbxRecRate");
    gbxRecRate->setTitle(L(text::MainRate));
    {
        auto* g = GroupGrid(gbxRecRate);
        // Builds one rate row: a caption label, then three 2-digit edits, each followed by its
        // unit label from the built-in texts.
        auto rate = [&](int row, const char* label, const char* h, const char* m, const char* s, TValidateEdit*& eh,
                        TValidateEdit*& em, TValidateEdit*& es, const char* caption) {
            auto* l = MakeNamed<QLabel>(gbxRecRate, label);
            l->setText(Q(caption));
            g->addWidget(l, row, 0);
            eh = NumberEdit(gbxRecRate, h, 2);
            em = NumberEdit(gbxRecRate, m, 2);
            es = NumberEdit(gbxRecRate, s, 2);
            int col = 1;
            for (auto [e, unit] : {std::pair{eh, text::Hours.BuiltIn()}, std::pair{em, text::Minutes.BuiltIn()},
                                   std::pair{es, text::Seconds.BuiltIn()}}) {
                g->addWidget(e, row, col++);
                g->addWidget(new QLabel(Q(unit), gbxRecRate), row, col++);
            }
        };
        rate(0, "Label4", "vedH", "vedM", "vedS", vedH, vedM, vedS, "t1=");
        rate(1, "Label7", "vedH2", "vedM2", "vedS2", vedH2, vedM2, vedS2, "t2=");
        // Label14 spans the t2 row and is visible only while SetT2Visible hides the t2 edits.
        Label14 = MakeNamed<QLabel>(gbxRecRate, "Label14", L(text::NotAvailable));
        g->addWidget(Label14, 1, 1, 1, 6);
        // Hour edits share one validator and minute and second edits share another, for both
        // rates.
        vedH->OnValidInput = vedHValidInput;
        vedM->OnValidInput = vedMSValidInput;
        vedS->OnValidInput = vedMSValidInput;
        vedH2->OnValidInput = vedHValidInput;
        vedM2->OnValidInput = vedMSValidInput;
        vedS2->OnValidInput = vedMSValidInput;
        // rate1_ and rate2_ turn their three edits into ticks (RateTicks) and back (SetRate).
        rate1_.Attach(vedH, vedM, vedS);
        rate2_.Attach(vedH2, vedM2, vedS2);
    }

    auto* gbxRecControl = MakeNamed<QGroupBox>(Panel7, "gbxRecControl");
    gbxRecControl->setTitle(L(text::RecordControl));
    {
        auto* g = GroupGrid(gbxRecControl);
        rbnRecStart0 = MakeNamed<QRadioButton>(gbxRecControl, "rbnRecStart0", L(text::StartImmediately));
        rbnRecStart1 = MakeNamed<QRadioButton>(gbxRecControl, "rbnRecStart1", L(text::StartAt));
        DateTimePicker1 = MakeDatePicker(gbxRecControl, "DateTimePicker1");
        DateTimePicker2 = MakeTimePicker(gbxRecControl, "DateTimePicker2");
        chkStopTime = MakeNamed<QCheckBox>(gbxRecControl, "chkStopTime", L(text::StopAt));
        DateTimePicker3 = MakeDatePicker(gbxRecControl, "DateTimePicker3");
        DateTimePicker4 = MakeTimePicker(gbxRecControl, "DateTimePicker4");
        rbnRecStart2 = MakeNamed<QRadioButton>(gbxRecControl, "rbnRecStart2", L(text::StartStopButton));
        chkOnlyStart = MakeNamed<QCheckBox>(gbxRecControl, "chkOnlyStart", L(text::OnlyStart));
        rbnRecStart3 = MakeNamed<QRadioButton>(gbxRecControl, "rbnRecStart3", L(text::StartStopInput));
        cbxRecLevel = MakeNamed<QComboBox>(gbxRecControl, "cbxRecLevel");
        cbxRecLevel->addItems(QuotedItems(LoadLangString(text::LevelItems)));
        g->addWidget(rbnRecStart0, 0, 0);
        g->addWidget(rbnRecStart1, 1, 0);
        g->addWidget(DateTimePicker1, 1, 1);
        g->addWidget(DateTimePicker2, 1, 2);
        g->addWidget(chkStopTime, 2, 0);
        g->addWidget(DateTimePicker3, 2, 1);
        g->addWidget(DateTimePicker4, 2, 2);
        g->addWidget(rbnRecStart2, 3, 0);
        g->addWidget(chkOnlyStart, 3, 1);
        g->addWidget(rbnRecStart3, 4, 0);
        g->addWidget(cbxRecLevel, 4, 1);
        // Radio buttons 0..3 map to start-mode indexes 0..3. Button 2 reaches SetStartMode only
        // through the callback it hands to rbnRecStart2Click.
        connect(rbnRecStart0, &QRadioButton::clicked, this, [this] { SetStartMode(0); });
        connect(rbnRecStart1, &QRadioButton::clicked, this, [this] { SetStartMode(1); });
        connect(rbnRecStart2, &QRadioButton::clicked, this,
                [this] { rbnRecStart2Click({}, [this](int i) { SetStartMode(i); }); });
        connect(rbnRecStart3, &QRadioButton::clicked, this, [this] { SetStartMode(3); });
        // A chosen start mode is written as the buttons say, even the one already shown.
        keptStartMode_.ForgetOnUserAction(rbnRecStart0, rbnRecStart1, rbnRecStart2, rbnRecStart3);
        // The stop mode also forgets when the stop-time or only-start box is touched, because
        // StartStopState includes both.
        keptStopMode_.ForgetOnUserAction(rbnRecStart0, rbnRecStart1, rbnRecStart2, rbnRecStart3, chkStopTime,
                                         chkOnlyStart);
        connect(chkStopTime, &QCheckBox::clicked, this, [this] { UpdateStopTimeControls(); });
    }

    btnRecStart = Button(Panel7, "btnRecStart", LoadLangString(text::WriteBasicSettings));
    btnRecStop = Button(Panel7, "btnRecStop", LoadLangString(text::StopRecord));

    auto* grid = new QGridLayout(Panel7);
    grid->addWidget(gbxRecChannels, 0, 0, 2, 1);
    grid->addWidget(gbxRecOptions, 0, 1);
    grid->addWidget(gbxRecRate, 1, 1);
    grid->addWidget(gbxRecControl, 2, 0, 1, 2);
    // Room the page has beyond its groups stays above the buttons.
    grid->setRowStretch(3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnRecStart);
    buttons->addWidget(btnRecStop);
    grid->addLayout(buttons, 4, 0, 1, 2);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Panel7, 1);

    // Starts on immediate start, which also disables the start pickers, the stop box and the level
    // combo.
    SetStartMode(0);
}

// Rebuilds the whole Grid from the stored defaults, one {record mode, alarm mode, L1, L2} row per
// channel, with the settings arrays indexed by channel.
void TBasePage::LoadLimitsFromSettings()
{
    const TRegSetup& s = RegSetup880();
    for (size_t n = 0; n < limits_->Grid.size(); ++n)
        limits_->Grid[n] = {LimitCode(s.Limit_RL_EXT[n], true), LimitCode(s.Limit_AL_EXT[n], false), s.Limit_Value[n],
                            s.Limit_ValueH[n]};
}

// Copies the presence flags first, because every later step and the other base-page methods read
// present_. cbx[1] is rebuilt from cbx[0]'s items. With fast peak present, items 3 and 4 repeat
// items 1 and 2 with " Fastpeak" appended, which is why timerOf maps 3 to 1 and 4 to 2.
void TBasePage::ShowGroups(const axo880::TAXO& rec)
{
    for (size_t ch = 0; ch < present_.size(); ++ch)
        present_[ch] = rec.Channels[ch].Present;
    QComboBox* c1 = cbx[1];
    c1->clear();
    for (int i = 0; i < cbx[0]->count(); ++i)
        c1->addItem(cbx[0]->itemText(i));
    if (rec.FastPeakPresent)
        for (int i : {1, 2})
            c1->addItem(cbx[0]->itemText(i) + " Fastpeak");
    for (QWidget* w : std::initializer_list<QWidget*>{lbl5, cbx5, chkLimit5, chkAlarmAck, btnShock})
        w->setVisible(false);
    rbnRecStart3->setEnabled(axo880::HasRecordInput(rec));
    // Both rates are always offered here, so Label14 is hidden.
    SetT2Visible(true);
    for (size_t k = 0; k < cbx.size(); ++k) {
        // A group is shown and enabled only when its first channel is present. For group 2
        // (channels 5..8) with channel 7 absent, the label lists the names of 5, 6 and 8.
        const bool on = present_[static_cast<size_t>(kFirstChannel[k])];
        cbx[k]->setEnabled(on);
        lbl[k]->setEnabled(on);
        for (QWidget* w : std::initializer_list<QWidget*>{cbx[k], lbl[k], chkLimit[k]})
            w->setVisible(on);
        if (!on)
            continue;
        // Only the channels the logger has: an absent one has no name and would leave a bare ", ".
        QStringList names;
        for (int ch = kFirstChannel[k]; ch <= kLastChannel[k]; ++ch) {
            const std::string name = axo880::ChannelName(rec, ch);
            if (present_[static_cast<size_t>(ch)] && !name.empty())
                names << Q(name);
        }
        lbl[k]->setText(names.join(", "));
    }
}

void TBasePage::SetT2Visible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*>{vedH2, vedM2, vedS2})
        w->setVisible(visible);
    Label14->setVisible(!visible);
}

// The first call loads the Grid from the stored defaults, shows the table and makes row 0's
// record-mode cell current. Later calls only refill the rows from the record. chkLimitEn is
// enabled once the table is built.
void TBasePage::SetupLimitTable(const axo880::TAXO& rec)
{
    if (!limits_->Built) {
        LoadLimitsFromSettings();
        limits_->Built = true;
        limits_->LimitTable->setVisible(true);
        limits_->LimitTable->setCurrentCell(0, 1);
    }
    limits_->Fill(rec);
    chkLimitEn->setEnabled(limits_->Built);
}

// Bit 0 of MemoryState decides between the stored defaults and the logger's own settings.
void TBasePage::ShowRecordSettings(const axo880::TAXO& rec)
{
    if (rec.MemoryState & 1)
        LoadDefaults();
    else
        ShowLoggerSettings(rec);
}

// StartMode 2..4 maps to radio index 1..3, and any other value maps to index 0. For example
// StartMode 3 selects the start/stop button. Options bit 0 clear checks CheckBox2, and bit 1
// selects the second level item.
void TBasePage::ShowLoggerSettings(const axo880::TAXO& rec)
{
    SetPickedTime(DateTimePicker1, DateTimePicker2, rec.StartTime);
    SetPickedTime(DateTimePicker3, DateTimePicker4, rec.StopTime);
    chkStopTime->setChecked(rec.StopMode == 2);
    chkOnlyStart->setChecked(rec.StartMode == 3 && rec.StopMode == 0);
    SetStartMode(rec.StartMode >= 2 && rec.StartMode <= 4 ? rec.StartMode - 1 : 0);
    CheckBox2->setChecked((rec.Options & 1) == 0);
    cbxRecLevel->setCurrentIndex((rec.Options & 2) ? 1 : 0);
    for (size_t k = 0; k < cbx.size(); ++k) {
        cbx[k]->setCurrentIndex(0);
        const uint8_t timer = rec.GroupTimer[static_cast<size_t>(kGroupOf[k])];
        if (present_[static_cast<size_t>(kFirstChannel[k])]) {
            // Timer 1 or 2 selects the same item, and any other value selects 0. For cbx[1] with
            // FastPeakMode 2 the item moves up by 2, so GroupTimer[1] = 2 shows item 4.
            int item = timer == 1 || timer == 2 ? timer : 0;
            if (k == 1 && rec.FastPeakMode == 2 && item != 0)
                item += 2;
            SetComboIndexSafe(cbx[k], item);
        }
        // The raw timer is kept with the index the combo ended up on, even for a group left at 0,
        // so an unshown timer value is written back while the combo is untouched.
        keptTimer_[k].Keep(timer, cbx[k]->currentIndex());
    }
    keptFastPeak_.Keep(rec.FastPeakMode, cbx[1]->currentIndex());
    keptStartMode_.Keep(rec.StartMode, StartModeIndex());
    keptStopMode_.Keep(rec.StopMode, StartStopState());
    // Bits other than 0 and 1 are kept and ORed back in by CollectRecordConfig.
    keptOptions_ = static_cast<uint8_t>(rec.Options & ~3u);
    // CheckBox1 mirrors GroupTimer[15] being 8, which CollectRecordConfig writes back the same
    // way.
    CheckBox1->setChecked(rec.GroupTimer[15] == 8);
    SetRate(1, rec.TimerInterval[0]);
    SetRate(2, rec.TimerInterval[1]);
}

// Fingerprint of the start and stop controls: index*4, plus 2 for the stop time, plus 1 for
// only-start, giving values 0..15. For example a timed start with a stop time gives 1*4+2 = 6.
int TBasePage::StartStopState() const
{
    return StartModeIndex() * 4 + (chkStopTime->isChecked() ? 2 : 0) + (chkOnlyStart->isChecked() ? 1 : 0);
}

void TBasePage::LoadDefaults()
{
    // The remembered defaults replace the logger's set-up: nothing of it is kept.
    for (TKeptValue<uint8_t>& k : keptTimer_)
        k.Forget();
    keptFastPeak_.Forget();
    keptStartMode_.Forget();
    keptStopMode_.Forget();
    keptOptions_ = 0;
    TRegSetup& s = RegSetup880();
    for (size_t k = 0; k < cbx.size(); ++k) {
        SetComboIndexSafe(cbx[k], s.Rec[k]);
        // Group 3 always starts off in the defaults, as does every group whose first channel is
        // absent.
        if (k == 3 || !present_[static_cast<size_t>(kFirstChannel[k])])
            cbx[k]->setCurrentIndex(0);
    }
    // Stored seconds become ticks, with a negative value clamped to 0. For example 60 s gives
    // 30720 ticks.
    SetRate(1, static_cast<uint32_t>(std::max(0, s.RecRate1)) * kTicksPerSecond);
    SetRate(2, static_cast<uint32_t>(std::max(0, s.RecRate2)) * kTicksPerSecond);
    chkStopTime->setChecked(s.RecStop);
    SetStartMode(s.RecMode);
    CheckBox1->setChecked(s.RecLED);
    CheckBox2->setChecked(s.RecMem);
    cbxRecLevel->setCurrentIndex(s.RecLevelH ? 1 : 0);
    ShowRememberedTimes(s.RecStartTime, s.RecStopTime, DateTimePicker1, DateTimePicker2, DateTimePicker3,
                        DateTimePicker4);
}

// Skipped in the same MemoryState case where ShowRecordSettings loads the defaults, so the Grid
// and the table keep what they had.
void TBasePage::LoadLimitsFromRecord(const axo880::TAXO& rec)
{
    if (rec.MemoryState & 1)
        return;
    for (size_t ch = 0; ch < limits_->Grid.size(); ++ch) {
        const axo880::TChannelRecord& c = rec.Channels[ch];
        limits_->Grid[ch] = {LimitCode(c.Mode1, true), LimitCode(c.Mode2, false), c.L1, c.L2};
        limits_->RefreshRow(static_cast<int>(ch));
    }
}

// With recompute set, chkLimitEn is checked through CheckSilently when any present channel has a
// mode. The page counts as active only when the table is built and the box is checked. Each group
// box is enabled when the page is active and the group's first channel is present, and it is
// checked when any channel of the group has a mode.
void TBasePage::UpdateLimitControls(bool recompute)
{
    const TLimitGrid& grid = limits_->Grid;
    if (recompute) {
        bool any = false;
        for (size_t ch = 0; ch < grid.size(); ++ch)
            any = any || (present_[ch] && HasMode(grid[ch]));
        CheckSilently(chkLimitEn, any);
    }
    const bool active = limits_->Built && chkLimitEn->isChecked();
    if (EnableLimitsPage)
        EnableLimitsPage(active);
    for (size_t k = 0; k < chkLimit.size(); ++k) {
        const bool on = active && present_[static_cast<size_t>(kFirstChannel[k])];
        bool mode = false;
        for (int ch = kFirstChannel[k]; ch <= kLastChannel[k]; ++ch)
            mode = mode || HasMode(grid[static_cast<size_t>(ch)]);
        chkLimit[k]->setEnabled(on);
        CheckSilently(chkLimit[k], on && mode);
    }
}

void TBasePage::EndLimitEditing(bool keep)
{
    limits_->EndEditing(keep);
}

// Rec[5] is always written as 0. Rates go from ticks to whole seconds by truncation: 1536 gives 3,
// and 700 gives 1.
void TBasePage::SaveDefaults()
{
    TRegSetup& s = RegSetup880();
    for (size_t k = 0; k < cbx.size(); ++k)
        s.Rec[k] = cbx[k]->currentIndex();
    s.Rec[5] = 0;
    s.RecRate1 = RateTicks(1) / static_cast<int>(kTicksPerSecond);
    s.RecRate2 = RateTicks(2) / static_cast<int>(kTicksPerSecond);
    s.RecMode = StartModeIndex();
    s.RecStop = chkStopTime->isChecked();
    s.RecLED = CheckBox1->isChecked();
    s.RecMem = CheckBox2->isChecked();
    s.RecLevelH = cbxRecLevel->currentIndex() == 1;
    s.RecStartTime = PickedTime(DateTimePicker1, DateTimePicker2);
    s.RecStopTime = PickedTime(DateTimePicker3, DateTimePicker4);
    s.RecLimit = chkLimitEn->isChecked();
    for (size_t n = 0; n < limits_->Grid.size(); ++n) {
        const TLimitRow& r = limits_->Grid[n];
        s.Limit_RL_EXT[n] = LimitCode(r.Mode1, true);
        s.Limit_AL_EXT[n] = LimitCode(r.Mode2, false);
        s.Limit_Value[n] = r.L1;
        s.Limit_ValueH[n] = r.L2;
    }
}

int TBasePage::RateTicks(int rate) const
{
    return (rate == 1 ? rate1_ : rate2_).RateTicks();
}

void TBasePage::SetRate(int rate, uint32_t ticks)
{
    (rate == 1 ? rate1_ : rate2_).SetRate(ticks);
}

// An index outside 1..3 selects immediate start. The start pickers and the stop box are enabled
// only for index 1, only-start only for 2, and the level combo only for 3 when its button is
// enabled. The stop pickers also need the stop box, which UpdateStopTimeControls checks.
void TBasePage::SetStartMode(int index)
{
    const bool pickers = index == 1;
    switch (index) {
    case 1: rbnRecStart1->setChecked(true); break;
    case 2: rbnRecStart2->setChecked(true); break;
    case 3: rbnRecStart3->setChecked(true); break;
    default: rbnRecStart0->setChecked(true); break;
    }
    chkStopTime->setEnabled(pickers);
    DateTimePicker1->setEnabled(pickers);
    DateTimePicker2->setEnabled(pickers);
    chkOnlyStart->setEnabled(index == 2);
    cbxRecLevel->setEnabled(index == 3 && rbnRecStart3->isEnabled());
    UpdateStopTimeControls();
}

int TBasePage::StartModeIndex() const
{
    return setup::StartModeIndex(rbnRecStart1, rbnRecStart2, rbnRecStart3);
}

void TBasePage::UpdateStopTimeControls()
{
    // The stop date and time are editable only for a timed start with the stop box checked.
    const bool on = rbnRecStart1->isChecked() && chkStopTime->isChecked();
    DateTimePicker3->setEnabled(on);
    DateTimePicker4->setEnabled(on);
}

// Steps run in order, and the first failure shows its message and returns false. The order is:
// t1's edits, both rates (at least 512 ticks, 1 s), modes and options, the start and stop times,
// then the group timers. Values already written into rec before a failure stay written.
bool TBasePage::CollectRecordConfig(axo880::TAXO& rec)
{
    auto fail = [](const TTextRef& message) {
        AxoDlg().ShowError(LoadLangString(message));
        return false;
    };
    const bool h = vedH->Validate();
    const bool m = vedM->Validate();
    const bool s = vedS->Validate();
    if (!(h && m && s))
        return fail(text::RateInvalid);
    const int t1 = RateTicks(1);
    if (t1 < static_cast<int>(kTicksPerSecond))
        return fail(text::RateInvalid);
    rec.TimerInterval[0] = static_cast<uint32_t>(t1);
    const int t2 = RateTicks(2);
    if (t2 < static_cast<int>(kTicksPerSecond))
        return fail(text::RateInvalid);
    rec.TimerInterval[1] = static_cast<uint32_t>(t2);

    rec.StartTime = PickedTime(DateTimePicker1, DateTimePicker2);
    rec.StopTime = PickedTime(DateTimePicker3, DateTimePicker4);
    // Radio buttons map to StartMode 1..4. The stop mode follows from the start mode: a button
    // start with only-start unchecked gives StartMode 3 and stop mode 3, and with only-start
    // checked it gives stop mode 0.
    rec.StartMode = 1;
    if (rbnRecStart1->isChecked())
        rec.StartMode = 2;
    else if (rbnRecStart2->isChecked())
        rec.StartMode = 3;
    else if (rbnRecStart3->isChecked())
        rec.StartMode = 4;
    uint8_t stopMode = 0;
    if (rec.StartMode == 2 && chkStopTime->isChecked())
        stopMode = 2;
    else if (rec.StartMode == 3 && !chkOnlyStart->isChecked())
        stopMode = 3;
    else if (rec.StartMode == 4)
        stopMode = 4;
    rec.StopMode = keptStopMode_.Or(StartStopState(), stopMode);
    // A start mode no button stands for (0, above 4) shows as immediate start and stays as read.
    rec.StartMode = keptStartMode_.Or(StartModeIndex(), rec.StartMode);
    rec.Options = static_cast<uint8_t>(keptOptions_ | (CheckBox2->isChecked() ? 0 : 1) |
                                       (cbxRecLevel->currentIndex() == 1 ? 2 : 0));

    // The time checks use the final modes, including any kept ones, so a kept timed start is
    // checked as well.
    const double now = DateTimeNow();
    if (rec.StartMode == 2 && !StartTimeValid(rec.StartTime, now))
        return fail(text::StartTimeInvalid);
    if (rec.StopMode == 2 && !StopTimeValid(rec.StartTime, rec.StopTime, now))
        return fail(text::StopTimeInvalid);

    // Items 1 and 3 give timer 1, items 2 and 4 give timer 2, and anything else or a disabled
    // combo gives 0.
    auto timerOf = [this](size_t k) -> uint8_t {
        if (!cbx[k]->isEnabled())
            return 0;
        const int item = cbx[k]->currentIndex();
        if (item == 1 || item == 3)
            return 1;
        if (item == 2 || item == 4)
            return 2;
        return 0;
    };
    // A group on a timer its combo does not offer keeps it while the combo shows what it showed.
    auto groupTimer = [&](size_t k) { return keptTimer_[k].Or(cbx[k]->currentIndex(), timerOf(k)); };
    rec.GroupTimer[0] = groupTimer(0);
    rec.GroupTimer[1] = groupTimer(1);
    // FastPeakMode is 2 when cbx[1] stands on a fast-peak item (3 or 4) with a non-zero timer,
    // unless the kept value still applies.
    rec.FastPeakMode =
        keptFastPeak_.Or(cbx[1]->currentIndex(), rec.GroupTimer[1] != 0 && cbx[1]->currentIndex() >= 3 ? 2 : 0);
    rec.GroupTimer[2] = groupTimer(2);
    const uint8_t fastTimer = rec.GroupTimer[2];
    // Set when group 2's rate is at most 3 s. For example group 2 on T2 with t2 = 1024 ticks sets
    // it.
    rec.RateFlag = (fastTimer == 1 || fastTimer == 2) && (fastTimer == 1 ? t1 : t2) <= static_cast<int>(kFastRate);
    rec.GroupTimer[3] = groupTimer(3);
    // The battery group runs whenever the battery channel is present, at t1 but never faster than
    // 300 s. With t1 = 1024 its interval is 153600.
    rec.GroupTimer[4] = rec.Channels[kBatteryChannel].Present ? 7 : 0;
    rec.TimerInterval[6] = std::max(static_cast<uint32_t>(t1), kMinBatteryInterval);
    rec.GroupTimer[5] = groupTimer(4);
    rec.TimerInterval[7] = static_cast<uint32_t>(t1);
    rec.GroupTimer[15] = CheckBox1->isChecked() ? 8 : 0;
    // GroupTimer[4], the battery group, is not in this list, so the battery alone does not count
    // as a sensor.
    for (size_t g : {0, 1, 2, 3, 5, 7})
        if (rec.GroupTimer[g] != 0)
            return true;
    return fail(text::NoSensor);
}

// The open cell editor is committed first so the last typed value counts. Absent channels, and
// every channel while limits are off, get cleared modes and limits. Always returns true.
bool TBasePage::CollectLimits(axo880::TAXO& rec)
{
    limits_->EndEditing(true);
    for (size_t ch = 0; ch < rec.Channels.size(); ++ch) {
        axo880::TChannelRecord& c = rec.Channels[ch];
        const TLimitRow& r = limits_->Grid[ch];
        if (c.Present && chkLimitEn->isChecked()) {
            c.Mode2 = LimitCode(r.Mode2, false);
            c.Mode1 = LimitCode(r.Mode1, true);
            c.LimitCapable = c.Mode1 != 0 || c.Mode2 != 0;
            c.L1 = r.L1;
            c.L2 = r.L2;
        } else {
            c.LimitCapable = false;
            c.Mode1 = c.Mode2 = 0;
            c.L1 = c.L2 = 0;
        }
    }
    return true;
}

// Builds the forecast input from the controls as they stand, without validation. Invalid rate
// edits give whatever RateTicks returns.
TForecastInput TBasePage::ForecastInput() const
{
    const int t1 = RateTicks(1);
    const int t2 = RateTicks(2);
    TForecastInput in;
    for (size_t k = 0; k < cbx.size(); ++k) {
        const int item = cbx[k]->currentIndex();
        int32_t interval = 0;
        if (item == 1 || item == 3)
            interval = t1;
        else if (item == 2 || item == 4)
            interval = t2;
        // Only the fast-peak group counts its items without asking whether it is on.
        if (k != 1 && !cbx[k]->isEnabled())
            interval = 0;
        in.Interval[k] = interval;
    }
    // Interval[5] follows CheckBox1 at t1, matching GroupTimer[15] in CollectRecordConfig.
    in.Interval[5] = CheckBox1->isChecked() ? t1 : 0;
    in.Entries = kAxo880ForecastEntries;
    // The flag is set when cbx[1] stands on a fast-peak item, even if that combo is disabled.
    in.Flag = cbx[1]->currentIndex() >= 3 ? 1 : 0;
    return in;
}

// ---- User settings page ------------------------------------------------------------------------

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageSettings");
    Label1 = MakeNamed<QLabel>(this, "Label1", kPleaseRead);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SettingsPages = MakeNamed<QTabWidget>(this, "SettingsPages");

    auto* general = MakeNamed<QWidget>(SettingsPages, "tabGeneral");
    gbxSettingsInfo = MakeNamed<QGroupBox>(general, "gbxSettingsInfo");
    gbxSettingsInfo->setTitle(L(text::Info));
    {
        auto* g = GroupGrid(gbxSettingsInfo);
        auto* l = MakeNamed<QLabel>(gbxSettingsInfo, "lblSettingsName", L(text::LoggerName));
        edtAXOName = MakeNamed<QLineEdit>(gbxSettingsInfo, "edtAXOName");
        // Twelve characters, the same cut CollectMisc applies with left(12).
        edtAXOName->setMaxLength(12);
        g->addWidget(l, 0, 0);
        g->addWidget(edtAXOName, 0, 1);
    }
    gbxSettingsCal = MakeNamed<QGroupBox>(general, "gbxSettingsCal");
    gbxSettingsCal->setTitle(L(text::Calibration));
    {
        auto* g = GroupGrid(gbxSettingsCal);
        auto* l = MakeNamed<QLabel>(gbxSettingsCal, "lblCal", L(text::DateAndInfo));
        dtpCal = MakeDatePicker(gbxSettingsCal, "dtpCal");
        // The calibration date can only be picked from 2000 to 2099.
        dtpCal->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));
        edtCalInfo = MakeNamed<QLineEdit>(gbxSettingsCal, "edtCalInfo");
        // Eight characters, the same cut CollectMisc applies with left(8).
        edtCalInfo->setMaxLength(8);
        g->addWidget(l, 0, 0);
        g->addWidget(dtpCal, 0, 1);
        g->addWidget(edtCalInfo, 0, 2);
    }
    gbxSettingsAnalog = MakeNamed<QGroupBox>(general, "gbxSettingsAnalog");
    gbxSettingsAnalog->setTitle(L(text::AnalogInputs));
    {
        auto* g = GroupGrid(gbxSettingsAnalog);
        auto* l = MakeNamed<QLabel>(gbxSettingsAnalog, "lblAnalogPre4", L(text::StartUpTime));
        vedAnalogPre = NumberEdit(gbxSettingsAnalog, "vedAnalogPre", 4);
        keptPreValue_.ForgetOnUserAction(vedAnalogPre);
        g->addWidget(l, 0, 0);
        g->addWidget(vedAnalogPre, 0, 1);
    }
    {
        auto* v = new QVBoxLayout(general);
        v->addWidget(gbxSettingsInfo);
        v->addWidget(gbxSettingsCal);
        v->addWidget(gbxSettingsAnalog);
        v->addStretch(1);
    }
    SettingsPages->addTab(general, "Allgemeines");

    auto* channels = MakeNamed<QWidget>(SettingsPages, "tabChannels");
    lvwChannels = MakeNamed<QTreeWidget>(channels, "lvwChannels");
    lvwChannels->setRootIsDecorated(false);
    lvwChannels->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwChannels->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwChannels->header()->setSectionsClickable(false);
    btnCfgFormat = Button(channels, "btnCfgFormat", "Eigenschaften ändern");
    btnCfgCal = Button(channels, "btnCfgCal", "Justieren");
    {
        auto* v = new QVBoxLayout(channels);
        v->addWidget(lvwChannels, 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(btnCfgFormat);
        row->addWidget(btnCfgCal);
        v->addLayout(row);
    }
    SettingsPages->addTab(channels, "Kanäle");

    btnCfgRead = Button(this, "btnCfgRead", "Lesen");
    btnCfgWrite = Button(this, "btnCfgWrite", LoadLangString(text::WriteUserSettings));
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addWidget(SettingsPages, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnCfgRead);
    row->addWidget(btnCfgWrite);
    v->addLayout(row);
    // The tabs stay hidden behind the please-read label, and writing stays disabled until a read
    // calls SetRead(true).
    SetRead(false);
}

// Six 80-pixel columns, filled as columns 0..5 by FillChannelRow.
void TSettingsPage::SetupChannelColumns()
{
    lvwChannels->setColumnCount(6);
    lvwChannels->setHeaderLabels({"Kanal", "Name", "Einheit", "Format", "geändert", "Justierung"});
    for (int c = 0; c < 6; ++c)
        lvwChannels->setColumnWidth(c, 80);
}

// Only the tabs, the label and the write button follow the read state. The read button stays
// enabled.
void TSettingsPage::SetRead(bool read)
{
    SettingsPages->setVisible(read);
    Label1->setVisible(!read);
    btnCfgWrite->setEnabled(read);
}

// Only groups that are not hidden are filled. Channels that are present and have InputByte below 3
// are listed, each row storing its channel number as UserRole, so rows and channels need not line
// up. The first row becomes current.
void TSettingsPage::ShowMisc(const axo880::TAXO& rec)
{
    if (!gbxSettingsInfo->isHidden())
        edtAXOName->setText(Q(rec.LoggerName));
    if (!gbxSettingsCal->isHidden()) {
        edtCalInfo->setText(Q(rec.CalibrationText));
        dtpCal->setDate(DateTimeToQDateTime(rec.CalibrationDate).date());
    }
    // Forgotten first, so a hidden analog group leaves no stale kept value behind.
    keptPreValue_.Forget();
    if (!gbxSettingsAnalog->isHidden()) {
        vedAnalogPre->SetAsInteger(rec.AnalogPreValue);
        // Four digits show no more than 9999 s of the logger's up to 60000.
        keptPreValue_.Keep(rec.AnalogPreValue, vedAnalogPre->text());
    }
    lvwChannels->clear();
    for (int ch = 0; ch < kChannelCount; ++ch) {
        const axo880::TChannelRecord& c = rec.Channels[static_cast<size_t>(ch)];
        if (!c.Present || c.InputByte >= 3)
            continue;
        auto* item = new QTreeWidgetItem(lvwChannels);
        item->setData(0, Qt::UserRole, ch);
        FillChannelRow(lvwChannels->indexOfTopLevelItem(item), rec, ch);
    }
    if (lvwChannels->topLevelItemCount() > 0)
        lvwChannels->setCurrentItem(lvwChannels->topLevelItem(0));
}

// Does nothing for a row with no item, such as -1. The user flag picks which name, unit and
// decimals are shown. InputByte 1 or 2 gets a fixed text in column 5, and any other value shows
// the user calibration flag.
void TSettingsPage::FillChannelRow(int row, const axo880::TAXO& rec, int channel)
{
    QTreeWidgetItem* item = lvwChannels->topLevelItem(row);
    if (!item)
        return;
    const axo880::TChannelRecord& c = rec.Channels[static_cast<size_t>(channel)];
    const bool user = c.UserFormat;
    item->setText(0, QString::number(channel + 1));
    item->setText(1, Q(user ? c.UserName : c.BaseName));
    item->setText(2, Q(user ? c.UserUnit : c.BaseUnit));
    item->setText(3, Q(axo880::DecimalsFormat(user ? c.UserDecimals : c.BaseDecimals)));
    item->setText(4, user ? "ja" : "nein");
    item->setText(5, c.InputByte == 1 || c.InputByte == 2 ? "nicht änderbar" : (c.UserCalOn ? "ja" : "nein"));
}

// Returns -1 when there is no current row or the current row is not selected. Otherwise it returns
// the channel stored in UserRole.
int TSettingsPage::SelectedChannel() const
{
    const QTreeWidgetItem* item = lvwChannels->currentItem();
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

// The calibration date is taken at midnight and floored to whole days. The pre-value is clamped to
// 0..60000. After reading 12000, an edit still showing "9999" writes back 12000.
void TSettingsPage::CollectMisc(axo880::TAXO& rec) const
{
    if (!gbxSettingsInfo->isHidden())
        rec.LoggerName = edtAXOName->text().left(12).toStdString();
    if (!gbxSettingsCal->isHidden()) {
        rec.CalibrationText = edtCalInfo->text().left(8).toStdString();
        rec.CalibrationDate = std::floor(QDateTimeToDateTime(QDateTime(dtpCal->date(), QTime(0, 0))));
    }
    if (!gbxSettingsAnalog->isHidden()) {
        const int value = keptPreValue_.Or(vedAnalogPre->text(), vedAnalogPre->AsInteger());
        rec.AnalogPreValue = static_cast<uint16_t>(std::clamp(value, 0, 60000));
    }
}

// The channel's formats are copied into the dialog data. On acceptance only the user fields go
// back into the caller's record, and the row is redrawn.
void TSettingsPage::btnCfgFormatClick(axo880::TAXO& rec, TfrmChannelFormat& dialog)
{
    const int ch = SelectedChannel();
    if (ch < 0)
        return;
    axo880::TChannelRecord& c = rec.Channels[static_cast<size_t>(ch)];
    TChannelFormatData d{ch,         c.UserFormat, c.BaseName,    c.BaseUnit, c.BaseDecimals,
                         c.UserName, c.UserUnit,   c.UserDecimals};
    if (!dialog.EditFormat(d))
        return;
    c.UserFormat = d.UserOn;
    c.UserName = d.UserName;
    c.UserUnit = d.UserUnit;
    c.UserDecimals = d.UserDecimals;
    FillChannelRow(lvwChannels->indexOfTopLevelItem(lvwChannels->currentItem()), rec, ch);
}

// Only channels with InputByte 0 can be calibrated. The record is not changed here, and the row is
// redrawn after the dialog succeeds.
void TSettingsPage::btnCfgCalClick(axo880::TAXO& rec, TfrmChannelCal& dialog, const std::string& portName)
{
    const int ch = SelectedChannel();
    if (ch < 0 || rec.Channels[static_cast<size_t>(ch)].InputByte != 0)
        return;
    if (dialog.EditCalibration({portName, static_cast<uint8_t>(ch)}))
        FillChannelRow(lvwChannels->indexOfTopLevelItem(lvwChannels->currentItem()), rec, ch);
}

// ---- Display page ------------------------------------------------------------------------------

TDisplayPage::TDisplayPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageDisplay");
    Label2 = MakeNamed<QLabel>(this, "Label2", kPleaseRead);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DisplayPages = MakeNamed<QTabWidget>(this, "DisplayPages");

    auto* startUp = MakeNamed<QWidget>(DisplayPages, "tabStartUp");
    auto* box = new QGroupBox("Anzeige nach einem Power-On-Reset", startUp);
    {
        auto* g = GroupGrid(box);
        rbnDispView = MakeNamed<QRadioButton>(box, "rbnDispView", "Gruppenanzeige");
        cbxDMV_VIEW = MakeNamed<QComboBox>(box, "cbxDMV_VIEW");
        // Items 0..3 show views 1..4. CollectDisplay writes the item index as DisplayView.
        cbxDMV_VIEW->addItems({"1", "2", "3", "4"});
        rbnDispChannel = MakeNamed<QRadioButton>(box, "rbnDispChannel", "Kanalanzeige");
        cbxDMC_CHANNEL = MakeNamed<QComboBox>(box, "cbxDMC_CHANNEL");
        keptView_.ForgetOnUserAction(cbxDMV_VIEW);
        keptChannel_.ForgetOnUserAction(cbxDMC_CHANNEL);
        g->addWidget(rbnDispView, 0, 0);
        g->addWidget(cbxDMV_VIEW, 0, 1);
        g->addWidget(rbnDispChannel, 1, 0);
        g->addWidget(cbxDMC_CHANNEL, 1, 1);
        // Whichever radio button turns on enables its own combo and disables the other one.
        connect(rbnDispView, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbnDispViewClick();
        });
        connect(rbnDispChannel, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbnDispChannelClick();
        });
    }
    {
        auto* v = new QVBoxLayout(startUp);
        v->addWidget(box);
        v->addStretch(1);
    }
    DisplayPages->addTab(startUp, "Start-up");

    auto* groups = MakeNamed<QWidget>(DisplayPages, "tabGroups");
    auto* groupsGrid = new QGridLayout(groups);
    for (int g = 0; g < 4; ++g) {
        auto* gb = new QGroupBox(QString("Gruppenanzeige %1").arg(g + 1), groups);
        auto* lines = GroupGrid(gb);
        for (int l = 0; l < 4; ++l) {
            const size_t i = static_cast<size_t>(g * 4 + l);
            const std::string suffix = std::to_string(g + 1) + "_";
            lines->addWidget(new QLabel(QString("Zeile %1").arg(l + 1), gb), l, 0);
            cbxDispA[i] = MakeNamed<QComboBox>(gb, ("cbxDisp" + suffix + "A" + std::to_string(l + 1)).c_str());
            cbxDispB[i] = MakeNamed<QComboBox>(gb, ("cbxDisp" + suffix + "B" + std::to_string(l + 1)).c_str());
            keptLines_[i].ForgetOnUserAction(cbxDispA[i], cbxDispB[i]);
            lines->addWidget(cbxDispA[i], l, 1);
            lines->addWidget(cbxDispB[i], l, 2);
        }
        groupsGrid->addWidget(gb, g / 2, g % 2);
    }
    groupsGrid->setRowStretch(2, 1);
    DisplayPages->addTab(groups, "Gruppenanzeigen");

    btnDispRead = Button(this, "btnDispRead", "Lesen");
    btnDispWrite = Button(this, "btnDispWrite", "Schreiben");
    auto* v = new QVBoxLayout(this);
    v->addWidget(Label2);
    v->addWidget(DisplayPages, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnDispRead);
    row->addWidget(btnDispWrite);
    v->addLayout(row);
    SetRead(false);
}

void TDisplayPage::SetRead(bool read)
{
    DisplayPages->setVisible(read);
    Label2->setVisible(!read);
    btnDispWrite->setEnabled(read);
}

// The channel combo lists present channels with their channel number as data. Each line's channel
// combo starts with a blank item tagged kEmptyLine. The value combos get three fixed items.
void TDisplayPage::FillDisplayCombos(const axo880::TAXO& rec)
{
    cbxDMC_CHANNEL->clear();
    for (int ch = 0; ch < kChannelCount; ++ch)
        if (rec.Channels[static_cast<size_t>(ch)].Present)
            cbxDMC_CHANNEL->addItem(Q(axo880::ChannelName(rec, ch)), ch);
    for (size_t i = 0; i < cbxDispA.size(); ++i) {
        cbxDispA[i]->clear();
        cbxDispA[i]->addItem(" ", kEmptyLine);
        for (int ch = 0; ch < kChannelCount; ++ch)
            if (rec.Channels[static_cast<size_t>(ch)].Present)
                cbxDispA[i]->addItem(Q(axo880::ChannelName(rec, ch)), ch);
        cbxDispB[i]->clear();
        cbxDispB[i]->addItems({"Messwert", "L1-Wert", "L2-Wert"});
    }
}

// A code is the channel number, plus 0x80 for item 1 or 0x40 for item 2. Channel 5 with item 2
// gives 0x45. No selection gives kEmptyLine, and a null value combo gives the channel tag alone.
uint8_t TDisplayPage::LineCode(const QComboBox* channel, const QComboBox* value)
{
    if (channel->currentIndex() < 0)
        return kEmptyLine;
    const int tag = channel->currentData().toInt();
    if (!value || tag == kEmptyLine)
        return static_cast<uint8_t>(tag);
    const int v = value->currentIndex();
    return static_cast<uint8_t>(tag + (v == 1 ? 0x80 : v == 2 ? 0x40 : 0));
}

// Resets both combos to their first item, then picks the channel item whose tag equals kEmptyLine
// or the code's low four bits, and sets the value from bits 0x80 and 0x40. For example 0x45
// selects channel 5 and item 2. When nothing matches, the first items stay selected.
void TDisplayPage::SelectLineCode(QComboBox* channel, QComboBox* value, uint8_t code)
{
    channel->setCurrentIndex(channel->count() > 0 ? 0 : -1);
    if (value)
        value->setCurrentIndex(value->count() > 0 ? 0 : -1);
    for (int i = 0; i < channel->count(); ++i) {
        const int tag = channel->itemData(i).toInt();
        const bool fits = code == kEmptyLine ? tag == kEmptyLine : tag != kEmptyLine && tag == (code & 0x0F);
        if (!fits)
            continue;
        channel->setCurrentIndex(i);
        if (value && code != kEmptyLine) {
            if (code & 0x80)
                value->setCurrentIndex(1);
            else if (code & 0x40)
                value->setCurrentIndex(2);
        }
        return;
    }
}

// Bit 0 of DisplayMode chooses the group view or the channel view. The other bits are kept and
// ORed back in by CollectDisplay.
void TDisplayPage::ShowDisplay(const axo880::TAXO& rec)
{
    if (rec.DisplayMode & 1) {
        rbnDispView->setChecked(true);
        rbnDispViewClick();
    } else {
        rbnDispChannel->setChecked(true);
        rbnDispChannelClick();
    }
    SetComboIndexSafe(cbxDMV_VIEW, rec.DisplayView);
    SelectLineCode(cbxDMC_CHANNEL, nullptr, rec.DisplayChannel);
    for (size_t i = 0; i < cbxDispA.size(); ++i)
        SelectLineCode(cbxDispA[i], cbxDispB[i], rec.DisplaySlots[i]);
    // A view, channel or line code the combos cannot show goes back as read until the user chooses.
    keptModeBits_ = static_cast<uint8_t>(rec.DisplayMode & ~1u);
    keptView_.Keep(rec.DisplayView, cbxDMV_VIEW->currentIndex());
    keptChannel_.Keep(rec.DisplayChannel, cbxDMC_CHANNEL->currentIndex());
    for (size_t i = 0; i < cbxDispA.size(); ++i)
        keptLines_[i].Keep(rec.DisplaySlots[i], LineState(cbxDispA[i], cbxDispB[i]));
}

void TDisplayPage::CollectDisplay(axo880::TAXO& rec) const
{
    rec.DisplayMode = static_cast<uint8_t>(keptModeBits_ | (rbnDispView->isChecked() ? 1 : 0));
    // With no channel item at all, DisplayChannel is written as 0 unless the kept value still
    // applies.
    rec.DisplayChannel = keptChannel_.Or(cbxDMC_CHANNEL->currentIndex(),
                                         cbxDMC_CHANNEL->currentIndex() < 0 ? 0 : LineCode(cbxDMC_CHANNEL, nullptr));
    rec.DisplayView = keptView_.Or(cbxDMV_VIEW->currentIndex(), static_cast<uint8_t>(cbxDMV_VIEW->currentIndex()));
    for (size_t i = 0; i < cbxDispA.size(); ++i)
        rec.DisplaySlots[i] = keptLines_[i].Or(LineState(cbxDispA[i], cbxDispB[i]), LineCode(cbxDispA[i], cbxDispB[i]));
}

void TDisplayPage::rbnDispViewClick()
{
    cbxDMV_VIEW->setEnabled(true);
    cbxDMC_CHANNEL->setEnabled(false);
}

void TDisplayPage::rbnDispChannelClick()
{
    cbxDMV_VIEW->setEnabled(false);
    cbxDMC_CHANNEL->setEnabled(true);
}

// ---- Format page -------------------------------------------------------------------------------

TFormatPage::TFormatPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageFormat");
    Memo1 = MakeNamed<QPlainTextEdit>(this, "Memo1");
    Memo1->setReadOnly(true);
    // Line breaks in the language text are converted to "\n" for the plain-text view.
    Memo1->setPlainText(Q(ConvertLineBreaks(LoadLangString(text::FormatWarning), "\n")));
    btnFormat = Button(this, "btnFormat", LoadLangString(text::Format));
    pgbFormat = MakeNamed<QProgressBar>(this, "pgbFormat");
    // The bar runs from 0 to 100 and starts empty.
    pgbFormat->setRange(0, 100);
    pgbFormat->setValue(0);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Memo1, 1);
    v->addWidget(pgbFormat);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnFormat);
    v->addLayout(row);
}

// ---- Internal page -----------------------------------------------------------------------------

TInternPage::TInternPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("pageIntern");
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel("SN", this), 0, 0);
    // Eleven digits allow numbers past the int32 range, which the validator below rejects.
    osfSN = NumberEdit(this, "osfSN", 11);
    osfSN->OnValidInput = [this](TValidateEdit&, std::string& t, bool&, bool& valid) {
        // The serial number shown as read stays valid, also one beyond the field's range.
        if (keptSerial_.Applies(QString::fromStdString(t))) {
            valid = true;
            return;
        }
        const auto v = WholeNumber(t);
        // Rejects text that is not a whole number, negative values and anything above kMaxSerial.
        // For example "2147483648" is invalid.
        valid = valid && v && *v >= 0 && *v <= kMaxSerial;
    };
    keptSerial_.ForgetOnUserAction(osfSN);
    g->addWidget(osfSN, 0, 1);
    // Both lists get these six items in this order. ShowSensorWord and CollectSensorWord map them
    // to bits through kSensorMasks.
    const QStringList sensors{"p, T (p)", "x, y, z", "RH, T (RH)", "RH2, T (RH2)", "Light", "A1..4"};
    auto list = [&](const char* name, const char* caption, int col) {
        auto* box = new QGroupBox(caption, this);
        auto* l = MakeNamed<QListWidget>(box, name);
        for (const QString& s : sensors) {
            auto* item = new QListWidgetItem(s, l);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        (new QVBoxLayout(box))->addWidget(l);
        g->addWidget(box, 1, col);
        return l;
    };
    clbChannelsActive = list("clbChannelsActive", "verfügbare Sensoren", 0);
    clbChannelsHW = list("clbChannelsHW", "Hardware Sensoren", 1);
    // The words last shown are tracked with each list, and CollectSensorWord receives them back.
    TrackSensorItems(clbChannelsActive, shownActive_);
    TrackSensorItems(clbChannelsHW, shownHardware_);
    auto* intersema = new QGroupBox("Intersema", this);
    {
        auto* v = new QVBoxLayout(intersema);
        rbnBaro = MakeNamed<QRadioButton>(intersema, "rbnBaro", "Barometer");
        rbn14 = MakeNamed<QRadioButton>(intersema, "rbn14", "14 bar");
        chkInternTK = MakeNamed<QCheckBox>(intersema, "chkInternTK", "T-Kompensation 2.Ordnung");
        chkInternNeg = MakeNamed<QCheckBox>(intersema, "chkInternNeg", "negierte Datenleitung");
        for (QWidget* w : std::initializer_list<QWidget*>{rbnBaro, rbn14, chkInternTK, chkInternNeg})
            v->addWidget(w);
    }
    g->addWidget(intersema, 2, 0);
    gbxAccu = MakeNamed<QGroupBox>(this, "gbxAccu");
    gbxAccu->setTitle("Akku-Kapazität");
    {
        auto* h = new QHBoxLayout(gbxAccu);
        vedInternAccu = NumberEdit(gbxAccu, "vedInternAccu", 5);
        // Five digits would reach past the 16-bit word the logger keeps.
        vedInternAccu->OnValidInput = [](TValidateEdit&, std::string& t, bool&, bool& valid) {
            // Accepts 0..65535. For example "70000" is invalid even though it fits in five digits.
            const auto v = TextToInt32(t);
            valid = valid && v && *v >= 0 && *v <= 0xFFFF;
        };
        h->addWidget(vedInternAccu);
        h->addWidget(new QLabel("mAh", gbxAccu));
    }
    g->addWidget(gbxAccu, 2, 1);
    g->addWidget(new QLabel("Hinweis: Die Einstellungen werden erst nach einem Power-On-Reset übernommen !", this), 3,
                 0, 1, 2);
    btnInternRead = Button(this, "btnInternRead", "Lesen");
    btnInternWrite = Button(this, "btnInternWrite", "Schreiben");
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnInternRead);
    row->addWidget(btnInternWrite);
    g->addLayout(row, 4, 0, 1, 2);
    // Barometer is the default until ShowInternal reads bit 0 of InternalFlags.
    rbnBaro->setChecked(true);
    SetRead(false);
}

void TInternPage::SetRead(bool read)
{
    btnInternWrite->setEnabled(read);
}

// The serial is kept together with its text and then validated, so a read serial outside the
// field's range still counts as valid. InternalFlags bits 0, 1 and 2 drive the 14 bar button,
// compensation and negation.
void TInternPage::ShowInternal(const axo880::TAXO& rec)
{
    osfSN->setText(QString::number(rec.SerialNumber));
    keptSerial_.Keep(rec.SerialNumber, osfSN->text());
    osfSN->Validate();
    shownActive_ = ShowSensorWord(clbChannelsActive, rec.ActiveChannels, kSensorMasks);
    shownHardware_ = ShowSensorWord(clbChannelsHW, rec.HardwareChannels, kSensorMasks);
    (rec.InternalFlags & 1 ? rbn14 : rbnBaro)->setChecked(true);
    chkInternTK->setChecked(rec.InternalFlags & 2);
    chkInternNeg->setChecked(rec.InternalFlags & 4);
    vedInternAccu->SetAsInteger(rec.BatteryCapacity);
}

// The capacity is validated and written only while its group is enabled, and otherwise written as
// 0. The serial keeps the read value while its text is unchanged.
bool TInternPage::CollectInternal(axo880::TAXO& rec)
{
    const bool accuUsed = gbxAccu->isEnabled();
    if (!osfSN->Validate()) {
        AxoDlg().ShowError(kSerialRange);
        return false;
    }
    if (accuUsed && !vedInternAccu->Validate()) {
        AxoDlg().ShowError(kCapacityRange);
        return false;
    }
    rec.NewSerialNumber = keptSerial_.Or(osfSN->text(), static_cast<uint32_t>(osfSN->AsInteger()));
    // The battery bit is always set in both words.
    const uint16_t hardware = kBatteryBit | CollectSensorWord(clbChannelsHW, shownHardware_, kSensorMasks);
    const uint16_t active = kBatteryBit | CollectSensorWord(clbChannelsActive, shownActive_, kSensorMasks);
    rec.HardwareChannels = hardware;
    rec.ActiveChannels = active;
    // Every active sensor must also be a hardware sensor. Both words are already stored in rec
    // when this check returns false.
    if (active & ~hardware) {
        AxoDlg().MessageDlg(kSensorsMissing, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
        return false;
    }
    rec.InternalFlags = static_cast<uint8_t>((rbn14->isChecked() ? 1 : 0) | (chkInternTK->isChecked() ? 2 : 0) |
                                             (chkInternNeg->isChecked() ? 4 : 0));
    rec.BatteryCapacity = accuUsed ? static_cast<uint16_t>(vedInternAccu->AsInteger()) : 0;
    return true;
}

}  // namespace axo::setup
