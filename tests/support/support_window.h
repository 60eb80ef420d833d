// The part every window test shares: its window's controls found by name (a failure that names a
// missing one), clicked, and waited on while the window's jobs run, and the window closed only once
// every job it started has ended. Each wait serves the event loop and fails at once on a wrong event:
// a dialog the fake had no answer for, the job's end before what the test waits for, a device the
// test silenced that left a request unanswered first.
#pragma once

#include "tests/support/support_wait.h"

#include <QAbstractButton>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace axo {
class TAxoDlgFake;
}

namespace axo::test {

// The child of that name and type under parent; a failure that names it when there is none.
template <class T>
T* FindChild(const QObject& parent, const char* name)
{
    auto* child = parent.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The base of a window test's fixture. A fixture owns its window, its dialog fake and whatever its
// jobs use (declared before the window, so they outlive it), and names them here.
class TWindowTest : public ::testing::Test {
protected:
    // The window under test; null while there is none.
    virtual QWidget* TestWindow() const = 0;
    // The dialog fake every wait looks at for a dialog it had no answer for.
    virtual TAxoDlgFake& Dialogs() = 0;
    // The window has handled the end of every job it started (it is idle).
    virtual bool JobsEnded() const = 0;
    // Drops the window and what belongs to it alone; its jobs have ended.
    virtual void ReleaseWindow() = 0;

    // The control of that name in the window.
    template <class T = QAbstractButton>
    T* Find(const char* name) const
    {
        return FindChild<T>(*TestWindow(), name);
    }
    // The control of that name under parent (a page, a dialog of the window).
    template <class T>
    static T* Find(const QObject& parent, const char* name)
    {
        return FindChild<T>(parent, name);
    }
    // Clicks the enabled button of that name.
    void Click(const char* name);

    // Serves the event loop until the condition holds; fails at once on a dialog no test scripted
    // and on the other wrong events given.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kHangBound);
    bool WaitUntil(const std::function<bool()>& condition, std::vector<TWrongEvent> wrong,
                   std::chrono::milliseconds bound = kHangBound);
    // Waits for what the running job does; fails at once also when the window has handled the end of
    // its jobs and the condition still does not hold (`before` says what did not come).
    bool WaitDuringJob(const std::function<bool()>& condition, const std::string& before,
                       std::vector<TWrongEvent> wrong = {}, std::chrono::milliseconds bound = kHangBound);
    // Waits for what the running job does on a device the test silenced: fails at once also when the
    // device has left a request unanswered (`silenced` counts them since) before the condition held.
    bool WaitDuringSilence(const std::function<bool()>& condition, const std::function<size_t()>& silenced,
                           const std::string& before);
    // Waits until the window has handled the end of its jobs.
    bool WaitIdle();
    // The window's first idle has been handled and any job it started has ended.
    bool WaitStartUp();

    // Every job ends (asked to stop and joined), then the window goes; nothing when there is none.
    void CloseWindow();
    // The end of a test that ran the port search: the window closed as above, the search ended and
    // its last events handled, and no dialog came that the test did not script.
    void EndWindowTest();
};

}  // namespace axo::test
