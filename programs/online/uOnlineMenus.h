// The viewer's main menu: "Datei" (templates, save), "Ansicht" (graph or monitor), "Graph" (clear,
// properties, grid lines, legend, start time, refresh rate, time window) and "Monitor" (font). The
// menus show and check; the window answers their clicks.
#pragma once

#include "datafiles/uChannelSettings.h"

class QAction;
class QMainWindow;
class QMenu;

namespace axo::online {

class TOnlineMenus {
public:
    // Builds the menus under the window and puts them on its menu bar.
    explicit TOnlineMenus(QMainWindow& window);

    void SetTexts();
    // The menus a page offers; on the Search page only "Vorlage anwenden.." of the file items.
    void ShowPage(int page);
    // The items of the stopped Online page that polling turns off.
    void EnablePollingItems(bool on);
    // Opening "Aktualisierungsrate": the item of the given rate.
    void CheckRate(int rate);
    // A rate item: the rate it stands for.
    void RateClick(QAction* item, TSettings& settings);
    // Opening "Zeitfenster": the item of the time window; for another window "automatisch" or
    // "manuell" after the bottom axis, and the window becomes none.
    void TimeWindowOpens(TSettings& settings, const IChartAdapter& chart);
    // A timed item sets the window (the axis follows at the next poll); "automatisch" ends it.
    void TimeWindowClick(QAction* item, TSettings& settings, IChartAdapter& chart);
    // Opening "Ansicht": "Graph" on the Online page, "Monitor" on the Monitor page.
    void CheckView(int page);

    QMenu* meFile = nullptr;
    QAction* meFileTemplateUse = nullptr;
    QAction* meFileTemplateSaveAs = nullptr;
    QAction* meFileSaveAs = nullptr;
    QMenu* meView = nullptr;
    QAction* meViewGraph = nullptr;
    QAction* meViewMonitor = nullptr;
    QMenu* meGraph = nullptr;
    QAction* meGraphClear = nullptr;
    QAction* meGraphProperties = nullptr;
    QMenu* meGraphGrid = nullptr;
    QAction* meGraphGridLeft = nullptr;
    QAction* meGraphGridRight = nullptr;
    QAction* meGraphLegend = nullptr;
    QAction* meGraphStarttime = nullptr;
    QMenu* meGraphRate = nullptr;
    QMenu* meGraphDisptime = nullptr;
    QAction* meDTAutomatic = nullptr;
    QAction* meDTManual = nullptr;
    QMenu* meMonitor = nullptr;
    QAction* meMonitorFont = nullptr;
};

}  // namespace axo::online
