// A program's end that meets a job still running: the program's windows run through the program
// routine in the test's application, with a plain window that starts the job and closes at once.
// The job waits until the end waits for the jobs, then does what the test asks of it there.
#pragma once

#include "common/uProgramRun.h"
#include "platform/uThread.h"
#include "tests/support/support_program_run.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace axo::test {

class TJobAtTheEnd : public TThread {
public:
    // atEnd runs on the job's thread once the program's end waits for the jobs; terminate is the
    // job's terminate request.
    using TAtEnd = std::function<void(const TCancelFlag& terminate)>;
    explicit TJobAtTheEnd(TAtEnd atEnd) : atEnd_(std::move(atEnd)) {}

protected:
    void Execute() override
    {
        // A call to the window's thread is taken while its loop runs, and given up once the end
        // waits for the jobs.
        while (SynchronizeCall([] {}))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        atEnd_(TerminateFlag());
    }

private:
    TAtEnd atEnd_;
};

// Runs the end of the start with the job; returns once the routine has returned.
inline TProgramWindowsRun EndWithAJob(TProgramStart start, const std::shared_ptr<TJobAtTheEnd>& job)
{
    start.Window = [] { return std::make_unique<TOneProgramWindow<QWidget>>(); };
    return RunProgramWindowsScripted(
        start,
        [&job](QWidget& main, const std::function<bool()>&) {
            job->Resume();
            main.close();
        },
        [](QWidget&) { return std::string(); });
}

}  // namespace axo::test
