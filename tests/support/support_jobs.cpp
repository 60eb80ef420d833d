#include "tests/support/support_jobs.h"

#include "platform/uThread.h"

namespace axo::test {

bool EndJobs(std::chrono::milliseconds bound)
{
    return JoinAllJobs(bound, true);
}

}  // namespace axo::test
