// The viewer's Monitor page: a grid of the current values (name, value, unit) that paints its own
// cells and grows its row height and column widths to the texts it paints.
#pragma once

#include "datafiles/uChannelSettings.h"

#include <QStyledItemDelegate>

#include <functional>

class QPainter;
class QTableWidget;
class QTimer;
class QWidget;

namespace axo::online {

// Hands the painting of every cell of the grid to the window's handler.
class TMonitorGridDelegate final : public QStyledItemDelegate {
public:
    using TDrawCell = std::function<void(QPainter& canvas, const QRect& rect, int column, int row)>;
    TMonitorGridDelegate(TDrawCell drawCell, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TDrawCell drawCell_;
};

// The grid on the page: three columns, no headers, read-only, every cell painted by drawCell.
QTableWidget* BuildMonitorGrid(QWidget& page, TMonitorGridDelegate::TDrawCell drawCell);

// Paints one cell: white behind the value column, button face behind name and unit, the text
// clipped to the cell 2 pixels from its left and top. A text that does not fit first widens its
// column or heightens the rows; true when the grid grew so.
bool DrawMonitorCell(QTableWidget& grid, QPainter& canvas, const QRect& rect, int column, int row);

// The page: the grid, its refresh state (0 nothing to do, 1 repaint the grid, 2 refit the columns
// to the first row and repaint; 2 at the start) and the idle pass that does the work.
class TOnlineMonitorPage {
public:
    // drawCell: the window's handler of a cell's painting. The idle timer lives under owner.
    TOnlineMonitorPage(QWidget& page, QObject& owner, TMonitorGridDelegate::TDrawCell drawCell);

    QTableWidget* Grid() const { return StringGrid1; }
    // Zero-time single shot: the idle pass once the queued events are done.
    QTimer* IdleTimer() const { return ApplicationEvents1; }
    int Refresh() const { return refresh_; }
    // Sets the refresh state; a state that asks for work runs the idle pass soon.
    void SetRefresh(int state);
    // A row for each selected channel whose curve is shown, in list order: name, no value yet, unit.
    void Enter(TChannelList& selected, const IChartAdapter& chart);
    // The value cell of the channel's row; a channel without a row shows nowhere.
    void ShowValue(const TChannel& channel, const QString& text);
    // Empties the channel's row.
    void ClearRow(const TChannel& channel);
    void DrawCell(QPainter& canvas, const QRect& rect, int column, int row);
    void Idle();
    // The font dialog on the grid's font; a chosen font refits the grid.
    void ChooseFont();

private:
    bool HasRow(const TChannel& channel) const;

    QTableWidget* StringGrid1 = nullptr;
    QTimer* ApplicationEvents1 = nullptr;
    int refresh_ = 2;
};

}  // namespace axo::online
