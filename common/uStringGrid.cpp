/*
 * Measures texts in the grid's font and widens columns or raises the shared row height to fit
 * them. Each needed size is the text's size plus a fixed cell margin plus one pixel when grid
 * lines show. FitGridCell only grows sizes and reports whether the text already fitted;
 * FitGridHeader sets every size from row 0 or the header items, which can shrink them too.
 */
#include "common/uStringGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace axo {
namespace {

constexpr int kCellMargin = 4;

int LineWidth(const QTableWidget& grid)
{
    return grid.showGrid() ? 1 : 0;
}

// The height of a line of text in the grid's font, as every text of one font has.
int NeededHeight(const QTableWidget& grid)
{
    // With a font 13 pixels high and grid lines shown, a row needs 13 + 4 + 1 = 18 pixels.
    return QFontMetrics(grid.font()).height() + kCellMargin + LineWidth(grid);
}

int NeededWidth(const QTableWidget& grid, const QString& text)
{
    return QFontMetrics(grid.font()).horizontalAdvance(text) + kCellMargin + LineWidth(grid);
}

QString HeaderText(const QTableWidget& grid, int column)
{
    // When the grid has rows, row 0 stands for the header; a cell without an item counts as an
    // empty text, which still needs the margin and line width.
    if (grid.rowCount() > 0) {
        const QTableWidgetItem* item = grid.item(0, column);
        return item ? item->text() : QString();
    }
    const QTableWidgetItem* header = grid.horizontalHeaderItem(column);
    return header ? header->text() : QString();
}

void SetDefaultRowHeight(QTableWidget& grid, int height)
{
    QHeaderView* rows = grid.verticalHeader();
    // The minimum section size is only lowered, never raised, so it never exceeds the new row
    // height.
    if (rows->minimumSectionSize() > height)
        rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setRowHeight(r, height);
}

}  // namespace

bool FitGridCell(QTableWidget& grid, int column, int /*row*/, bool adjust, const std::string& text)
{
    bool fits = true;
    const QString t = QString::fromStdString(text);
    const int height = NeededHeight(grid);
    // The check uses the shared default height, not this row's height, and a fix resizes every
    // row.
    if (grid.verticalHeader()->defaultSectionSize() < height) {
        fits = false;
        if (adjust)
            SetDefaultRowHeight(grid, height);
    }
    // A column out of range still gets the height check, just no width check.
    if (column < 0 || column >= grid.columnCount())
        return fits;
    const int width = NeededWidth(grid, t);
    // A column wider than the text is left as it is.
    if (grid.columnWidth(column) < width) {
        fits = false;
        if (adjust)
            grid.setColumnWidth(column, width);
    }
    return fits;
}

void FitGridHeader(QTableWidget& grid)
{
    if (grid.columnCount() == 0)
        return;
    SetDefaultRowHeight(grid, NeededHeight(grid));
    QHeaderView* columns = grid.horizontalHeader();
    for (int c = 0; c < grid.columnCount(); ++c) {
        const int width = NeededWidth(grid, HeaderText(grid, c));
        if (columns->minimumSectionSize() > width)
            columns->setMinimumSectionSize(width);
        grid.setColumnWidth(c, width);
    }
}

}  // namespace axo
