#include "programs/online/uOnlineMonitorGrid.h"

#include "common/uStringGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

namespace axo::online {
namespace {

constexpr int kValueColumn = 1;
constexpr int kTextInset = 2;

}  // namespace

TMonitorGridDelegate::TMonitorGridDelegate(TDrawCell drawCell, QObject* parent)
    : QStyledItemDelegate(parent), drawCell_(std::move(drawCell))
{
}

void TMonitorGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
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
    grid->setItemDelegate(new TMonitorGridDelegate(std::move(drawCell), grid));
    return grid;
}

bool DrawMonitorCell(QTableWidget& grid, QPainter& canvas, const QRect& rect, int column, int row)
{
    const QTableWidgetItem* item = grid.item(row, column);
    const QString text = item ? item->text() : QString();
    const bool grew = !FitGridCell(grid, column, row, true, text.toStdString());
    canvas.save();
    canvas.setClipRect(rect);
    canvas.fillRect(rect, column == kValueColumn ? QColor(Qt::white) : grid.palette().color(QPalette::Button));
    canvas.setFont(grid.font());
    canvas.setPen(grid.palette().color(QPalette::Text));
    canvas.drawText(rect.adjusted(kTextInset, kTextInset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    text);
    canvas.restore();
    return grew;
}

}  // namespace axo::online
