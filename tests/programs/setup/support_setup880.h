// The fixture the AXO880 set-up window tests share: a simulated AXO880 on a pseudo-terminal (behind
// a device that can keep erases busy), remembered as the command line's port, no real serial port
// probed, the settings and demo flag as at program start; the window's jobs end before it goes.
#pragma once

#include "common/uAxoDlgFake.h"
#include "platform/uClock.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880DisplayPage.h"
#include "programs/setup/uAxo880LimitsPage.h"
#include "programs/setup/uAxo880RecordPage.h"
#include "programs/setup/uAxo880SettingsPages.h"
#include "programs/setup/uFormatPage.h"
#include "programs/setup/uForecast.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimPeer.h"
#include "sim/uSimSetupLogger.h"
#include "tests/support/support_files.h"
#include "tests/support/support_interrupted_write.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;

namespace axo::setup::test {

inline constexpr uint32_t kSerial = 12345;  // the simulated logger's

struct TSetup880Options {
    bool InternalMode = false;   // the test build's access code is set before the window comes
    bool WindowAtSetUp = false;  // the window is made, and its start-up handled, in SetUp
};

class TSetup880Fixture : public axo::test::TInterruptedWriteTest {
protected:
    explicit TSetup880Fixture(TSetup880Options options = {}) : options_(options) {}
    void SetUp() override;
    void TearDown() override;

    // The program's command line; the remembered port is the simulated logger's unless given.
    void SetCommandLine(std::vector<std::string> args, bool withPort = true);
    // A new window, shown; one made before ends with its jobs first.
    TfrmMain& MakeWindow();
    TfrmMain& Window() { return *window_; }
    TfrmForecast& Forecast() { return *forecast_; }

    QWidget* TestWindow() const override { return window_.get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs_; }
    bool JobsEnded() const override { return !window_->JobRunning(); }
    // The window and its forecast go.
    void ReleaseWindow() override;

    void RunJob(TSetupJob880 job, const std::string& statusText = "läuft..");
    // Clicks the button of a job and waits for its end, which must be a success without a message.
    void RunJob(const char* button);
    // A click that starts a job; no message comes.
    void Click(QAbstractButton* button);
    using TWindowTest::Click;

    QAbstractButton* Button(const char* name);
    QString Label(const char* name);
    std::string Status();
    // The texts of the message boxes shown so far.
    std::vector<std::string> Messages();
    TBasePage& Base();
    TLimitsPage& Limits();
    TInternPage& Intern();

    TScopedClock clock_{0.05};
    TScopedDialogFake dialogs_;
    std::shared_ptr<sim::TSimAXO880> logger_ = std::make_shared<sim::TSimAXO880>();
    std::shared_ptr<sim::TSimSetupLogger> device_ = std::make_shared<sim::TSimSetupLogger>(logger_);
    sim::TSimPeer peer_{device_};

private:
    TSetup880Options options_;
    axo::test::TScratchDir ttyDir_;
    std::unique_ptr<TfrmForecast> forecast_;
    std::unique_ptr<TfrmMain> window_;
};

}  // namespace axo::setup::test
