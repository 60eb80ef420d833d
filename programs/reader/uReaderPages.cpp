/*
 * Builds the seven pages of the reader wizard as plain widgets. Each constructor creates its named
 * controls through the shared make-helpers, sets the page's object name and lays the controls out,
 * while SetTexts fills in the language texts separately. Local helpers give the shapes that
 * repeat: a port row, an editor page and a progress page. The record list page also measures
 * itself: ListContentWidth sums its column hints, and WidestListWidth briefly inserts a sample row
 * of the widest values to measure, then takes it out again.
 */
#include "programs/reader/uReaderPages.h"

#include "common/uAxoDateTime.h"
#include "common/uLangText.h"
#include "common/uQtText.h"
#include "common/uWidgetBuild.h"
#include "programs/reader/uReaderTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace axo::reader {
namespace {

// A port box right of its refresh button, one pixel apart and as high as the button.
QHBoxLayout* PortRow(QToolButton* refresh, QComboBox* box)
{
    auto* row = new QHBoxLayout;
    // Only the box gets a stretch factor, so it takes all spare width while the refresh button
    // keeps its size hint.
    row->setSpacing(1);
    row->addWidget(refresh);
    row->addWidget(box, 1);
    // The box is fixed to the button's hinted height so the two line up in the row.
    box->setFixedHeight(refresh->sizeHint().height());
    return row;
}

// The widest start time the record list can show (month names differ in width).
QString WidestStartTime(const QFontMetrics& metrics)
{
    // Starts empty, so the first month's text always wins against a width of zero.
    QString widest;
    for (int month = 1; month <= 12; ++month) {
        // Day 28 exists in every month, and 23:59:59 fills every time field with two digits, so
        // only the month name changes the width between candidates.
        const QDateTime t(QDate(2000, month, 28), QTime(23, 59, 59), Qt::UTC);
        const QString text = Q(FormatDateTimeKind(0, QDateTimeToDateTime(t)));
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    }
    return widest;
}

// The viewport width the editor needs to show its longest line whole.
int EditorContentWidth(const QPlainTextEdit* editor)
{
    // Walks every block of the document, and each block is one line of plain text.
    int widest = 0;
    const QFontMetrics metrics(editor->font());
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        widest = std::max(widest, metrics.horizontalAdvance(b.text()));
    // documentMargin is a real number; rounding it up means the margin is never counted short.
    const auto margin = static_cast<int>(std::ceil(editor->document()->documentMargin()));
    // For example, a widest line of 300 px with a margin of 4 gives 300 + 8, plus the cursor width
    // and one average character as slack.
    return widest + 2 * margin + editor->cursorWidth() + metrics.averageCharWidth();
}

// A caption over an editor that takes the height, its button below at the right.
void LayOutEditorPage(QWidget* page, QLabel* caption, QPlainTextEdit* editor, QPushButton* button)
{
    // The layout is created with the page as parent, so the page owns it and every widget added to
    // it.
    auto* v = new QVBoxLayout(page);
    v->addWidget(caption);
    v->addWidget(editor, 1);
    v->addLayout(ButtonRow({button}));
}

// The controls of a job in progress in the middle, its cancel button below at the right.
void LayOutProgressPage(QWidget* page, std::initializer_list<QWidget*> middle, QPushButton* cancel)
{
    auto* v = new QVBoxLayout(page);
    // Equal stretches above and below the middle controls centre them vertically, whatever the
    // page height.
    v->addStretch(1);
    for (auto* w : middle)
        v->addWidget(w);
    v->addStretch(1);
    v->addLayout(ButtonRow({cancel}));
}

}  // namespace

void AppendLine(QPlainTextEdit* editor, const std::string& text)
{
    // appendPlainText always starts a new block, so the text becomes the last line.
    editor->appendPlainText(Q(text));
    QTextCursor cursor = editor->textCursor();
    // End then StartOfBlock puts the cursor at column 0 of the appended line, and setTextCursor
    // makes the editor scroll to that spot.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock);
    editor->setTextCursor(cursor);
}

// ---- 0: port choice ----------------------------------------------------------------------------

TStartPage::TStartPage(QWidget* parent)
    : QWidget(parent), lblPort(MakeLabel(this, "lblPort")),
      sbnInterfaceRefresh(MakeRefreshButton(this, "sbnInterfaceRefresh")),
      cbxPort(MakeNamed<QComboBox>(this, "cbxPort")), btnStart(MakeButton(this, "btnStart")),
      btnExit(MakeButton(this, "btnExit")), btnStartReport(MakeButton(this, "btnStartReport"))
{
    setObjectName("pgStart");
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblPort);
    v->addLayout(PortRow(sbnInterfaceRefresh, cbxPort));
    v->addStretch(1);
    // The buttons appear in this order, left to right.
    v->addLayout(ButtonRow({btnStartReport, btnStart, btnExit}));
}

void TStartPage::SetTexts()
{
    lblPort->setText(L(text::SerialPort));
    btnStart->setText(L(text::Start));
    btnExit->setText(L(text::Exit));
    btnStartReport->setText(L(text::ReportButton));
}

// ---- 1: record list ----------------------------------------------------------------------------

TInfoPage::TInfoPage(QWidget* parent)
    : QWidget(parent), lblInfoRecords(MakeLabel(this, "lblInfoRecords")),
      lvwInfoRecords(MakeNamed<QTreeWidget>(this, "lvwInfoRecords")), btnInfoSelect(MakeButton(this, "btnInfoSelect")),
      btnInfoDeselect(MakeButton(this, "btnInfoDeselect")), btnInfoOK(MakeButton(this, "btnInfoOK")),
      btnInfoCancel(MakeButton(this, "btnInfoCancel")), cbxMultipleQRT(MakeNamed<QCheckBox>(this, "cbxMultipleQRT"))
{
    setObjectName("pgInfo");
    // A flat list: no tree decoration, no expanding, no in-place editing, one selected row at a
    // time, and header clicks are switched off.
    lvwInfoRecords->setRootIsDecorated(false);
    lvwInfoRecords->setItemsExpandable(false);
    lvwInfoRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwInfoRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwInfoRecords->header()->setSectionsClickable(false);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblInfoRecords);
    v->addWidget(lvwInfoRecords, 1);
    auto* select = new QHBoxLayout;
    select->addWidget(btnInfoSelect);
    select->addWidget(btnInfoDeselect);
    select->addStretch(1);
    v->addLayout(select);
    v->addWidget(cbxMultipleQRT);
    v->addLayout(ButtonRow({btnInfoOK, btnInfoCancel}));
}

void TInfoPage::SetTexts()
{
    lblInfoRecords->setText(L(text::SelectRecords));
    btnInfoSelect->setText(L(text::SelectAll));
    btnInfoDeselect->setText(L(text::SelectNone));
    btnInfoOK->setText(L(text::OK));
    btnInfoCancel->setText(L(text::Cancel));
    cbxMultipleQRT->setText(L(text::MultipleAxo));
}

void TInfoPage::SetupListColumns()
{
    // The five headers match the columns 0 to 4 that AddRecordRow fills.
    lvwInfoRecords->setColumnCount(5);
    lvwInfoRecords->setHeaderLabels(
        {L(text::Record), L(text::StartTime), L(text::Modules), L(text::Pages), L(text::Status)});
}

void TInfoPage::SetButtonsEnabled(bool enabled)
{
    for (auto* b : {btnInfoOK, btnInfoCancel, btnInfoSelect, btnInfoDeselect})
        b->setEnabled(enabled);
}

void TInfoPage::AddRecordRow(int number, const std::string& startTime, int pages, bool checked)
{
    // Created with the tree as parent, the item is appended as the last top-level row and owned by
    // the tree.
    auto* item = new QTreeWidgetItem(lvwInfoRecords);
    item->setText(0, QString::number(number));
    item->setText(1, Q(startTime));
    // The module column always shows 1 and the status column always shows OK, whatever the record.
    item->setText(2, QStringLiteral("1"));
    item->setText(3, QString::number(pages));
    item->setText(4, QStringLiteral("OK"));
    // The item becomes user-checkable and loses the editable flag; its check box sits in column 0.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void TInfoPage::FinishRecordRows()
{
    // On an empty list topLevelItem(0) is null, so nothing is selected, but the columns are still
    // resized.
    if (auto* first = lvwInfoRecords->topLevelItem(0)) {
        lvwInfoRecords->setCurrentItem(first);
        first->setSelected(true);
    }
    // Runs after every row is added, so each column fits the widest cell present.
    for (int c = 0; c < lvwInfoRecords->columnCount(); ++c)
        lvwInfoRecords->resizeColumnToContents(c);
}

void TInfoPage::CheckAll(bool checked)
{
    // Only column 0 carries a check box, so only its state is set.
    for (int i = 0; i < lvwInfoRecords->topLevelItemCount(); ++i)
        lvwInfoRecords->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool TInfoPage::IsChecked(int row) const
{
    // topLevelItem returns null for a row out of range, which reads as unchecked instead of
    // failing.
    const QTreeWidgetItem* item = lvwInfoRecords->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

int TInfoPage::CheckedCount() const
{
    // An empty list counts 0.
    int checked = 0;
    for (int i = 0; i < lvwInfoRecords->topLevelItemCount(); ++i)
        checked += IsChecked(i) ? 1 : 0;
    return checked;
}

int TInfoPage::ListContentWidth() const
{
    const QAbstractItemView* view = lvwInfoRecords;  // the tree's own column hint is protected
    int width = 0;
    for (int c = 0; c < lvwInfoRecords->columnCount(); ++c)
        width += std::max(view->sizeHintForColumn(c), lvwInfoRecords->header()->sectionSizeHint(c));
    // The frame counts on both sides, and the vertical scroll bar width is added even when no bar
    // shows.
    return width + 2 * lvwInfoRecords->frameWidth() + lvwInfoRecords->verticalScrollBar()->sizeHint().width();
}

int TInfoPage::WidestListWidth()
{
    const QFontMetrics metrics(lvwInfoRecords->font());
    // The sample holds a two-digit number, the widest month's start time and a four-digit page
    // count, so the measure covers the widest row.
    auto sample = std::make_unique<QTreeWidgetItem>(QStringList{QStringLiteral("88"), WidestStartTime(metrics),
                                                                QStringLiteral("1"), QStringLiteral("8888"),
                                                                QStringLiteral("OK")});
    // The check state is set so the check box's width counts in column 0.
    sample->setCheckState(0, Qt::Checked);
    // The unique_ptr keeps ownership while the tree holds the item only for the measure.
    lvwInfoRecords->addTopLevelItem(sample.get());
    const int width = ListContentWidth();
    // takeTopLevelItem removes the item without deleting it, and the unique_ptr frees it on
    // return, so the list ends exactly as it started.
    lvwInfoRecords->takeTopLevelItem(lvwInfoRecords->indexOfTopLevelItem(sample.get()));
    return width;
}

// ---- 2: files made -----------------------------------------------------------------------------

TFinishPage::TFinishPage(QWidget* parent)
    : QWidget(parent), lblResult(MakeLabel(this, "lblResult")), oedResult(MakeEditor(this, "oedResult", true)),
      btnFinishOk(MakeButton(this, "btnFinishOk"))
{
    setObjectName("pgFinish");
    // The file editor is created read-only (the true flag), unlike the report editor below.
    LayOutEditorPage(this, lblResult, oedResult, btnFinishOk);
}

void TFinishPage::SetTexts()
{
    lblResult->setText(L(text::FilesGenerated));
    btnFinishOk->setText(L(text::OK));
}

int TFinishPage::ContentWidth() const
{
    // Adds both frame sides and the scroll bar's hinted width to the text width, as
    // ListContentWidth does for the record list.
    return EditorContentWidth(oedResult) + 2 * oedResult->frameWidth() +
           oedResult->verticalScrollBar()->sizeHint().width();
}

// ---- 3: reading --------------------------------------------------------------------------------

TProgressPage::TProgressPage(QWidget* parent)
    : QWidget(parent), lblInfo(MakeLabel(this, "lblInfo")), omeProgress(MakeMeter(this, "omeProgress")),
      lblBaudrate(MakeLabel(this, "lblBaudrate")), btnProgressCancel(MakeButton(this, "btnProgressCancel"))
{
    setObjectName("pgProgress");
    // The three middle controls stack in order: info text, meter, baud rate label.
    LayOutProgressPage(this, {lblInfo, omeProgress, lblBaudrate}, btnProgressCancel);
}

void TProgressPage::SetTexts()
{
    // Only the cancel button gets a text here; the two labels are not set by this method.
    btnProgressCancel->setText(L(text::Cancel));
}

// ---- 4: exchange log ---------------------------------------------------------------------------

TReportPage::TReportPage(QWidget* parent)
    : QWidget(parent), lblReport(MakeLabel(this, "lblReport")), oedReport(MakeEditor(this, "oedReport", false)),
      btnReportOK(MakeButton(this, "btnReportOK"))
{
    setObjectName("pgReport");
    LayOutEditorPage(this, lblReport, oedReport, btnReportOK);
}

void TReportPage::SetTexts()
{
    lblReport->setText(L(text::Report));
    btnReportOK->setText(L(text::OK));
}

// ---- 5: saving ---------------------------------------------------------------------------------

TSavePage::TSavePage(QWidget* parent)
    : QWidget(parent), lblSave(MakeLabel(this, "lblSave")), omeSave(MakeMeter(this, "omeSave")),
      btnSaveCancel(MakeButton(this, "btnSaveCancel"))
{
    setObjectName("pgSave");
    // The same centred shape as the reading page, with one label and one meter.
    LayOutProgressPage(this, {lblSave, omeSave}, btnSaveCancel);
}

void TSavePage::SetTexts()
{
    lblSave->setText(L(text::CreatingFiles));
    btnSaveCancel->setText(L(text::Cancel));
}

// ---- 6: next logger ----------------------------------------------------------------------------

TNextPage::TNextPage(QWidget* parent)
    : QWidget(parent), lblNext(MakeLabel(this, "lblNext")), oedNext(MakeEditor(this, "oedNext", true)),
      sbnInterfaceRefresh2(MakeRefreshButton(this, "sbnInterfaceRefresh2")),
      cbxPort2(MakeNamed<QComboBox>(this, "cbxPort2")), btnNextContinue(MakeButton(this, "btnNextContinue")),
      btnNextSave(MakeButton(this, "btnNextSave")), btnNextCancel(MakeButton(this, "btnNextCancel"))
{
    setObjectName("pgNext");
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblNext);
    v->addWidget(oedNext, 1);
    v->addLayout(PortRow(sbnInterfaceRefresh2, cbxPort2));
    v->addLayout(ButtonRow({btnNextContinue, btnNextSave, btnNextCancel}));
}

void TNextPage::SetTexts()
{
    lblNext->setText(L(text::ReadSoFar));
    btnNextContinue->setText(L(text::ContinueReading));
    btnNextSave->setText(L(text::Save));
    btnNextCancel->setText(L(text::Cancel));
}

void TNextPage::TakePorts(const QComboBox* ports)
{
    // Cleared first, so repeated calls replace the items instead of adding to them.
    cbxPort2->clear();
    for (int i = 0; i < ports->count(); ++i)
        cbxPort2->addItem(ports->itemText(i), ports->itemData(i));
    // With an empty source the box stays empty and gets no current item.
    if (cbxPort2->count() > 0)
        cbxPort2->setCurrentIndex(0);
}

}  // namespace axo::reader
