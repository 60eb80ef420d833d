// The AXO880 set-up window's limit page: one row per present channel with its record-limit and
// alarm-limit modes and the two limits, edited in place into the page's grid.
#pragma once

#include "loggers/axo880/uAXO880.h"

#include <QWidget>

#include <array>

class QPushButton;
class QTableWidget;

namespace axo::setup {

// One row of the limit grid: record-limit mode, alarm-limit mode, L1, L2.
struct TLimitRow {
    uint8_t Mode1 = 0;
    uint8_t Mode2 = 0;
    float L1 = 0;
    float L2 = 0;
};
inline bool HasMode(const TLimitRow& r)
{
    return r.Mode1 != 0 || r.Mode2 != 0;
}
using TLimitGrid = std::array<TLimitRow, kChannelCount>;

struct TRowHeight {
    int Height = 0;
    bool ScrollBar = false;
};
// Rows share the table below its 40-pixel header; 25 to 30 pixels each, a scroll bar below 25.
TRowHeight LimitRowHeight(int clientHeight, int shownRows);

// The limit table, one row per channel 0..13 that is present.
class TLimitsPage : public QWidget {
public:
    explicit TLimitsPage(QWidget* parent);

    QTableWidget* LimitTable = nullptr;
    QPushButton* btnLimitsBack = nullptr;
    TLimitGrid Grid{};
    bool Built = false;

    // Every cell from the grid, with the names, units and decimals of the record's channels.
    void Fill(const axo880::TAXO& rec);
    void RefreshRow(int channel);
    // A finished edit of a mode or limit cell.
    void LimitTableDoneEdit(int channel, int column, double value);
    void StartEditing();
    void EndEditing(bool keep);
    void ApplyRowHeights();

private:
    axo880::TAXO shown_;
};

}  // namespace axo::setup
