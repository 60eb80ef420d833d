// Keeps a late answer from being taken for the answer of a later request. A try that got no valid
// answer may still be answered: a logger that answers just after the read deadline, or an adapter on
// a busy computer that hands the bytes on late. Before the next request the line must then have been
// quiet for the time one answer may take; and once a retried request has its answer, the answer of the
// try before may still be on its way, so the same holds before the request after it. An exchange that
// follows no failed try waits nothing more.
#pragma once

#include "platform/uSerial.h"

#include <cstddef>

namespace axo {

class TLateAnswerGuard {
public:
    // Before a request is written: waits for a quiet line when a try before it failed or a retry
    // before it succeeded. What comes meanwhile is dropped; the exchange purges afterwards anyway.
    void BeforeRequest(TSerialPort& port);
    // After an exchange that expected answerLength bytes (0: a request without an answer).
    void AfterRequest(bool valid, size_t answerLength);

private:
    size_t quietLength_ = 0;  // 0: no wait due
    bool lastFailed_ = false;
};

// Reads until a read of answerLength bytes gets nothing within its deadline (at most a few rounds,
// so a line that never falls quiet cannot hold a job); false when the port failed.
bool WaitForQuietLine(TSerialPort& port, size_t answerLength);

}  // namespace axo
