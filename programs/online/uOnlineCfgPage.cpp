/*
 * Builds the online viewer's settings page: a curve table with one row per series above three tabs
 * of axis settings. The cells are filled through OnGetCellData. A committed edit goes to
 * OnDoneEdit, and then the row is refilled with what the owner kept. filling_ keeps those refills
 * from being reported as edits. The axis tabs are filled from an IChartAdapter and applied back to
 * it. Table keys and tab changes pass through one event filter to OnKeyDown and OnChanging. Row
 * numbers in the callbacks and RefreshRow count from 1, table rows from 0.
 */
#include "programs/online/uOnlineCfgPage.h"

#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWidgetBuild.h"
#include "datafiles/uChannelSettings.h"
#include "programs/online/uMyOvcTCColor1V0.h"
#include "programs/online/uOnlineTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace axo::online {

// The table's own end of an edit: commit and close are the view's protected slots.
class TCurveTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // True while an editor is open in any cell.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // Committing before closing makes setModelData run while the editor still exists. NoHint
    // leaves the current cell where it is.
    void EndEdit(QWidget* editor, bool save)
    {
        if (save)
            commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
};

// A drop-down list cell: the item index under Qt::UserRole, the item's text shown.
class TCurveListCell : public QStyledItemDelegate {
public:
    // Keeps a reference to the list, not a copy. The page's list must outlive the cell, and a list
    // reloaded later shows in the next editor.
    TCurveListCell(const std::vector<std::string>& items, QObject* parent) : QStyledItemDelegate(parent), items_(items)
    {
    }

    QWidget* Editor() const { return editor_; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The combo is filled from the current list each time an edit starts.
        auto* c = new QComboBox(parent);
        c->setObjectName("cbxCell");
        for (const auto& s : items_)
            c->addItem(QString::fromStdString(s));
        // Choosing an item saves it at once, as a drop-down list cell does.
        connect(c, &QComboBox::activated, this,
                [this, c](int) { emit const_cast<TCurveListCell*>(this)->commitData(c); });
        // Remembered so the page's EndEdit can find the open combo.
        editor_ = c;
        return c;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Missing data reads as 0 and selects the first item.
        static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::UserRole).toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const int i = static_cast<QComboBox*>(editor)->currentIndex();
        // With nothing chosen (-1) the stored index stays as it was.
        if (i >= 0)
            model->setData(index, i, Qt::UserRole);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        if (editor == editor_)
            editor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    const std::vector<std::string>& items_;
    mutable QPointer<QComboBox> editor_;
};

namespace {

// Minimum widths by column; FitColumns widens a column for its heading and, in the name column,
// for the names.
constexpr int kColumnWidths[colCfgCount] = {60, 150, 70, 70, 70};
// Axis ends come from values measured at single precision: more digits would show only its rounding.
constexpr int kAxisDigits = 7;

TAxisEdit* FloatEdit(QWidget* parent, const std::string& name)
{
    auto* e = MakeNamed<TAxisEdit>(parent, Q(name));
    e->SetMode(TValidateMode::vmFloat);
    return e;
}

// The edit's error colour for a verdict its own check cannot give (maximum below minimum).
void ShowInvalid(TValidateEdit& edit)
{
    QPalette pal = edit.palette();
    // Only the Base role, the edit's background, is changed.
    pal.setColor(QPalette::Base, ColorToQColor(edit.ColorError()));
    edit.setPalette(pal);
}

}  // namespace

int ClampLineWidth(int width)
{
    // A width outside 1 to 10 is pulled to the nearer end: 0 gives 1, 15 gives 10.
    return std::clamp(width, 1, 10);
}

TOnlineCfgPage::TOnlineCfgPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("CfgPage");
    // The width list is built before the cells that reference it. The axis list is loaded later by
    // SetTexts.
    widthItems_ = CommaTextItems(kLineWidths);

    otbCurveCfg = MakeNamed<TCurveTable>(this, "otbCurveCfg");
    otbCurveCfg->setColumnCount(colCfgCount);
    otbCurveCfg->horizontalHeader()->setObjectName("othCfgCurve");
    otbCurveCfg->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    otbCurveCfg->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    otbCurveCfg->horizontalHeader()->setHighlightSections(false);
    otbCurveCfg->verticalHeader()->hide();
    otbCurveCfg->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    otbCurveCfg->setSelectionMode(QAbstractItemView::NoSelection);
    // Editing opens only by double click or the edit key; the colour column also opens on a single
    // click, below.
    otbCurveCfg->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    {
        // White cells; the area outside them button face.
        QPalette pal = otbCurveCfg->palette();
        pal.setColor(QPalette::Base, Qt::white);
        otbCurveCfg->setPalette(pal);
        otbCurveCfg->viewport()->setBackgroundRole(QPalette::Button);
    }
    colorCell_ = new TMyTCColor(otbCurveCfg);
    // axisItems_ is still empty here. SetTexts fills it, and the cell sees the filled list through
    // its reference.
    axisCell_ = new TCurveListCell(axisItems_, otbCurveCfg);
    widthCell_ = new TCurveListCell(widthItems_, otbCurveCfg);
    otbCurveCfg->setItemDelegateForColumn(colCfgAxis, axisCell_);
    otbCurveCfg->setItemDelegateForColumn(colCfgColor, colorCell_);
    otbCurveCfg->setItemDelegateForColumn(colCfgWidth, widthCell_);
    // Key presses on the table go through eventFilter to OnKeyDown before the table handles them.
    otbCurveCfg->installEventFilter(this);
    // cellChanged fires for refills as well as for committed edits; CellChanged tells them apart.
    connect(otbCurveCfg, &QTableWidget::cellChanged, this, [this](int r, int c) { CellChanged(r, c); });
    // The colour cell takes the click that makes it current.
    connect(otbCurveCfg, &QTableWidget::cellClicked, this, [this](int r, int c) {
        // Skipped while an edit is open, so a click does not restart the editor in use.
        if (c == colCfgColor && !Editing())
            otbCurveCfg->edit(otbCurveCfg->model()->index(r, c));
    });

    PageControl1 = MakeNamed<QTabWidget>(this, "PageControl1");
    BuildAxisTab(tabAxisBottom, "Bottom");
    BuildAxisTab(tabAxisLeft, "Left");
    BuildAxisTab(tabAxisRight, "Right");
    // The tab indexes equal tabAxisBottom, Left and Right because the tabs are added in that
    // order.
    PageControl1->setCurrentIndex(tabAxisBottom);
    // The bar is filtered so that clicks and arrow keys ask OnChanging first. The tab widget
    // itself is filtered for Ctrl+Tab and Ctrl+PageUp/PageDown.
    PageControl1->tabBar()->installEventFilter(this);
    PageControl1->installEventFilter(this);

    btnCfgOK = MakeButton(this, "btnCfgOK");

    auto* v = new QVBoxLayout(this);
    v->addWidget(otbCurveCfg, 1);
    v->addWidget(PageControl1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCfgOK);
    v->addLayout(buttons);
    // Texts are set last, once every control they name exists.
    SetTexts();
}

TOnlineCfgPage::~TOnlineCfgPage() = default;

TAxisEdit::TAxisEdit(QWidget* parent) : TValidateEdit(parent)
{
    // The kept value is dropped as soon as the user edits the text.
    shown_.ForgetOnUserAction(static_cast<QLineEdit*>(this));
}

void TAxisEdit::Show(double value)
{
    SetAsFloat(value, kAxisDigits);
    // The exact value is kept alongside the 7-digit text it was shown as.
    shown_.Keep(value, text());
}

double TAxisEdit::Value() const
{
    // Prefers the value kept by Show over reading back the rounded text; AsFloat is the fallback.
    return shown_.Or(text(), AsFloat());
}

QTableWidget* TOnlineCfgPage::Table() const
{
    return otbCurveCfg;
}

void TOnlineCfgPage::BuildAxisTab(int tab, const char* axisName)
{
    // Indexed by tab, so tab must be 0 to 2 in the order Bottom, Left, Right.
    static constexpr TChartAxisKind kinds[] = {TChartAxisKind::Bottom, TChartAxisKind::Left, TChartAxisKind::Right};
    TCfgAxisControls& a = axes_[static_cast<std::size_t>(tab)];
    const std::string n = axisName;
    a.Kind = kinds[tab];
    // Sheet names count from 1: tab 0 is TabSheet1.
    a.TabSheet = MakeNamed<QWidget>(PageControl1, Q("TabSheet" + std::to_string(tab + 1)));
    QWidget* p = a.TabSheet;
    a.lblMin = MakeNamed<QLabel>(p, Q("lblCfgAxis" + n + "Min"));
    a.vedMin = FloatEdit(p, "vedCfgAxis" + n + "Min");
    a.lblMax = MakeNamed<QLabel>(p, Q("lblCfgAxis" + n + "Max"));
    a.vedMax = FloatEdit(p, "vedCfgAxis" + n + "Max");
    a.chkAuto = MakeNamed<QCheckBox>(p, Q("chkCfgAxis" + n + "Auto"));
    a.lblInc = MakeNamed<QLabel>(p, Q("lblCfgAxis" + n + "Inc"));
    a.vedInc = FloatEdit(p, "vedCfgAxis" + n + "Inc");
    a.lblFormat = MakeNamed<QLabel>(p, Q("lblCfgAxis" + n + "Format"));
    a.cbxFormat = MakeNamed<QComboBox>(p, Q("cbxCfgAxis" + n + "Format"));
    // Editable, so any format can be typed, but typed text is not added to the list.
    a.cbxFormat->setEditable(true);
    a.cbxFormat->setInsertPolicy(QComboBox::NoInsert);
    a.lblMin->setBuddy(a.vedMin);
    a.lblMax->setBuddy(a.vedMax);
    a.lblInc->setBuddy(a.vedInc);
    a.lblFormat->setBuddy(a.cbxFormat);
    auto* g = new QGridLayout(p);
    g->addWidget(a.lblMin, 0, 0);
    g->addWidget(a.vedMin, 0, 1);
    g->addWidget(a.chkAuto, 0, 2);
    g->addWidget(a.lblMax, 1, 0);
    g->addWidget(a.vedMax, 1, 1);
    g->addWidget(a.lblInc, 0, 3);
    g->addWidget(a.vedInc, 0, 4);
    g->addWidget(a.lblFormat, 1, 3);
    g->addWidget(a.cbxFormat, 1, 4);
    // The stretch column and row keep the controls packed at the top left.
    g->setColumnStretch(5, 1);
    g->setRowStretch(2, 1);
    // The title stays empty here; SetTexts names the tab.
    PageControl1->addTab(p, QString());
}

void TOnlineCfgPage::SetTexts()
{
    using namespace text;
    otbCurveCfg->setHorizontalHeaderLabels({L(Number), L(Name), L(text::Axis), L(Colour), L(LineWidth)});
    // Refitted because the headings' width depends on the language.
    FitColumns();
    // The axis names are reloaded in the current language; the rows refilled below pick them up.
    axisItems_ = CommaTextItems(LoadLangString(settingstext::AxisChoices));
    const TTextRef* tabs[] = {&TimeAxisX, &LeftYAxis, &RightYAxis};
    for (int t = 0; t < tabAxisCount; ++t) {
        TCfgAxisControls& a = axes_[static_cast<std::size_t>(t)];
        PageControl1->setTabText(t, L(*tabs[t]));
        a.lblMin->setText(L(Minimum));
        a.lblMax->setText(L(Maximum));
        a.chkAuto->setText(L(AxisAutomatic));
        a.lblInc->setText(L(Increment));
        a.lblFormat->setText(L(Format));
    }
    btnCfgOK->setText(L(Back));
    // Refilled so the axis and width cells show the texts of the new lists.
    for (int r = 1; r <= curveRows_; ++r)
        RefreshRow(r);
}

void TOnlineCfgPage::FillFormatLists()
{
    for (auto& a : axes_) {
        // The current text survives refilling the list, even when it is not one of the items.
        const QString text = a.cbxFormat->currentText();
        a.cbxFormat->clear();
        for (const auto& f : CommaTextItems(kAxisValueFormats))
            a.cbxFormat->addItem(Q(f));
        a.cbxFormat->setCurrentText(text);
    }
}

void TOnlineCfgPage::SizeCurveTable(int seriesCount)
{
    // An open editor belongs to items that are about to be deleted, so it is closed without
    // saving.
    if (Editing())
        EndEdit(false);
    // Updates stay off while the table is rebuilt, so it is painted once, at the end.
    otbCurveCfg->setUpdatesEnabled(false);
    curveRows_ = std::max(seriesCount, 0);
    {
        // Signals are blocked so creating the items fires no cellChanged.
        const QSignalBlocker block(otbCurveCfg);
        otbCurveCfg->clearContents();
        // The table keeps one row under its header; with no curve that row is hidden.
        otbCurveCfg->setRowCount(std::max(curveRows_, 1));
        otbCurveCfg->setRowHidden(0, curveRows_ == 0);
        for (int r = 0; r < otbCurveCfg->rowCount(); ++r)
            for (int c = 0; c < colCfgCount; ++c) {
                auto* item = new QTableWidgetItem;
                Qt::ItemFlags flags = Qt::ItemIsEnabled;
                // Number and name are read-only. Axis, colour and width are editable only on real
                // curve rows, never on the hidden placeholder row.
                if (c >= colCfgAxis && r < curveRows_)
                    flags |= Qt::ItemIsEditable;
                item->setFlags(flags);
                item->setBackground(Qt::white);
                if (c != colCfgDescription)
                    item->setTextAlignment(Qt::AlignCenter);
                otbCurveCfg->setItem(r, c, item);
            }
    }
    // Filled after the blocker is gone; FillRow's filling_ keeps the signals from counting as
    // edits.
    for (int r = 1; r <= curveRows_; ++r)
        RefreshRow(r);
    // Fitted after filling, so the name column can widen for the names.
    FitColumns();
    otbCurveCfg->setUpdatesEnabled(true);
}

void TOnlineCfgPage::FitColumns()
{
    // Headings show whole in every language, names in one line however long the logger's name makes them.
    const QStyle* style = otbCurveCfg->style();
    const QFontMetrics header(otbCurveCfg->horizontalHeader()->font());
    // Header margin on both sides plus 8 spare pixels. With a margin of 4 and a 50-pixel heading,
    // the column needs 50 + 16 = 66, below a 70 default.
    const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, otbCurveCfg) + 8;
    const QFontMetrics cells(otbCurveCfg->font());
    const int cellMargin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, otbCurveCfg) + 1) + 8;
    for (int c = 0; c < colCfgCount; ++c) {
        int width = kColumnWidths[c];
        if (const QTableWidgetItem* heading = otbCurveCfg->horizontalHeaderItem(c))
            width = std::max(width, header.horizontalAdvance(heading->text()) + headerMargin);
        // Only the name column grows with its contents; the others fit their headings.
        if (c == colCfgDescription)
            for (int r = 0; r < curveRows_; ++r)
                if (const QTableWidgetItem* item = otbCurveCfg->item(r, c))
                    width = std::max(width, cells.horizontalAdvance(item->text()) + cellMargin);
        otbCurveCfg->setColumnWidth(c, width);
    }
}

void TOnlineCfgPage::RefreshRow(int row)
{
    // Rows outside 1 to curveRows_ are ignored, so the owner may refresh any row number.
    if (row >= 1 && row <= curveRows_)
        FillRow(row - 1);
}

void TOnlineCfgPage::FillRow(int qtRow)
{
    // Makes CellChanged ignore the cellChanged signals that the setters below cause.
    filling_ = true;
    for (int c = 0; c < colCfgCount; ++c) {
        QTableWidgetItem* item = otbCurveCfg->item(qtRow, c);
        TCurveCellData d;
        // A column the callback declines keeps its previous content.
        if (!item || !OnGetCellData || !OnGetCellData(qtRow + 1, c, d))
            continue;
        switch (c) {
        case colCfgNumber:
        case colCfgDescription: item->setText(Q(d.Text)); break;
        case colCfgAxis:
        case colCfgWidth: {
            const auto& items = c == colCfgAxis ? axisItems_ : widthItems_;
            item->setData(Qt::UserRole, d.Index);
            // An index outside the list keeps its data but shows an empty text.
            item->setText(d.Index >= 0 && d.Index < static_cast<int>(items.size())
                              ? Q(items[static_cast<std::size_t>(d.Index)])
                              : QString());
            break;
        }
        case colCfgColor: item->setData(TMyTCColor::kColorRole, static_cast<int>(d.Color)); break;
        default: break;
        }
    }
    filling_ = false;
}

void TOnlineCfgPage::CellChanged(int qtRow, int col)
{
    // Only committed edits of real curve rows in the axis, colour and width columns are reported.
    if (filling_ || qtRow < 0 || qtRow >= curveRows_ || col < colCfgAxis)
        return;
    const QTableWidgetItem* item = otbCurveCfg->item(qtRow, col);
    if (!item)
        return;
    TCurveCellData d;
    if (col == colCfgColor)
        d.Color = static_cast<TColor>(item->data(TMyTCColor::kColorRole).toInt());
    else
        d.Index = item->data(Qt::UserRole).toInt();
    // Reported with rows counted from 1, as OnGetCellData gets them.
    if (OnDoneEdit)
        OnDoneEdit(qtRow + 1, col, d);
    // The cell shows what the curve took (a width is clamped, for one).
    FillRow(qtRow);
}

void TOnlineCfgPage::FillAxes(const IChartAdapter& chart, int dispTime)
{
    for (int t = 0; t < tabAxisCount; ++t) {
        TCfgAxisControls& a = axes_[static_cast<std::size_t>(t)];
        a.vedMin->Show(chart.AxisMinimum(a.Kind));
        a.vedMax->Show(chart.AxisMaximum(a.Kind));
        // The bottom axis is shown as automatic while a time window (dispTime > 0) moves it.
        a.chkAuto->setChecked(chart.AxisAutomatic(a.Kind) || (a.Kind == TChartAxisKind::Bottom && dispTime > 0));
        // Min and max are enabled to match the box just set.
        AutoClick(t);
        a.vedInc->Show(chart.AxisIncrement(a.Kind));
        a.cbxFormat->setCurrentText(Q(chart.AxisValueFormat(a.Kind)));
    }
}

void TOnlineCfgPage::AutoClick(int tab)
{
    TCfgAxisControls& a = axes_[static_cast<std::size_t>(tab)];
    // Min and max are editable only with automatic off; the increment stays editable.
    const bool manual = !a.chkAuto->isChecked();
    a.vedMin->setEnabled(manual);
    a.vedMax->setEnabled(manual);
}

bool TOnlineCfgPage::ApplyAxis(int tab, IChartAdapter& chart, int& dispTime)
{
    TCfgAxisControls& a = axes_[static_cast<std::size_t>(tab)];
    const bool automatic = a.chkAuto->isChecked();
    // Set before the checks below, so a false return still leaves automatic mode and dispTime
    // changed.
    chart.SetAxisAutomatic(a.Kind, automatic);
    if (a.Kind == TChartAxisKind::Bottom && !automatic)
        dispTime = 0;  // a fixed time axis ends the sliding time window
    // With automatic on, min and max are neither checked nor applied.
    if (!automatic) {
        for (TAxisEdit* e : {a.vedMin, a.vedMax})
            if (!e->Validate()) {
                e->setFocus(Qt::OtherFocusReason);
                return false;
            }
        const double minimum = a.vedMin->Value();
        const double maximum = a.vedMax->Value();
        // Equal bounds pass; min 10 with max 5 is refused, and the minimum is marked.
        if (maximum < minimum) {
            ShowInvalid(*a.vedMin);
            a.vedMin->setFocus(Qt::OtherFocusReason);
            return false;
        }
        chart.SetAxisMinMax(a.Kind, minimum, maximum);
    }
    // The increment is checked on every axis, automatic or not.
    if (!a.vedInc->Validate()) {
        a.vedInc->setFocus(Qt::OtherFocusReason);
        return false;
    }
    chart.SetAxisIncrement(a.Kind, a.vedInc->Value());
    // The format is taken as typed, unchecked.
    chart.SetAxisValueFormat(a.Kind, a.cbxFormat->currentText().toStdString());
    return true;
}

bool TOnlineCfgPage::Editing() const
{
    return otbCurveCfg->Editing();
}

void TOnlineCfgPage::EditCurrentCell()
{
    const QModelIndex index = otbCurveCfg->currentIndex();
    // Only editable cells open, so the number and name columns and the placeholder row never do.
    if (index.isValid() && (index.flags() & Qt::ItemIsEditable))
        otbCurveCfg->edit(index);
}

void TOnlineCfgPage::EndEdit(bool save)
{
    // Asks each cell for its open editor in turn and closes the first one found.
    QWidget* editor = colorCell_->EditorControl();
    if (!editor)
        editor = axisCell_->Editor();
    if (!editor)
        editor = widthCell_->Editor();
    if (editor)
        otbCurveCfg->EndEdit(editor, save);
}

bool TOnlineCfgPage::RequestTab(int index)
{
    if (index < 0 || index >= PageControl1->count())
        return false;
    // The tab already shown needs no permission and counts as a success.
    if (index == PageControl1->currentIndex())
        return true;
    bool allowChange = true;
    // OnChanging may clear allowChange to keep the current tab.
    if (OnChanging)
        OnChanging(allowChange);
    if (allowChange)
        PageControl1->setCurrentIndex(index);
    return allowChange;
}

bool TOnlineCfgPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == otbCurveCfg && event->type() == QEvent::KeyPress && OnKeyDown) {
        bool handled = false;
        OnKeyDown(*static_cast<QKeyEvent*>(event), handled);
        // Keys the handler takes stop here; the rest reach the table as usual.
        return handled;
    }
    QTabBar* bar = PageControl1 ? PageControl1->tabBar() : nullptr;
    if (bar && watched == bar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() != Qt::LeftButton)
                return false;
            const int index = bar->tabAt(m->position().toPoint());
            // Clicks beside the tabs or on the current tab go on as usual.
            if (index < 0 || index == bar->currentIndex())
                return false;
            RequestTab(index);
            // Consumed even when the change is refused, so the bar never switches on its own.
            return true;
        }
        case QEvent::Wheel: return true;  // the wheel would leave a tab without asking
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const int current = bar->currentIndex();
            int target = -1;
            if (key == Qt::Key_Left || key == Qt::Key_Up)
                target = current - 1;
            else if (key == Qt::Key_Right || key == Qt::Key_Down)
                target = current + 1;
            else if (key == Qt::Key_Home)
                target = 0;
            else if (key == Qt::Key_End)
                target = bar->count() - 1;
            else
                return false;
            // Left on the first tab targets -1, which RequestTab refuses, but the key is still
            // consumed.
            RequestTab(target);
            return true;
        }
        default: return false;
        }
    }
    if (watched == PageControl1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Only Ctrl combinations; plain keys go on to the page.
        if (!(k->modifiers() & Qt::ControlModifier))
            return false;
        const int n = PageControl1->count();
        const int current = PageControl1->currentIndex();
        int target = -1;
        // Wraps around: on the last of 3 tabs (2 + 1) % 3 = 0, and back from the first (0 + 3 - 1)
        // % 3 = 2.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_PageDown)
            target = (current + 1) % n;
        else if (k->key() == Qt::Key_Backtab || k->key() == Qt::Key_PageUp)
            target = (current + n - 1) % n;
        else
            return false;
        RequestTab(target);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace axo::online
