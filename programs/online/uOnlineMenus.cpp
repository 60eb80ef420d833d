/*
 * Builds the viewer's four menus on the window's menu bar and keeps their checks and enabled
 * states in step with the page, the settings and the chart. Rate and time-window items are radio
 * items built from value tables and carry their value as data, which the check and click methods
 * read back. The constructor must run before any other method, since every member starts as
 * nullptr. The window calls ShowPage and EnablePollingItems as its state changes, the *Opens and
 * CheckX methods when a menu opens, and the *Click methods when an item is picked.
 */
#include "programs/online/uOnlineMenus.h"

#include "common/uQtText.h"
#include "common/uWidgetBuild.h"
#include "programs/online/uOnlinePages.h"
#include "programs/online/uOnlineTexts.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <span>
#include <string>

namespace axo::online {
namespace {

// One radio item: its caption, the value it keeps as its Tag, and whether it is shown when
// visibility is applied.
struct TMenuValue {
    const char* Caption;
    int Value;
    bool Visible;
};
// Refresh rates in milliseconds. The 50 and 100 ms items exist but are hidden, so CheckRate can
// still check one for a stored rate of that value although the user cannot pick it.
constexpr TMenuValue kRates[] = {
    {"0.05 s", 50, false}, {"0.1 s", 100, false}, {"1 s", 1000, true},   {"2 s", 2000, true},   {"5 s", 5000, true},
    {"10 s", 10000, true}, {"20 s", 20000, true}, {"30 s", 30000, true}, {"60 s", 60000, true},
};
// Time windows in seconds. They are added without visibility, so their Visible field has no
// effect.
constexpr TMenuValue kTimeWindows[] = {
    {"10 s", 10, true},  {"30 s", 30, true},   {"1 min", 60, true},   {"30 min", 1800, true},
    {"1 h", 3600, true}, {"6 h", 21600, true}, {"24 h", 86400, true},
};

// Radio items named after their value, which they keep as their Tag.
void AddValueItems(QMenu* menu, QActionGroup* group, const char* prefix, bool withVisibility,
                   std::span<const TMenuValue> values)
{
    for (const auto& v : values) {
        // For example, prefix "meRate" and value 1000 give the name "meRate1000".
        const std::string name = prefix + std::to_string(v.Value);
        QAction* a = MakeAction(menu, name.c_str(), true);
        a->setText(v.Caption);
        // CheckRate, RateClick, TimeWindowOpens and TimeWindowClick read this value back with
        // toInt.
        a->setData(v.Value);  // the item's Tag
        if (withVisibility)
            a->setVisible(v.Visible);
        // The group is exclusive by default, so checking one item unchecks the others in the
        // group.
        group->addAction(a);
    }
}

}  // namespace

TOnlineMenus::TOnlineMenus(QMainWindow& window)
{
    meFile = MakeNamed<QMenu>(&window, "meFile");
    meFileTemplateUse = MakeAction(meFile, "meFileTemplateUse");
    meFileTemplateSaveAs = MakeAction(meFile, "meFileTemplateSaveAs");
    meFileSaveAs = MakeAction(meFile, "meFileSaveAs");
    meView = MakeNamed<QMenu>(&window, "meView");
    auto* viewGroup = new QActionGroup(meView);
    meViewGraph = MakeAction(meView, "meViewGraph", true);
    meViewMonitor = MakeAction(meView, "meViewMonitor", true);
    viewGroup->addAction(meViewGraph);
    viewGroup->addAction(meViewMonitor);
    meGraph = MakeNamed<QMenu>(&window, "meGraph");
    meGraphClear = MakeAction(meGraph, "meGraphClear");
    meGraphProperties = MakeAction(meGraph, "meGraphProperties");
    meGraphGrid = MakeNamed<QMenu>(meGraph, "meGraphGrid");
    meGraph->addMenu(meGraphGrid);
    meGraphGridLeft = MakeAction(meGraphGrid, "meGraphGridLeft", true);
    meGraphGridRight = MakeAction(meGraphGrid, "meGraphGridRight", true);
    meGraphLegend = MakeAction(meGraph, "meGraphLegend", true);
    meGraphStarttime = MakeAction(meGraph, "meGraphStarttime", true);
    meGraphRate = MakeNamed<QMenu>(meGraph, "meGraphRate");
    meGraph->addMenu(meGraphRate);
    AddValueItems(meGraphRate, new QActionGroup(meGraphRate), "meRate", true, kRates);
    meGraphDisptime = MakeNamed<QMenu>(meGraph, "meGraphDisptime");
    meGraph->addMenu(meGraphDisptime);
    // Automatic, manual and the timed windows share one group, so checking any one of them clears
    // the check of the previous one.
    auto* dtGroup = new QActionGroup(meGraphDisptime);
    meDTAutomatic = MakeAction(meGraphDisptime, "meDTAutomatic", true);
    meDTManual = MakeAction(meGraphDisptime, "meDTManual", true);
    dtGroup->addAction(meDTAutomatic);
    dtGroup->addAction(meDTManual);
    AddValueItems(meGraphDisptime, dtGroup, "meDT", false, kTimeWindows);
    meMonitor = MakeNamed<QMenu>(&window, "meMonitor");
    meMonitorFont = MakeAction(meMonitor, "meMonitorFont");
    // The menus appear on the bar in this order: File, View, Graph, Monitor.
    for (QMenu* m : {meFile, meView, meGraph, meMonitor})
        window.menuBar()->addMenu(m);
}

void TOnlineMenus::SetTexts()
{
    using namespace text;
    meFile->setTitle(L(File));
    meFileTemplateUse->setText(L(UseTemplate));
    meFileTemplateSaveAs->setText(L(SaveAsTemplate));
    meFileSaveAs->setText(L(SaveAs));
    meView->setTitle(L(View));
    meViewGraph->setText(L(Graph));
    meViewMonitor->setText(L(Monitor));
    meGraph->setTitle(L(Graph));
    meGraphClear->setText(L(Clear));
    meGraphProperties->setText(L(Properties));
    meGraphGrid->setTitle(L(GridLine));
    meGraphGridLeft->setText(L(Left));
    meGraphGridRight->setText(L(Right));
    meGraphLegend->setText(L(Legend));
    meGraphStarttime->setText(L(StartTime));
    meGraphRate->setTitle(L(RefreshRate));
    meGraphDisptime->setTitle(L(TimeWindow));
    meDTAutomatic->setText(L(Automatic));
    meDTManual->setText(L(Manual));
    meMonitor->setTitle(L(Monitor));
    meMonitorFont->setText(L(SelectFont));
}

void TOnlineMenus::ShowPage(int page)
{
    const bool onSearch = page == pgSearch;
    const bool onOnline = page == pgOnline;
    // File is enabled on Search and Online, Graph only on Online, View on Online and Monitor,
    // Monitor only on Monitor. For pgMonitor, View and Monitor are enabled and the other two are
    // disabled.
    meFile->menuAction()->setEnabled(onSearch || onOnline);
    meGraph->menuAction()->setEnabled(onOnline);
    meView->menuAction()->setEnabled(onOnline || page == pgMonitor);
    meMonitor->menuAction()->setEnabled(page == pgMonitor);
    // On other pages the three file items keep the state EnablePollingItems last gave them.
    if (onSearch) {
        meFileTemplateUse->setEnabled(true);
        meFileTemplateSaveAs->setEnabled(false);
        meFileSaveAs->setEnabled(false);
    }
}

void TOnlineMenus::EnablePollingItems(bool on)
{
    for (QAction* a : {meGraphClear, meFileSaveAs, meFileTemplateUse, meFileTemplateSaveAs})
        a->setEnabled(on);
}

void TOnlineMenus::CheckRate(int rate)
{
    // Hidden items are searched too. If no item carries the rate, no check changes.
    for (QAction* a : meGraphRate->actions())
        if (a->data().toInt() == rate)
            a->setChecked(true);
}

void TOnlineMenus::RateClick(QAction* item, TSettings& settings)
{
    item->setChecked(true);
    settings.OnlineRate.Value = item->data().toInt();
}

void TOnlineMenus::TimeWindowOpens(TSettings& settings, const IChartAdapter& chart)
{
    const int dt = settings.DispTime.Value;
    for (QAction* a : meGraphDisptime->actions())
        if (a != meDTAutomatic && a != meDTManual && a->data().toInt() == dt) {
            a->setChecked(true);
            return;
        }
    // A window that matches no item, such as 45 s, checks "automatisch" or "manuell" after the
    // bottom axis, and the stored window is reset to 0.
    if (chart.AxisAutomatic(TChartAxisKind::Bottom))
        meDTAutomatic->setChecked(true);
    else
        meDTManual->setChecked(true);
    settings.DispTime.Value = 0;
}

void TOnlineMenus::TimeWindowClick(QAction* item, TSettings& settings, IChartAdapter& chart)
{
    if (item == meDTAutomatic) {
        item->setChecked(true);
        settings.DispTime.Value = 0;
        chart.SetAxisAutomatic(TChartAxisKind::Bottom, true);
        return;
    }
    // meDTManual carries no data, so it also sets DispTime to 0 but leaves the axis as it is.
    item->setChecked(true);
    settings.DispTime.Value = item->data().toInt();
}

void TOnlineMenus::CheckView(int page)
{
    // On any page other than Online and Monitor, both comparisons are false and both items end up
    // unchecked.
    meViewGraph->setChecked(page == pgOnline);
    meViewMonitor->setChecked(page == pgMonitor);
    if (page != pgOnline && page != pgMonitor) {
        meViewGraph->setChecked(false);
        meViewMonitor->setChecked(false);
    }
}

}  // namespace axo::online
