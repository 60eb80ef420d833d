#include "tests/support/support_wait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace axo::test {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // One pass at a time, so the condition is seen between two events a thread posts one after the other.
        QAbstractEventDispatcher* dispatcher = QThread::currentThread()->eventDispatcher();
        const bool handled = dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
        // Nothing to handle: leaves the core to the threads the condition waits on.
        if (!handled)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace axo::test
