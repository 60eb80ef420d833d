/*
 * Sets up and drives the AXO880 set-up window tests. SetUp returns the program to its start state,
 * points the command line at the simulated logger's pseudo-terminal and can open the window there.
 * Job helpers start a job by call or button click, wait until the window is idle, then check the
 * status bar and the dialog fake. Widget lookups find children of the window by object name.
 */
#include "tests/programs/setup/support_setup880.h"

#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "platform/uDeviceMap.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_program_start.h"
#include "tests/support/support_setup_tables.h"
#include "tests/support/support_wait.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

#include <optional>

namespace axo::setup::test {

void TSetup880Fixture::SetUp()
{
    ASSERT_TRUE(peer_.IsOpen());
    // No real serial port is probed.
    SetTtyFolders(ttyDir_.Path(), ttyDir_.Path());
    RestoreStartSettings();
    if (options_.InternalMode)
        axo::test::EnterInternalMode();
    SetDemoMode(false);
    // Clears the poll time kept from an earlier test.
    TSetupCommThread_AXO880::SetLastPollTime(std::nullopt);
    // An empty argument list still gets the simulated port appended.
    SetCommandLine({});
    if (options_.WindowAtSetUp) {
        MakeWindow();
        ASSERT_TRUE(WaitStartUp());
    }
}

void TSetup880Fixture::TearDown()
{
    // The window test ends before program start is restored.
    EndWindowTest();
    axo::test::RestoreProgramStart();
    SetDemoMode(false);
}

void TSetup880Fixture::SetCommandLine(std::vector<std::string> args, bool withPort)
{
    // The "p:" argument names the peer's slave side as the port.
    if (withPort)
        args.push_back("p:" + peer_.SlavePath());
    SetCmdLineArgs(std::move(args));
    // Resets the port search so the next search uses the new command line.
    ResetPortSearch();
}

TfrmMain& TSetup880Fixture::MakeWindow()
{
    if (window_)
        CloseWindow();
    forecast_ = std::make_unique<TfrmForecast>(TForecastBuild::Axo880);
    TSetupServices s = DefaultSetupServices();
    // Cleared device notifications keep the window from reacting to device changes.
    s.DeviceNotify = {};
    window_ = std::make_unique<TfrmMain>(std::move(s), forecast_.get());
    window_->show();
    return *window_;
}

void TSetup880Fixture::ReleaseWindow()
{
    // The window goes before the forecast, since the window was given the forecast's pointer.
    window_.reset();
    forecast_.reset();
}

void TSetup880Fixture::RunJob(TSetupJob880 job, const std::string& statusText)
{
    Window().StartJob(statusText, job);
    ASSERT_TRUE(WaitIdle()) << "job " << CodeOf(job);
}

void TSetup880Fixture::RunJob(const char* button)
{
    ASSERT_NO_FATAL_FAILURE(Click(Find<QAbstractButton>(button))) << button;
    // Success is judged by the German word "erfolgreich" in the status bar text.
    ASSERT_NE(Status().find("erfolgreich"), std::string::npos) << button << ": " << Status();
}

void TSetup880Fixture::Click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    // Cleared first, so the check below sees only the dialogs this click raised.
    dialogs_->Clear();
    button->click();
    ASSERT_TRUE(WaitIdle()) << button->objectName().toStdString();
    ASSERT_TRUE(dialogs_->Calls().empty())
        << button->objectName().toStdString() << ": " << dialogs_->Last().Message.Text;
}

QAbstractButton* TSetup880Fixture::Button(const char* name)
{
    return Window().findChild<QAbstractButton*>(name);
}

QString TSetup880Fixture::Label(const char* name)
{
    return Window().findChild<QLabel*>(name)->text();
}

std::string TSetup880Fixture::Status()
{
    return Window().findChild<QStatusBar*>("StatusBar1")->currentMessage().toStdString();
}

std::vector<std::string> TSetup880Fixture::Messages()
{
    std::vector<std::string> out;
    for (const auto& c : dialogs_->Calls())
        out.push_back(c.Message.Text);
    return out;
}

TBasePage& TSetup880Fixture::Base()
{
    return *Window().findChild<TBasePage*>("pageBase");
}

TLimitsPage& TSetup880Fixture::Limits()
{
    return *Window().findChild<TLimitsPage*>("pageLimits");
}

TInternPage& TSetup880Fixture::Intern()
{
    return *Window().findChild<TInternPage*>("pageIntern");
}

}  // namespace axo::setup::test
