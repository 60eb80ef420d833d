/*
 * Ends jobs through JoinAllJobs within a bound; the guard checks that, then runs then_.
 */
#include "tests/support/support_jobs.h"

#include "platform/uThread.h"

#include <gtest/gtest.h>

namespace axo::test {

bool EndJobs(std::chrono::milliseconds bound)
{
    return JoinAllJobs(bound, true);
}

TEndJobsOnExit::~TEndJobsOnExit()
{
    EXPECT_TRUE(EndJobs());
    if (then_)
        then_();
}

}  // namespace axo::test
