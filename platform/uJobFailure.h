// What a job's failure message carries (evJobError of a job thread, the failure of a save thread):
// its code, the message of the exception that ended the job, and the port with the system's reason
// when the port could not be opened or failed on the line. Each message carries its own, so two jobs
// that fail at once never show each other's text.
#pragma once

#include "platform/uMessages.h"
#include "platform/uSerial.h"

#include <string>
#include <utility>

namespace axo {

struct TJobFailure : TMessageData {
    TJobFailure() = default;
    explicit TJobFailure(int code, std::string message = {}, TPortFailure port = {})
        : Code(code), Message(std::move(message)), Port(std::move(port))
    {
    }
    int Code = 0;
    std::string Message;
    TPortFailure Port;
    // A port-I/O failure because the line showed that an answer taken may have been another
    // request's: the line itself works, and a job that only reads may simply be tried again.
    bool OutOfStep = false;
};

// The failure a message carries; a message posted without one has its code (LParam) alone.
inline TJobFailure FailureOf(const TMessage& m)
{
    if (const auto* f = m.DataAs<TJobFailure>())
        return *f;
    return TJobFailure(static_cast<int>(m.LParam));
}

// The message of the exception that ended the job whose failure message m is.
inline std::string LastExceptionMessage(const TMessage& m)
{
    return FailureOf(m).Message;
}

}  // namespace axo
