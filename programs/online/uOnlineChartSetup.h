// The window's side of the chart's set-up: it answers the Cfg page from the chart and its settings
// (curves' axis, colour and line width; the axis tabs) and serves the Graph menu's toggles (grid
// lines, legend, start time).
#pragma once

#include "common/uColor.h"

class QKeyEvent;

namespace axo {
class TQtLiveChart;
class TSettings;
}  // namespace axo

namespace axo::online {

class TOnlineCfgPage;
class TOnlineMenus;
struct TCurveCellData;

class TOnlineChartSetup {
public:
    TOnlineChartSetup(TOnlineCfgPage& page, TQtLiveChart& chart, TOnlineMenus& menus);

    // The chart settings the page edits; none before the window made them and after it let them go.
    void SetSettings(TSettings* settings) { settings_ = settings; }

    // The page as it opens: a row per curve, the axis tabs from the chart.
    void Enter();
    // row counts from 1 (row 0 is the table's header).
    bool GetCellData(int row, int col, TCurveCellData& data) const;
    void DoneEdit(int row, int col, const TCurveCellData& data);
    void GetColor(TColor& color);
    // Return, Enter and Space open the current cell's editor.
    void KeyDown(QKeyEvent& key, bool& handled);
    void AutoClick(int tab);
    // The axis tab about to be left applies; allowChange := false when an edit refuses.
    void Changing(bool& allowChange);
    // "< Zurück": ends the edit and applies the tab; true when the page may be left.
    bool Leave();

    void GridMenuOpens();
    void GridLeftClick();
    void GridRightClick();
    void GraphMenuOpens();
    void LegendClick();
    void StarttimeClick();
    void LegendClicked();

private:
    TOnlineCfgPage& page_;
    TQtLiveChart& chart_;
    TOnlineMenus& menus_;
    TSettings* settings_ = nullptr;
};

}  // namespace axo::online
