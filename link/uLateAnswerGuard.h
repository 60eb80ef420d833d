// Keeps a late answer from being taken for the answer of a later request. A try that got no valid
// answer may still be answered: a logger that answers just after the read deadline, or an adapter on
// a busy computer that hands the bytes on late. Before the next request the line must then have been
// quiet for the time one answer may take; and once a retried request has its answer, the answer of the
// try before may still be on its way, so the same holds before the request after it. An exchange that
// follows no failed try waits nothing more.
//
// What comes in those quiet times is the answer of the request being retried, so it is dropped. After
// them an answer can still be outstanding, however late: from then on to the end of the job nothing is
// dropped unseen. A byte found on the line before a request, or after the job's last answer, means that
// an answer was taken for another request's: the exchanges are out of step and the job must fail.
// A late answer outlives its job, too: the next job on the same port, for a while, watches from its
// first request on.
#pragma once

#include "platform/uSerial.h"

#include <cstddef>

namespace axo {

// The message of the port-I/O error of a job whose exchanges are out of step.
inline constexpr const char* kOutOfStepMessage = "ReadFile: late answer, exchanges out of step";

class TLateAnswerGuard {
public:
    // The job's port is open: a job on it that ended after a failed try not long ago may have left an
    // answer on its way. What came while no job listened is dropped.
    void JobStarts(TSerialPort& port);
    // Before the job's port closes, however the job ended.
    void JobEnds(const TSerialPort& port) const;

    // Before a request is written: waits for a quiet line when a try before it failed or a retry
    // before it succeeded. False when the exchanges are out of step.
    bool BeforeRequest(TSerialPort& port);
    // Before a wake frame (which follows a failed try at once): false when out of step.
    bool BeforeWake(TSerialPort& port);
    // Whether the exchange may purge what waits on the line; once an answer may be outstanding it
    // must not, so that nothing is dropped unseen.
    bool MayPurge() const { return !Watching(); }
    // After an exchange that expected answerLength bytes (0: a request without an answer).
    void AfterRequest(bool valid, size_t answerLength);
    // After the job's last request: false when bytes come where no answer is due. Waits one read
    // deadline, and only in a job that had a failed try.
    bool AtJobEnd(TSerialPort& port);

private:
    // Whether nothing may be dropped unseen: after the retry's quiet times, and in a job after one
    // that may have left an answer on its way until its own first failed try.
    bool Watching() const { return watching_ || (inherited_ && !failed_); }
    // Waits for the quiet line; what comes is the retried request's answer (dropped) or, once
    // watching, a sign of being out of step (false).
    bool QuietLine(TSerialPort& port);
    // Waits one read deadline of length bytes; false when a byte comes.
    static bool NothingComes(TSerialPort& port, size_t length);
    // False when bytes wait on the line while watching.
    bool NothingWaiting(TSerialPort& port) const;

    size_t quietLength_ = 0;  // 0: no wait due
    bool lastFailed_ = false;
    bool retried_ = false;   // the first retried request has its answer; its quiet time is the last
    bool watching_ = false;  // an answer may be outstanding: nothing is dropped unseen
    bool failed_ = false;     // a try of the job got no valid answer
    bool inherited_ = false;  // the job before on the port may have left an answer on its way
};

// Reads until a read of answerLength bytes gets nothing within its deadline (at most a few rounds,
// so a line that never falls quiet cannot hold a job); false when the port failed.
bool WaitForQuietLine(TSerialPort& port, size_t answerLength);

}  // namespace axo
