// How late the one late answer of the late-answer tests comes, in read deadlines of its request: just
// after the deadline and within the retry's quiet times, where the job goes on, and well past them,
// where the answer may meet any later request.
#pragma once

#include <cstdint>

namespace axo::test {

inline constexpr double kLateFactors[] = {1.2, 2.0, 4.0, 6.0, 10.0};

// Within the quiet times before and after the retry of the late request: the job still ends well.
inline constexpr double kLateFactorRetryCovers = 2.0;

// The lateness in nominal milliseconds of a request whose read deadline is deadlineMs.
inline int64_t LateMs(double factor, int64_t deadlineMs)
{
    return static_cast<int64_t>(factor * static_cast<double>(deadlineMs));
}

}  // namespace axo::test
