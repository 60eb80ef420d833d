// The live chart of the internal set-up program: polls the AXO42 once per tick on a job thread
// and draws one curve per fitted channel over the last 1800 ticks; the legend beside it has a check
// box per curve, ticked while the curve is drawn, that switches it.
#pragma once

#include "common/uWindowJob.h"

#include "platform/uMessages.h"
#include "platform/uThread.h"

#include <QDialog>

#include <memory>
#include <string>

class QTimer;

namespace axo {
class TQtChartAdapter;
class TQtLiveChart;
}

namespace axo::intern {

// Close states kept on the timer's tag.
enum TOnlineClose : int { csOpen = 0, csCloseAsked = 1, csReadyToClose = 2 };

inline constexpr int kSlideTicks = 1800;

class TfrmOnline : public QDialog {
public:
    explicit TfrmOnline(QWidget* parent = nullptr);
    ~TfrmOnline() override;

    // Shows the window modally on the port; returns when it closes.
    void ShowOnline(const std::string& port);
    // ShowOnline without entering the modal loop (the window is shown maximised, tests).
    void OpenOnline(const std::string& port);

    TQtChartAdapter& Chart() const;
    TQtLiveChart& ChartView() const { return *Chart1; }
    QTimer* Timer1() const { return timer_; }
    int TickCount() const { return tickCount_; }
    void SetTickCount(int ticks) { tickCount_ = ticks; }  // tests
    bool SeriesBuilt() const { return seriesBuilt_; }
    bool PollRunning() const { return job_.Active(); }
    int CloseState() const;

    void Timer1Timer();
    void WMCommThread(const TMessage& m);
    TWindowHandle Handle() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Prepare(const std::string& port);
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void SetCloseState(int state);
    // The timer's tag shows the close state of the window job.
    void ShowCloseState();
    void JobDone();
    TJobFailureReport JobFailed();
    void BuildSeries();
    void UpdateSeries(bool withValues);

    std::unique_ptr<TMessageWindow> messages_;
    int tickCount_ = 0;
    std::string port_;
    bool seriesBuilt_ = false;
    bool slid_ = false;  // the automatic minimum is off: the window slides
    TQtLiveChart* Chart1 = nullptr;
    QTimer* timer_ = nullptr;
    // A poll is remembered until its done or failed message, even when its thread is gone; a close
    // during it waits one tick, and the window closes on the next.
    TWindowJob job_;
};

}  // namespace axo::intern
