/*
 * Supplies the shared window-test fixture: a device that can refuse one command before it reaches
 * the simulated logger, set-up and tear-down that point port search at an empty temporary folder
 * and restore the program-start settings and demo flag, and a main window made on demand.
 * SetCommandLine always appends the pseudo-terminal's port, so a test that replaces the command
 * line still reaches the simulator. Window() builds the window on first use and waits for its
 * start-up; MakeWindow closes any earlier window first.
 */
#include "tests/programs/setup_intern/support_intern.h"

#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceMap.h"
#include "platform/uThread.h"
#include "programs/setup_intern/uInternJob.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_program_start.h"
#include "tests/support/support_wait.h"

#include <QCoreApplication>

#include <chrono>

namespace axo::intern::test {

std::optional<std::vector<uint8_t>> TDropDevice::Handle(const sim::TFrame& request)
{
    // drop_ is read once, so the sign test and the comparison use the same value even if a test
    // changes it from another thread meanwhile; the comparison uses the low six bits of the first
    // byte.
    const int drop = drop_;
    if (drop >= 0 && (request[0] & 0x3F) == drop)
        return sim::Refused();
    return inner_->Handle(request);
}

void TInternFixture::SetUp()
{
    ASSERT_TRUE(ttyDir_.isValid());
    ASSERT_TRUE(peer_.IsOpen());
    // No real serial port is probed.
    SetTtyFolders(ttyDir_.path().toStdString(), ttyDir_.path().toStdString());
    RestoreStartSettings();
    SetDemoMode(false);
    SetCommandLine({});
    logger_->Update([](sim::TSimAxo4xState& s) { s.SerialNumber = kSerial; });
}

void TInternFixture::TearDown()
{
    EndWindowTest();
    axo::test::RestoreProgramStart();
    SetDemoMode(false);
}

void TInternFixture::SetCommandLine(std::vector<std::string> args)
{
    args.push_back("p:" + peer_.SlavePath());
    SetCmdLineArgs(std::move(args));
    ResetPortSearch();
}

TfrmMain& TInternFixture::MakeWindow()
{
    if (window_)
        CloseWindow();
    window_ = std::make_unique<TfrmMain>(&forecast_, &online_, false);
    window_->show();
    return *window_;
}

TfrmMain& TInternFixture::Window()
{
    if (!window_) {
        MakeWindow();
        EXPECT_TRUE(WaitStartUp());
    }
    return *window_;
}

}  // namespace axo::intern::test
