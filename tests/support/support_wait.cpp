#include "tests/support/support_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace axo::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    return WaitUntil(condition, std::vector<TWrongEvent>{}, bound);
}

bool WaitUntil(const std::function<bool()>& condition, const std::vector<TWrongEvent>& wrong,
               std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        // A wrong event fails the wait even when it came together with the awaited one.
        for (const TWrongEvent& event : wrong) {
            const std::string came = event();
            if (!came.empty()) {
                ADD_FAILURE() << "while waiting: " << came;
                return false;
            }
        }
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // One pass at a time, so the condition is seen between two events a thread posts one after the other.
        QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
        const bool handled = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        // Nothing to handle: leaves the core to the threads the condition waits on.
        if (!handled)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TWrongEvent WrongWhen(std::function<bool()> came, std::string what)
{
    return [came = std::move(came), what = std::move(what)] { return came() ? what : std::string(); };
}

TWrongEvent EndedBefore(std::function<bool()> ended, std::function<bool()> condition, const std::string& what)
{
    return WrongWhen([ended = std::move(ended), condition = std::move(condition)] { return ended() && !condition(); },
                     "the job ended before " + what);
}

TWrongEvent SilencedBefore(std::function<size_t()> silenced, std::function<bool()> condition, const std::string& what)
{
    return [silenced = std::move(silenced), condition = std::move(condition), what] {
        if (silenced() == 0 || condition())
            return std::string();
        // Posted before the request went out, so queued by now: the job's own events decide.
        QCoreApplication::sendPostedEvents();
        return condition() ? std::string() : "the device fell silent before " + what;
    };
}

}  // namespace axo::test
