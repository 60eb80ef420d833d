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
    CloseWindow();
    EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs_->Problems().empty()) << dialogs_->Problems().front();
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

void TInternFixture::CloseWindow()
{
    EXPECT_TRUE(axo::test::EndJobs());
    window_.reset();
}

TfrmMain& TInternFixture::Window()
{
    if (!window_) {
        MakeWindow();
        EXPECT_TRUE(WaitStartUp());
    }
    return *window_;
}

bool TInternFixture::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    return axo::test::WaitUntil(condition, *dialogs_, {}, bound);
}

bool TInternFixture::WaitUntil(const std::function<bool()>& condition, std::vector<axo::test::TWrongEvent> wrong,
                               std::chrono::milliseconds bound)
{
    return axo::test::WaitUntil(condition, *dialogs_, std::move(wrong), bound);
}

bool TInternFixture::WaitDuringJob(const std::function<bool()>& condition, const std::string& before,
                                   std::chrono::milliseconds bound, std::vector<axo::test::TWrongEvent> wrong)
{
    wrong.push_back(axo::test::EndedBefore([this] { return !window_->JobRunning(); }, condition, before));
    return WaitUntil(condition, std::move(wrong), bound);
}

bool TInternFixture::WaitIdle()
{
    return WaitUntil([&] { return !window_->JobRunning(); });
}

bool TInternFixture::WaitStartUp()
{
    QCoreApplication::processEvents();
    return WaitIdle();
}

}  // namespace axo::intern::test
