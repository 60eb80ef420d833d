// The fixture the internal set-up program's window tests share: a simulated AXO42 on a
// pseudo-terminal (behind a device that can refuse one command), remembered as the command line's
// port, no real serial port probed, the settings and demo flag as at program start; every wait fails
// at once on a dialog the test did not script, and the window's jobs end before it goes.
#pragma once

#include "common/uAxoDlgFake.h"
#include "platform/uClock.h"
#include "programs/setup/uForecast.h"
#include "programs/setup_intern/uInternFormatPage.h"
#include "programs/setup_intern/uInternLimitPage.h"
#include "programs/setup_intern/uInternRecordPage.h"
#include "programs/setup_intern/uInternSettingsPages.h"
#include "programs/setup_intern/uMain.h"
#include "programs/setup_intern/uOnline.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_interrupted_write.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace axo::intern::test {

inline constexpr uint32_t kSerial = 12345;  // the simulated logger's

// Passes every request to the logger, except that the command drop_ (when not -1) is refused.
class TDropDevice : public sim::ISimDevice {
public:
    explicit TDropDevice(std::shared_ptr<sim::ISimDevice> inner) : inner_(std::move(inner)) {}
    std::optional<std::vector<uint8_t>> Handle(const sim::TFrame& request) override;
    std::atomic<int> drop_{-1};

private:
    std::shared_ptr<sim::ISimDevice> inner_;
};

class TInternFixture : public axo::test::TInterruptedWriteTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // The program's command line; the simulated logger's port is the remembered one.
    void SetCommandLine(std::vector<std::string> args);
    // A new window, shown; one made before ends with its jobs first.
    TfrmMain& MakeWindow();
    // The window; when there is none, a new one whose start-up has been handled.
    TfrmMain& Window();
    QWidget* TestWindow() const override { return window_.get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs_; }
    bool JobsEnded() const override { return !window_->JobRunning(); }
    void ReleaseWindow() override { window_.reset(); }
    TRecordPage& Rec() { return *Window().RecordPage(); }
    TSettingsPage& Settings() { return *Window().SettingsPage(); }
    TInternPage& Intern() { return *Window().InternPage(); }

    TScopedClock clock_{0.05};
    TScopedDialogFake dialogs_;
    std::shared_ptr<sim::TSimAXO4x> logger_ = std::make_shared<sim::TSimAXO4x>(sim::TSimAXO4x::TFamily::Axo42);
    std::shared_ptr<TDropDevice> device_ = std::make_shared<TDropDevice>(logger_);
    sim::TSimPeer peer_{device_};
    QTemporaryDir ttyDir_;
    setup::TfrmForecast forecast_{setup::TForecastBuild::Reference};
    TfrmOnline online_;
    std::unique_ptr<TfrmMain> window_;
};

}  // namespace axo::intern::test
