// The online viewer tests' rig: a simulated logger of either family on a pseudo-terminal, listed in
// the device map, and a fixture that opens the viewer window against it with the dialogs scripted.
#pragma once

#include "common/uAxoDlgFake.h"
#include "common/uLanguage1V2.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "datafiles/uQtLiveChart.h"
#include "link/uAxoPortList.h"
#include "link/uErrorTextRows.h"
#include "link/uExceptions1V0.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo880/uAXO880.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "platform/uClock.h"
#include "platform/uDeviceMap.h"
#include "platform/uThread.h"
#include "programs/online/uOnlineMain.h"
#include "programs/online/uOnlineTexts.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRegistration.h"
#include "tests/support/support_files.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace axo::online::test {

using sim::TSimFamily;

// The simulated AXO40 reports every channel fitted; its firmware has no channel 13 of its own.
constexpr int kAxo40Channels = 14;

// One simulated logger on a pseudo-terminal, listed in the device map.
class TRig {
public:
    TRig(TOnlineFamily family, uint32_t serial, const std::string& name)
        : family_(family == TOnlineFamily::Axo880 ? TSimFamily::Axo880 : TSimFamily::Axo40),
          device_(sim::MakeSimLogger(family_, serial, name))
    {
        peer_.SetDevice(device_);
        registration_ = std::make_unique<sim::TSimRegistration>(
            std::string(kUsbPortValuePrefix) + "AXOONLINE" + std::to_string(serial), peer_.SlavePath());
    }
    // The same, listed under a link in folder instead of the pseudo-terminal's own name: a port
    // name that Unplug can take away for good, as the kernel does when a USB adapter is pulled.
    TRig(TOnlineFamily family, uint32_t serial, const std::string& name, const std::string& folder)
        : family_(family == TOnlineFamily::Axo880 ? TSimFamily::Axo880 : TSimFamily::Axo40),
          device_(sim::MakeSimLogger(family_, serial, name)), link_(folder + "/AXOONLINE" + std::to_string(serial))
    {
        peer_.SetDevice(device_);
        if (::symlink(peer_.SlavePath().c_str(), link_.c_str()) != 0)
            ADD_FAILURE() << "symlink " << link_ << ": " << std::strerror(errno);
        registration_ = std::make_unique<sim::TSimRegistration>(
            std::string(kUsbPortValuePrefix) + "AXOONLINE" + std::to_string(serial), link_);
    }
    ~TRig()
    {
        if (!link_.empty())
            ::unlink(link_.c_str());
    }
    // Takes the listed port name away for good: later opens fail as on a pulled USB adapter and
    // cannot reach a pseudo-terminal another process gets under the number freed with the rig.
    void Unplug()
    {
        if (!link_.empty() && ::unlink(link_.c_str()) != 0)
            ADD_FAILURE() << "unlink " << link_ << ": " << std::strerror(errno);
        link_.clear();
    }
    sim::TSimPeer& Peer() { return peer_; }
    // Changes the registers of either family.
    void Update(const std::function<void(sim::TSimCommonState&)>& change)
    {
        if (auto m = std::dynamic_pointer_cast<sim::TSimAXO880>(device_))
            m->Update([&](sim::TSimAxo880State& s) { change(s); });
        else if (auto m4 = std::dynamic_pointer_cast<sim::TSimAXO4x>(device_))
            m4->Update([&](sim::TSimAxo4xState& s) { change(s); });
    }
    // Channel 0 ramps from base by step with each measurement; every other channel stays.
    void Ramp(int16_t base, int16_t step, int64_t measureMs)
    {
        Update([&](sim::TSimCommonState& s) {
            s.Live = {};
            s.Live[0] = {sim::TSimWave::Ramp, base, step, 0};
            s.MeasureMs = measureMs;
            s.RawValue[0] = base;
        });
    }
    int Measures()
    {
        int n = 0;
        Update([&](sim::TSimCommonState& s) { n = s.Measures; });
        return n;
    }

private:
    TSimFamily family_;
    sim::TSimPeer peer_;
    std::shared_ptr<sim::ISimDevice> device_;
    std::unique_ptr<sim::TSimRegistration> registration_;
    std::string link_;  // the listed link, empty when the pseudo-terminal is listed itself
};

class ViewerTest : public axo::test::TWindowTest {
protected:
    void SetUp() override
    {
        SetTtyFolders(ttyDir_.Path(), ttyDir_.Path());
        RestoreStartSettings();
        RegOnline().ScreenFull = false;
        SetCmdLineArgs({});
        ResetPortSearch();
        axo880::AXOList().Clear();
        axo40::AXOList().Clear();
        TSetupCommThread_AXO880::SetLastPollTime(std::nullopt);
    }
    void TearDown() override
    {
        EndWindowTest();
        SetTtyFolders({}, {});
        ResetPortSearch();
        RestoreStartSettings();
        ResetLanguageModule();
    }

    // A new window, shown; one made before ends with its jobs first.
    TForm1& MakeWindow(TOnlineFamily family)
    {
        if (window_)
            CloseWindow();
        window_ = std::make_unique<TForm1>(OnlineConfig(family));
        window_->show();
        return *window_;
    }
    TForm1& W() { return *window_; }
    QWidget* TestWindow() const override { return window_.get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs_; }
    // The window has handled the end of every job it started.
    bool JobsEnded() const override { return window_->JobsEnded() == window_->JobsStarted(); }
    void ReleaseWindow() override { window_.reset(); }
    bool JobsHandled() { return JobsEnded(); }
    // A poll whose end the window has handled left the busy flag set: no tick would poll again.
    axo::test::TWrongEvent BusyFlagLeftSet()
    {
        return axo::test::WrongWhen([this] { return JobsHandled() && W().PollBusy() != 0; },
                                    "a poll's end left the busy flag set");
    }
    // Waits while the window polls: polling must go on, and no poll may start before the window
    // has handled the end of the one before.
    bool WaitForPolls(const std::function<bool()>& condition)
    {
        return WaitUntil(condition, {axo::test::WrongWhen([&] { return !W().TimerEnabled(); }, "polling stopped"),
                                     axo::test::WrongWhen([&] { return W().JobsStarted() - W().JobsEnded() > 1; },
                                                          "a poll started while another one ran"),
                                     BusyFlagLeftSet()});
    }
    // After a stop or back: waits until the window has handled the end of the poll that was running
    // (if one was); fails at once when that end leaves the busy flag set.
    bool WaitForTheStoppedPoll()
    {
        return WaitDuringJob([&] { return !W().JobRunning() && W().PollBusy() == 0; }, "the busy flag was cleared");
    }
    // Waits on a condition without serving the event loop, so the window's queued events stay
    // queued; false only against a hang.
    static bool WaitOffTheEventLoop(const std::function<bool()>& condition)
    {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > bound)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    QTreeWidget* List() { return Find<QTreeWidget>("ListView1"); }
    int Points(int series) { return W().Chart().Adapter().PointCount(series); }
    // Port search done, scan of the one logger done, its channels listed.
    void ScanOne(int channels)
    {
        // The window takes the search's results into the box as the search ends.
        ASSERT_TRUE(WaitUntil([&] { return !PortSearchRunning(); }));
        ASSERT_EQ(Find<QComboBox>("cbxPort")->count(), 1);
        ASSERT_NO_FATAL_FAILURE(Scan(channels));
    }
    // "&Suchen" on the chosen port: the scan's end lists the logger's channels.
    void Scan(int channels)
    {
        Click("btnScanStop");
        ASSERT_TRUE(WaitForScan());
        ASSERT_EQ(List()->topLevelItemCount(), channels);
    }
    // Waits for the running scan to list its channels; fails at once when its end lists none.
    bool WaitForScan()
    {
        return WaitDuringJob([&] { return !W().JobRunning() && List()->topLevelItemCount() > 0; },
                             "the channels were listed");
    }
    static int ChannelsOf(TOnlineFamily family) { return family == TOnlineFamily::Axo40 ? kAxo40Channels : 15; }
    // A window of the family that polls the rig's first channel and has drawn its first point.
    void PollFirstChannel(TOnlineFamily family)
    {
        MakeWindow(family);
        ASSERT_NO_FATAL_FAILURE(ScanOne(ChannelsOf(family)));
        ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
        ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    }
    // Ends the window's jobs, then closes the window, so that the next case starts afresh.
    void CloseWindow()
    {
        TWindowTest::CloseWindow();
        ResetPortSearch();
    }
    // Ticks the first channel and shows the chart: polling starts.
    void TickFirstAndShow()
    {
        List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        Click("btnShow");
        ASSERT_EQ(W().PageIndex(), pgOnline);
        ASSERT_TRUE(W().TimerEnabled());
    }
    std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const auto& c : dialogs_->Calls())
            out.push_back(c.Message.Text);
        return out;
    }
    // The texts of the message boxes shown (file, colour and font dialogs left out).
    std::vector<std::string> Boxes()
    {
        std::vector<std::string> out;
        for (const auto& c : dialogs_->Calls())
            if (c.Kind == TDialogCall::TKind::Message)
                out.push_back(c.Message.Text);
        return out;
    }
    QAction* Action(const char* name) { return W().findChild<QAction*>(name); }
    // The caption of the checked item of the rate menu, empty when none is checked.
    std::string CheckedRate()
    {
        for (QAction* a : Find<QMenu>("meGraphRate")->actions())
            if (a->isChecked())
                return a->text().toStdString();
        return {};
    }
    // "&Stopp", then the end of the running poll handled.
    void Stop()
    {
        Click("btnStartStop");
        ASSERT_TRUE(WaitForTheStoppedPoll());
    }
    // Channels 0 and 2 of the AXO40 on the chart, polling until each has `points` points.
    void ShowTwoChannels(TRig& rig, int points)
    {
        rig.Ramp(1000, 10, 1'000'000'000);
        MakeWindow(TOnlineFamily::Axo40);
        ASSERT_NO_FATAL_FAILURE(ScanOne(kAxo40Channels));
        List()->topLevelItem(0)->setCheckState(0, Qt::Checked);
        List()->topLevelItem(2)->setCheckState(0, Qt::Checked);
        Click("btnShow");
        ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= points; }));
    }
    // The same, then stopped.
    void PollTwoChannels(TRig& rig, int points)
    {
        ASSERT_NO_FATAL_FAILURE(ShowTwoChannels(rig, points));
        Stop();
    }

    TScopedClock clock_{0.2};
    TScopedDialogFake dialogs_;
    axo::test::TScratchDir ttyDir_;
    std::unique_ptr<TForm1> window_;
};

}  // namespace axo::online::test
