// The end of a window fixture: the jobs first, then the window.
#pragma once

#include "tests/support/support_wait.h"

#include <chrono>
#include <functional>

namespace axo::test {

// Every job a test started is asked to stop and has ended, so that none reports to a window that
// is going or works on the records the next test replaces; false when one outlived the bound.
// Call it before the window goes, also after a failed check left a job running.
bool EndJobs(std::chrono::milliseconds bound = std::chrono::seconds(30));

// Ends the jobs as it goes, then lets `then` drop what they used. Declared right after a local
// window, dialog or simulated device that a job uses, it ends the job before that goes, on every
// return path of the test (a failed ASSERT included).
class TEndJobsOnExit {
public:
    explicit TEndJobsOnExit(std::function<void()> then = {}) : then_(std::move(then)) {}
    ~TEndJobsOnExit();
    TEndJobsOnExit(const TEndJobsOnExit&) = delete;
    TEndJobsOnExit& operator=(const TEndJobsOnExit&) = delete;

private:
    std::function<void()> then_;
};

}  // namespace axo::test
