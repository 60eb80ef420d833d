// The online viewer: one window on a notebook of five pages. The user picks the port of a logger
// found by the port search, the scan reads the logger and lists its channels, the user ticks
// channels, and the window polls the logger's live values once per refresh interval on a job
// thread and draws them as curves and as numbers in the monitor grid. Driven by its buttons, its
// poll timer and the events of the job thread (WM_USER) and the port search (WM_USER+2).
// The menus, the Cfg page's side of the chart set-up, saving with templates and the monitor page
// are objects of their own; the form keeps their handlers by name and hands each on in a line.
#pragma once

#include "datafiles/uChannelSettings.h"
#include "datafiles/uQtLiveChart.h"
#include "link/uStartupRead.h"
#include "platform/uDeviceNotify.h"
#include "link/uAppException.h"
#include "common/uWindowJob.h"
#include "link/uExceptions1V0.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/online/uOnlineCfgPage.h"
#include "programs/online/uOnlineChartSetup.h"
#include "programs/online/uOnlineConfig.h"
#include "programs/online/uOnlineMenus.h"
#include "programs/online/uOnlineMonitorGrid.h"
#include "programs/online/uOnlinePages.h"
#include "programs/online/uOnlinePollTimer.h"
#include "programs/online/uOnlineSaving.h"

#include <QMainWindow>

#include <exception>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QKeyEvent;
class QPainter;
class QPushButton;
class QRect;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace axo::online {

using TMakeDeviceNotify = std::function<std::unique_ptr<TDeviceNotify>(TWindowHandle window)>;

class TForm1 : public QMainWindow {
public:
    // deviceNotify: empty for no device-change notifications.
    TForm1(const TOnlineConfig& config, TMakeDeviceNotify deviceNotify = {}, QWidget* parent = nullptr);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    TWindowHandle Handle() const { return messages_ ? messages_->Handle() : TWindowHandle::None; }
    const TOnlineConfig& Config() const { return config_; }
    int PageIndex() const;
    TQtLiveChart& Chart() const { return *Chart1; }
    TSettings& ChartSettings() const { return *settings_; }
    const TChannelList& AllChannels() const { return allChannels_; }
    const TChannelList& SelectedChannels() const { return selected_; }
    const std::string& BaseCaption() const { return baseCaption_; }
    // The poll timer as the window sees it: on or off, interval in nominal milliseconds.
    bool TimerEnabled() const { return pollTimer_->Enabled(); }
    int TimerInterval() const { return pollTimer_->Interval(); }
    // The busy flag of the poll cycle: 1 while a poll job runs.
    int PollBusy() const { return timerTag_; }
    bool JobRunning() const { return job_.Handle().State() != TJobState::Finished; }
    // The curves of a poll that failed: saved from the Search page until "&Weiter >" or a scan.
    bool CurvesKept() const { return curvesKept_; }
    int JobsStarted() const { return jobsStarted_; }
    // The jobs whose end (done, failed or cancelled) the window has handled.
    int JobsEnded() const { return jobsEnded_; }

    // Operations the handlers and the configuration, save and monitor pages use.
    void SetPage(int page, int state);
    void SetSelectAll(int mode);
    void AddChannelItem(int number, const std::string& label, const std::string& name, const std::string& unit);
    void SetTexts();
    void SetCaption(const std::string& serial);
    void SetMinSize();
    void SetStatus(const std::string& text);
    void RestoreWindow();
    void StoreWindow();
    // OnTimer of Timer1 (a test may tick it at once).
    void Timer();

    // ---- Cfg page: curve table, axis tabs ----
    TOnlineCfgPage& CfgPage() const { return *cfgPage_; }
    // row counts from 1 (row 0 is the table's header).
    bool Cfg_OnGetCellData(int row, int col, TCurveCellData& data) { return chartSetup_->GetCellData(row, col, data); }
    void Cfg_OnDoneEdit(int row, int col, const TCurveCellData& data) { chartSetup_->DoneEdit(row, col, data); }
    void Cfg_OnGetColorEvent(QObject*, TColor& color) { chartSetup_->GetColor(color); }
    void Cfg_OnKeyDown(QKeyEvent& key, bool& handled) { chartSetup_->KeyDown(key, handled); }
    void PageControl1Changing(bool& allowChange) { chartSetup_->Changing(allowChange); }
    // ---- Saving and templates ----
    bool SaveRunning() const { return saving_->Running(); }
    int SaveProgress() const { return saving_->Progress(); }
    // The saves whose end (done, failed or cancelled) the window has handled.
    int SavesEnded() const { return saving_->Ended(); }
    const std::string& DataFileName() const { return saving_->DataFileName(); }
    const std::string& TemplateFileName() const { return saving_->TemplateFileName(); }
    // ---- Monitor page ----
    // 0 nothing to do, 1 repaint the grid, 2 refit the columns to the first row and repaint.
    int MonitorRefresh() const { return monitor_->Refresh(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWindow();
    QWidget* AddPage(const char* name);
    void BuildSearchPage(QWidget* page);
    void BuildOnlinePage(QWidget* page);
    void BuildSavePage(QWidget* page);
    void BuildCfgPage(QWidget* page);
    void BuildMonitorPage(QWidget* page);
    void BuildTimers();
    void BuildMenus();
    void ConnectButtons();
    void FormCreate();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();

    void btnScanStopClick();
    void btnSelectClick();
    void btnShowClick();
    void btnExitClick() { close(); }
    void btnBackClick();
    void btnStartStopClick();
    void btnClearClick();
    void btnPropertiesClick() { SetPage(pgCfg, 0); }
    void ListViewChange();
    void PortChange() {}
    void sbnInterfaceRefreshClick();
    void meRateClick(QAction* item);
    void meGraphRateClick() { menus_->CheckRate(settings_->ValidRate()); }
    void meDTClick(QAction* item) { menus_->TimeWindowClick(item, *settings_, Chart1->Adapter()); }
    void meGraphDisptimeClick() { menus_->TimeWindowOpens(*settings_, Chart1->Adapter()); }
    void meViewClick() { menus_->CheckView(page_); }
    void meViewGraphClick() { SetPage(pgOnline, 2); }
    void meViewMonitorClick() { SetPage(pgMonitor, 0); }

    // ---- Cfg page and the Graph menu's toggles ----
    void EnterCfgPage() { chartSetup_->Enter(); }
    void chkCfgAxisBottomAutoClick() { chartSetup_->AutoClick(tabAxisBottom); }
    void chkCfgAxisLeftAutoClick() { chartSetup_->AutoClick(tabAxisLeft); }
    void chkCfgAxisRightAutoClick() { chartSetup_->AutoClick(tabAxisRight); }
    void btnCfgOKClick();
    void meGraphGridClick() { chartSetup_->GridMenuOpens(); }
    // A checkable item has already switched its check when it reports the click.
    void meGraphGridLeftClick() { chartSetup_->GridLeftClick(); }
    void meGraphGridRightClick() { chartSetup_->GridRightClick(); }
    void meGraphClick() { chartSetup_->GraphMenuOpens(); }
    void meGraphLegendClick() { chartSetup_->LegendClick(); }
    void meGraphStarttimeClick() { chartSetup_->StarttimeClick(); }
    void Chart1ClickLegend() { chartSetup_->LegendClicked(); }

    void Dispatch(const TMessage& m);
    void WMCommThread(const TMessage& m);
    void WMPortList();
    void StartupScanRefused();
    void WMDeviceChange(const TMessage& m);
    // The window's part of its jobs' sequence.
    void JobDone(int code);
    void ScanDone();
    void PollDone();
    TJobFailureReport JobFailed(const TJobFailure& failure);

    // ---- Saving and templates ----
    // A late result must not reach the chart while the save thread copies it.
    void meFileSaveAsClick()
    {
        if (pollJob_)
            return;
        saveFromSearch_ = page_ == pgSearch;
        saving_->SaveAs(Handle(), *settings_, *logger_);
    }
    void WMSaveThread(const TMessage& m) { saving_->Message(m); }
    void btnCancelClick() { saving_->Cancel(); }
    void meFileTemplateUseClick() { saving_->UseTemplate(page_, *settings_, selected_, allChannels_, *ListView1); }
    void meFileTemplateSaveAsClick() { saving_->SaveTemplateAs(*settings_); }
    // ---- Monitor page ----
    void EnterMonitorPage() { monitor_->Enter(selected_, Chart1->Adapter()); }
    void StringGrid1DrawCell(QPainter& canvas, const QRect& rect, int column, int row)
    {
        monitor_->DrawCell(canvas, rect, column, row);
    }
    void ApplicationEvents1Idle() { monitor_->Idle(); }
    void meMonitorFontClick() { monitor_->ChooseFont(); }
    // Sets the monitor refresh state; a state that asks for work runs the idle handler soon.
    void SetMonitorRefresh(int state) { monitor_->SetRefresh(state); }

    void StartJob(TOnlineJob job);
    // A poll still running at a stop or back ends by itself; past the family's bound it is told to end.
    void WatchStoppedPoll();
    void StoppedPollOverdue();
    // The controls that wait while a poll's end is still to come: scan, show and "save as".
    void ShowPollLock();
    void EnableTimer(bool on) { pollTimer_->Enable(on); }
    void SetTimerInterval(int ms) { pollTimer_->SetInterval(ms); }
    void StopRunningJob();
    void AppException(std::exception_ptr e) { appException_.Handle(e); }
    template <class F>
    void Guarded(F&& f)
    {
        appException_.Guard(std::forward<F>(f));
    }
    // Connects a signal to a handler of the window, run under the exception guard.
    template <class S, class Signal>
    void On(S* source, Signal signal, void (TForm1::*handler)())
    {
        connect(source, signal, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    }
    TAppException appException_{[](int code) { return ErrorText(code); }, {err::kCancelled}};
    std::string SerialText() const;

    const TOnlineConfig& config_;
    std::unique_ptr<IOnlineLogger> logger_;
    TMakeDeviceNotify makeDeviceNotify_;
    std::unique_ptr<TMessageWindow> messages_;
    std::unique_ptr<TDeviceNotify> deviceNotify_;

    bool dropDown_ = false;
    std::string baseCaption_;
    TWindowJob job_;
    bool pollJob_ = false;            // job_ is a poll
    bool curvesKept_ = false;         // a failed poll's curves stay savable on the Search page
    bool saveFromSearch_ = false;     // the save running was started there: it returns there
    bool cancelledByWindow_ = false;  // the window asked job_ to end
    TChannelList allChannels_{true};
    TChannelList selected_{false};
    int startMode_ = 0;
    // A start-up scan that waits for the port search when no port is remembered.
    TStartupRead startupScan_;
    std::unique_ptr<TSettings> settings_;
    double pollTime_ = 0;
    int timerTag_ = 0;
    int jobsStarted_ = 0;
    int jobsEnded_ = 0;
    int page_ = 0;

    QStackedWidget* OvcNotebook1 = nullptr;
    QComboBox* cbxPort = nullptr;
    QToolButton* sbnInterfaceRefresh = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* btnScanStop = nullptr;
    QPushButton* btnSelect = nullptr;
    QPushButton* btnShow = nullptr;
    QPushButton* btnExit0 = nullptr;
    TQtLiveChart* Chart1 = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnStartStop = nullptr;
    QPushButton* btnExit = nullptr;
    TOnlineCfgPage* cfgPage_ = nullptr;  // the Cfg page's curve table and axis tabs
    int btnScanStopTag_ = 0;
    int btnSelectTag_ = 0;
    int btnStartStopTag_ = 0;
    int searchState_ = 0;  // the Search page's last state: 2 lets "Weiter" show the chart

    std::unique_ptr<TPollTimer> pollTimer_;  // Timer1
    // Single shot on the clock's time base: the bound of the poll that was running at a stop.
    QTimer* stoppedPollBound_ = nullptr;
    int boundPoll_ = 0;  // JobsStarted() of that poll

    std::unique_ptr<TOnlineMenus> menus_;
    std::unique_ptr<TOnlineChartSetup> chartSetup_;  // the Cfg page's and the Graph menu's side
    std::unique_ptr<TOnlineSaving> saving_;          // the save job, its page, the template in use
    std::unique_ptr<TOnlineMonitorPage> monitor_;    // StringGrid1 and its idle pass
};

}  // namespace axo::online
