/*
 * Connects the Cfg page and the Graph menu to the live chart and its settings. The page fetches
 * each curve cell through GetCellData and returns edits through DoneEdit, which writes only into
 * the settings; the axes are rebuilt from the settings later, in Leave and LegendClicked. Changing
 * applies the shown axis tab through the page. Leave ends a running cell edit with saving, then
 * applies the tab, and updates the axes only if that succeeds. Most methods use settings_ without
 * a check, so SetSettings must have supplied settings first; GetCellData alone returns false
 * without them.
 */
#include "programs/online/uOnlineChartSetup.h"

#include "common/uAxoDlg1V0.h"
#include "datafiles/uChannelSettings.h"
#include "datafiles/uQtLiveChart.h"
#include "programs/online/uOnlineCfgPage.h"
#include "programs/online/uOnlineMenus.h"

#include <QAction>
#include <QKeyEvent>
#include <QTabWidget>

namespace axo::online {

TOnlineChartSetup::TOnlineChartSetup(TOnlineCfgPage& page, TQtLiveChart& chart, TOnlineMenus& menus)
    : page_(page), chart_(chart), menus_(menus)
{
}

void TOnlineChartSetup::Enter()
{
    page_.SizeCurveTable(chart_.Adapter().SeriesCount());
    // The current DispTime decides whether the time axis is shown as automatic.
    page_.FillAxes(chart_.Adapter(), settings_->DispTime.Value);
}

bool TOnlineChartSetup::GetCellData(int row, int col, TCurveCellData& data) const
{
    if (!settings_ || row < 1 || row > chart_.Adapter().SeriesCount())
        return false;
    const int i = row - 1;
    switch (col) {
    case colCfgNumber: data.Text = std::to_string(row); return true;
    case colCfgDescription: data.Text = settings_->GetCurveTitle(i); return true;
    case colCfgAxis: data.Index = settings_->GetCurveAxis(i); return true;
    case colCfgColor: data.Color = settings_->GetCurveColor(i); return true;
    // The width list is 0-based while widths start at 1. A stored width of 3 selects item 2, and 0
    // or 15 are first clamped to 1 or 10, giving item 0 or 9.
    case colCfgWidth: data.Index = ClampLineWidth(settings_->GetLineWidth(i)) - 1; return true;
    default: return false;
    }
}

void TOnlineChartSetup::DoneEdit(int row, int col, const TCurveCellData& data)
{
    // Rows outside the curves are ignored, and the number and name columns are never written back.
    if (row < 1 || row > chart_.Adapter().SeriesCount())
        return;
    const int i = row - 1;
    // The axes follow the curves only when the page is left.
    switch (col) {
    case colCfgAxis: settings_->SetCurveAxis(i, data.Index); break;
    case colCfgColor: settings_->SetCurveColor(i, data.Color); break;
    // Item index back to width: item 4 stores width 5.
    case colCfgWidth: settings_->SetLineWidth(i, ClampLineWidth(data.Index + 1)); break;
    default: break;
    }
}

void TOnlineChartSetup::GetColor(TColor& color)
{
    AxoDlg().SelectColor(color);  // a cancel leaves the preset
}

void TOnlineChartSetup::KeyDown(QKeyEvent& key, bool& handled)
{
    const int k = key.key();
    // While an editor is open, the key goes to it. Otherwise only Return, Enter and Space are
    // taken, and every other key stays unhandled.
    if (page_.Editing() || (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Space))
        return;
    handled = true;
    page_.EditCurrentCell();
}

void TOnlineChartSetup::AutoClick(int tab)
{
    page_.AutoClick(tab);
}

void TOnlineChartSetup::Changing(bool& allowChange)
{
    // This applies the tab currently shown, not the one being requested. DispTime is passed by
    // reference so ApplyAxis can update it.
    allowChange = page_.ApplyAxis(page_.Tabs()->currentIndex(), chart_.Adapter(), settings_->DispTime.Value);
}

bool TOnlineChartSetup::Leave()
{
    // The cell edit is saved first, so the last edit is already in the settings when UpdateAxes
    // runs.
    page_.EndEdit(true);
    bool allowChange = true;
    Changing(allowChange);
    if (!allowChange)
        return false;
    // A refusal keeps the page open, with whatever the tab already applied left in place.
    settings_->UpdateAxes();
    return true;
}

void TOnlineChartSetup::GridMenuOpens()
{
    // The checks are synced with the stored grid flags each time the menu opens.
    menus_.meGraphGridLeft->setChecked(settings_->LeftAxis.Grid.Value);
    menus_.meGraphGridRight->setChecked(settings_->RightAxis.Grid.Value);
}

// A checkable item has already switched its check when it reports the click.
void TOnlineChartSetup::GridLeftClick()
{
    settings_->LeftAxis.Grid.Value = menus_.meGraphGridLeft->isChecked();
    chart_.Adapter().SetAxisGridVisible(TChartAxisKind::Left, settings_->LeftAxis.Grid.Value);
}

void TOnlineChartSetup::GridRightClick()
{
    settings_->RightAxis.Grid.Value = menus_.meGraphGridRight->isChecked();
    chart_.Adapter().SetAxisGridVisible(TChartAxisKind::Right, settings_->RightAxis.Grid.Value);
}

void TOnlineChartSetup::GraphMenuOpens()
{
    menus_.meGraphLegend->setChecked(chart_.LegendVisible());
    menus_.meGraphStarttime->setChecked(chart_.FootVisible());
}

void TOnlineChartSetup::LegendClick()
{
    // This toggles from the chart's own state rather than the menu check, then mirrors the result
    // back into the menu.
    chart_.SetLegendVisible(!chart_.LegendVisible());
    menus_.meGraphLegend->setChecked(chart_.LegendVisible());
}

void TOnlineChartSetup::StarttimeClick()
{
    // The check has already switched, so it is the new state.
    chart_.SetFootVisible(menus_.meGraphStarttime->isChecked());
}

void TOnlineChartSetup::LegendClicked()
{
    // Only the axes are rebuilt from the settings here.
    settings_->UpdateAxes();
}

}  // namespace axo::online
