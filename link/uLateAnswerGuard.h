// The answers a line may still bring, counted as the line carries them, so that a late answer is never
// taken for the answer of a later request, and a job whose every answer is accounted for is never
// failed for it. Both transports pass every try of a request through it, in the same order:
// BeforeRequest (or BeforeWake), the exchange (purged only while nothing is due), AfterTry; AtJobEnd
// before the port closes.
//
// The line carries the answers in the order of their requests. An answer may come at any lateness,
// or never (a lost request). The rules:
// 1. A try that got nothing, or only part of an answer, leaves its answer due: it may still come.
//    A try that got a whole answer with a wrong checksum got its answer, garbled; it leaves none.
// 2. A try that got a valid answer while another request's answer was due may have got that one
//    instead of its own; the count of due answers stays. What it took is then in doubt: a value, or
//    the acknowledgement of a write (whose content is not used beyond its status). A try of the same
//    request (a retry) is never in doubt: either answer is its own.
// 3. After a failed try, and after a try that got its answer while one of its request is still due,
//    the line is given the time of one answer before the next request (the quiet wait). Each whole
//    answer that comes then settles the oldest due answer of its length and is dropped. One that
//    settles the last due answer while a value was taken in doubt shows the answers out of step:
//    every answer counted has come, so the value was another request's (as is an acknowledgement
//    taken in doubt when that answer reports an exception).
// 4. Bytes found where no answer is due to an exchange (before a request or a wake frame, at the job's
//    end) while answers are due: each whole answer among them settles one the same way. It shows the
//    answers out of step when a value was taken in doubt, or when it reports an exception and an
//    acknowledgement was taken in doubt (a write it answered may have been refused).
// 5. Bytes that are no whole answer (fewer than one, with nothing after them within a short gap, or
//    no valid one) are line noise: dropped, nothing settled, nothing shown.
// 6. With nothing due every answer is the request's own: the line is purged before each request, as
//    ever, and nothing taken is in doubt any more.
// Due answers outlive their job: the next job on the same device starts with them for a while.
#pragma once

#include "platform/uSerial.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>

namespace axo {

// The message of the port-I/O error of a job whose exchanges are out of step.
inline constexpr const char* kOutOfStepMessage = "ReadFile: late answer, exchanges out of step";
// The same for a write that went on to its end: what the device holds must be read again.
inline constexpr const char* kOutOfStepWriteMessage =
    "ReadFile: late answer, exchanges out of step; read the device again";

// What a job does with an answer: a value it keeps or acts on, or the acknowledgement of a write.
enum class TAnswerUse { Value, Acknowledgement };

// What a try of a request got.
enum class TTryOutcome {
    Answered,  // a valid answer
    Nothing,   // no answer, or part of one: its answer is due (rule 1)
    Garbled,   // a whole answer's bytes that are not a valid answer: no answer is due
};

// Whether bytes that came form what the framing calls an answer.
struct TAnswerShape {
    // The bytes are exactly one valid answer (length, checksum, status byte of an answer).
    bool (*IsAnswer)(std::span<const uint8_t> bytes);
    // A valid answer that reports a device exception.
    bool (*IsException)(std::span<const uint8_t> answer);
};

enum class TLineVerdict { InStep, OutOfStep };

class TLateAnswerGuard {
public:
    explicit TLateAnswerGuard(TAnswerShape shape) : shape_(shape) {}

    // The job's port is open: the answers a job before on the same device left due come with it; what
    // came while no job listened settles them or is dropped.
    void JobStarts(TSerialPort& port);
    // Before the job's port closes, however the job ended: hands what is still due to the next job.
    void JobEnds(const TSerialPort& port) const;

    // A new request begins: its tries are its own retries (rule 2).
    void NewRequest() { ++request_; }
    // Before a try is written: the quiet wait where one is due, else a look at what waits.
    TLineVerdict BeforeRequest(TSerialPort& port);
    // Before a wake frame: after a failed try the quiet wait before the retry takes what comes.
    TLineVerdict BeforeWake(TSerialPort& port);
    // Whether the exchange may purge what waits on the line: only with nothing due (rule 6), since
    // BeforeRequest has taken in whatever waited.
    bool MayPurge() const { return due_.empty(); }
    // After a try that expected answerLength bytes (> 0).
    void AfterTry(TTryOutcome outcome, size_t answerLength, TAnswerUse use);
    // Whether the last valid answer was taken in doubt (rule 2).
    bool LastInDoubt() const { return lastInDoubt_; }
    // After the job's last request: waits one read deadline when answers are due, then as rule 4.
    TLineVerdict AtJobEnd(TSerialPort& port);

    // Answers due now, for tests.
    size_t Due() const { return due_.size(); }

private:
    struct TDue {
        size_t Length;
        uint64_t Request;  // 0: left by an earlier job
    };

    // Rule 3: bursts until a read deadline of length passes with nothing.
    TLineVerdict QuietWait(TSerialPort& port, size_t length);
    // Rule 4 for what waits (or, at the job's end, comes within a deadline of waitLength).
    TLineVerdict Inspect(TSerialPort& port, size_t waitLength);
    // The whole answers at the start of bytes settle due answers; the rest is noise. Returns how many
    // answers there were and whether one reported an exception.
    struct TSettled {
        int Answers = 0;
        bool Exception = false;
    };
    TSettled Settle(std::span<const uint8_t> bytes);
    bool SettleOne(size_t length);
    size_t LongestDue() const;

    TAnswerShape shape_;
    std::deque<TDue> due_;
    uint64_t request_ = 1;
    size_t quietLength_ = 0;     // 0: no quiet wait due
    bool valueInDoubt_ = false;  // a value was taken in doubt while answers are due
    bool ackInDoubt_ = false;    // an acknowledgement was
    bool lastInDoubt_ = false;
};

}  // namespace axo
