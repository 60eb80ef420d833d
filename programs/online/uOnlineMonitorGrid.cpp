/*
 * Builds the Monitor page's read-only three-column grid and paints its cells through a window
 * callback, which reaches DrawCell and DrawMonitorCell. A cell whose text forces the grid to grow
 * raises the refresh state. A zero-interval single-shot timer runs Idle after the queued events,
 * and Idle then repaints or refits the grid. Enter assigns each selected channel its grid row;
 * ShowValue and ClearRow write through that row.
 */
#include "programs/online/uOnlineMonitorGrid.h"

#include "common/uAxoDlg1V0.h"
#include "common/uQtText.h"
#include "common/uStringGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace axo::online {
namespace {

// The value column is painted white; name and unit get the button colour.
constexpr int kValueColumn = 1;
constexpr int kTextInset = 2;

}  // namespace

TMonitorGridDelegate::TMonitorGridDelegate(TDrawCell drawCell, QObject* parent)
    : QStyledItemDelegate(parent), drawCell_(std::move(drawCell))
{
}

void TMonitorGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // With no handler or no painter, the cell is not painted at all.
    if (drawCell_ && painter)
        drawCell_(*painter, option.rect, index.column(), index.row());
}

QTableWidget* BuildMonitorGrid(QWidget& page, TMonitorGridDelegate::TDrawCell drawCell)
{
    auto* grid = new QTableWidget(0, 3, &page);
    grid->setObjectName("StringGrid1");
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    // The delegate has the grid as parent, so it is deleted together with the grid.
    grid->setItemDelegate(new TMonitorGridDelegate(std::move(drawCell), grid));
    return grid;
}

bool DrawMonitorCell(QTableWidget& grid, QPainter& canvas, const QRect& rect, int column, int row)
{
    const QTableWidgetItem* item = grid.item(row, column);
    const QString text = item ? item->text() : QString();
    // FitGridCell returns false when the cell's text made it grow the grid, so grew is true in
    // that case.
    const bool grew = !FitGridCell(grid, column, row, true, text.toStdString());
    // Clip, font and pen are saved and restored, so they do not carry over to the next cell
    // painted.
    canvas.save();
    canvas.setClipRect(rect);
    canvas.fillRect(rect, column == kValueColumn ? QColor(Qt::white) : grid.palette().color(QPalette::Button));
    canvas.setFont(grid.font());
    canvas.setPen(grid.palette().color(QPalette::Text));
    // Only the left and top edges are inset; the text may run to the right and bottom edges of the
    // clip.
    canvas.drawText(rect.adjusted(kTextInset, kTextInset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    text);
    canvas.restore();
    return grew;
}

TOnlineMonitorPage::TOnlineMonitorPage(QWidget& page, QObject& owner, TMonitorGridDelegate::TDrawCell drawCell)
{
    StringGrid1 = BuildMonitorGrid(page, std::move(drawCell));
    auto* v = new QVBoxLayout(&page);
    v->addWidget(StringGrid1, 1);
    ApplicationEvents1 = new QTimer(&owner);
    ApplicationEvents1->setObjectName("ApplicationEvents1");
    // Single shot with interval 0: one idle pass after the pending events, however many times
    // SetRefresh is called before it fires.
    ApplicationEvents1->setSingleShot(true);
    ApplicationEvents1->setInterval(0);
}

void TOnlineMonitorPage::SetRefresh(int state)
{
    // The last state set wins, which is why DrawCell does not lower a pending 2 to 1.
    refresh_ = state;
    // An active timer is not restarted, so repeated calls before the idle pass cause one pass.
    if (state != 0 && !ApplicationEvents1->isActive())
        ApplicationEvents1->start();
}

void TOnlineMonitorPage::Enter(TChannelList& selected, const IChartAdapter& chart)
{
    int rows = 0;
    // Worked case: three selected channels whose second series is inactive get rows 0, -1 and 1,
    // and the grid gets 2 rows.
    for (int i = 0; i < selected.Count(); ++i) {
        TChannel& ch = selected.GetChannel(i);
        // The row is stored in the channel itself, which is why selected is non-const; ShowValue
        // and ClearRow read it back later.
        ch.MonitorRow = chart.SeriesActive(i) ? rows++ : -1;
    }
    StringGrid1->setRowCount(rows);
    for (int i = 0; i < selected.Count(); ++i) {
        const TChannel& ch = selected.GetChannel(i);
        if (ch.MonitorRow < 0)
            continue;
        StringGrid1->setItem(ch.MonitorRow, 0, new QTableWidgetItem(Q(ch.Name + "  ")));
        StringGrid1->setItem(ch.MonitorRow, 1, new QTableWidgetItem(QString()));
        StringGrid1->setItem(ch.MonitorRow, 2, new QTableWidgetItem(Q(ch.Unit + "  ")));
    }
    SetRefresh(2);
}

bool TOnlineMonitorPage::HasRow(const TChannel& channel) const
{
    // A row kept from an earlier Enter that lies beyond the current row count is ignored.
    return channel.MonitorRow >= 0 && channel.MonitorRow < StringGrid1->rowCount();
}

void TOnlineMonitorPage::ShowValue(const TChannel& channel, const QString& text)
{
    if (HasRow(channel))
        StringGrid1->setItem(channel.MonitorRow, 1, new QTableWidgetItem(text));
}

void TOnlineMonitorPage::ClearRow(const TChannel& channel)
{
    if (HasRow(channel))
        for (int c = 0; c < 3; ++c)
            StringGrid1->setItem(channel.MonitorRow, c, new QTableWidgetItem(QString()));
}

void TOnlineMonitorPage::DrawCell(QPainter& canvas, const QRect& rect, int column, int row)
{
    // A pending refit stays pending: it repaints as well.
    if (DrawMonitorCell(*StringGrid1, canvas, rect, column, row) && refresh_ == 0)
        SetRefresh(1);
}

void TOnlineMonitorPage::Idle()
{
    switch (refresh_) {
    case 1:
        // The state is cleared before the work, so a cell that grows during the repaint this
        // causes can ask for another pass.
        refresh_ = 0;
        StringGrid1->viewport()->update();
        break;
    case 2:
        refresh_ = 0;
        FitGridHeader(*StringGrid1);
        StringGrid1->viewport()->update();
        break;
    default: break;
    }
}

void TOnlineMonitorPage::ChooseFont()
{
    QFont font = StringGrid1->font();
    // If the dialog is cancelled, the font and refresh state stay as they were.
    if (!AxoDlg().SelectFont(font))
        return;
    StringGrid1->setFont(font);
    SetRefresh(2);
}

}  // namespace axo::online
