// Fitting a text grid (a QTableWidget) to its texts: the rows share one default height and the
// grid lines count once per cell when the grid shows them.
#pragma once

#include <string>

class QTableWidget;

namespace axo {

// True when the text fits cell (column, row) in the grid's font; with adjust the default row
// height and the column's width grow to fit. Rows share one height, so the row does not count.
bool FitGridCell(QTableWidget& grid, int column, int row, bool adjust, const std::string& text);
// Sets the default row height from the text of cell (0, 0) and each column's width from the
// text of its cell in row 0 (the header item when the grid has no rows), shrinking as well.
void FitGridHeader(QTableWidget& grid);

}  // namespace axo
