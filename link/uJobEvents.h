// Event codes of the WM_USER message that every job thread of the suite posts to its window.
#pragma once

#include <cstdint>
#include <type_traits>

namespace axo {

enum TJobEvent : int {
    evJobStarted = 0,     // job code
    evJobDone = 1,        // job code
    evJobError = 2,       // EAxo code, 0 for any other exception
    evProgress = 11,      // percent
    evBaudRate = 20,      // bits per second
    evSerialNumber = 31,  // serial number of the connected logger
    evWriteBegins = 40,   // job code: the job's first write request goes out now
};

// The job type of a family of job threads: a scoped enumeration whose values are the codes the
// thread keeps and posts with its events. A family's thread starts only its own jobs.
template <class T>
concept FamilyJob =
    std::is_enum_v<T> && !std::is_convertible_v<T, int> && std::is_same_v<std::underlying_type_t<T>, int>;

// The code a family's thread posted, as the family's job.
template <FamilyJob TJob>
constexpr TJob JobOf(int64_t code)
{
    return static_cast<TJob>(code);
}

// The code of a family's job, as its thread posts it and a window's job object holds it.
template <FamilyJob TJob>
constexpr int CodeOf(TJob job)
{
    return static_cast<int>(job);
}

}  // namespace axo
