/*
 * Shared steps of a window test's fixture: finding and clicking named controls, and waits that
 * each add the dialog fake's unscripted-dialog check. WaitDuringSilence adds the silence check and
 * WaitDuringJob then adds the job-end check. EndWindowTest closes the window, stops the port
 * search and then checks the dialogs.
 */
#include "tests/support/support_window.h"

#include "common/uAxoDlgFake.h"
#include "link/uAxoPortList.h"
#include "tests/support/support_jobs.h"

#include <QCoreApplication>

namespace axo::test {

void TWindowTest::Click(const char* name)
{
    auto* button = Find<QAbstractButton>(name);
    ASSERT_NE(button, nullptr);
    // A disabled button's click does nothing, so the test fails here and names the button.
    ASSERT_TRUE(button->isEnabled()) << name << " is disabled";
    button->click();
}

bool TWindowTest::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    return axo::test::WaitUntil(condition, Dialogs(), {}, bound);
}

bool TWindowTest::WaitUntil(const std::function<bool()>& condition, std::vector<TWrongEvent> wrong,
                            std::chrono::milliseconds bound)
{
    return axo::test::WaitUntil(condition, Dialogs(), std::move(wrong), bound);
}

bool TWindowTest::WaitDuringJob(const std::function<bool()>& condition, const std::string& before,
                                std::vector<TWrongEvent> wrong, std::chrono::milliseconds bound)
{
    // Appended after the caller's wrong events.
    wrong.push_back(EndedBefore([this] { return JobsEnded(); }, condition, before));
    return WaitUntil(condition, std::move(wrong), bound);
}

bool TWindowTest::WaitDuringSilence(const std::function<bool()>& condition, const std::function<size_t()>& silenced,
                                    const std::string& before)
{
    return WaitDuringJob(condition, before, {SilencedBefore(silenced, condition, before)});
}

bool TWindowTest::WaitIdle()
{
    return WaitUntil([this] { return JobsEnded(); });
}

bool TWindowTest::WaitStartUp()
{
    QCoreApplication::processEvents();
    return WaitIdle();
}

void TWindowTest::CloseWindow()
{
    // Jobs end first because ReleaseWindow expects every job to have ended.
    EXPECT_TRUE(EndJobs());
    if (TestWindow())
        ReleaseWindow();
}

void TWindowTest::EndWindowTest()
{
    CloseWindow();
    EXPECT_TRUE(StopPortSearch(std::chrono::seconds(30)));
    // Handles the search's last events so a dialog they raise is counted below.
    QCoreApplication::processEvents();
    // gtest streams the message only on failure, so front() is read only when Problems() is not
    // empty.
    EXPECT_TRUE(Dialogs().Problems().empty()) << Dialogs().Problems().front();
}

}  // namespace axo::test
