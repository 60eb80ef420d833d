// The viewer's Monitor page: a grid of the current values (name, value, unit) that paints its own
// cells and grows its row height and column widths to the texts it paints.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QPainter;
class QTableWidget;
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

}  // namespace axo::online
