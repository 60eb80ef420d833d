// The end of a window fixture: the jobs first, then the window.
#pragma once

#include "tests/support/support_wait.h"

#include <chrono>

namespace axo::test {

// Every job a test started is asked to stop and has ended, so that none reports to a window that
// is going or works on the records the next test replaces; false when one outlived the bound.
// Call it before the window goes, also after a failed check left a job running.
bool EndJobs(std::chrono::milliseconds bound = std::chrono::seconds(30));

}  // namespace axo::test
