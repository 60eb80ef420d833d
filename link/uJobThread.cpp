/*
 * Base of the suite's job threads, holding the window, log callback, port name, the late-answer
 * guard and the answer buffer. RunJobOnPort opens the port (waiting out a port-search probe),
 * starts the guard, runs the job, and always closes the port, posting start, done or error events
 * to the window. ExchangeTry runs each request through the guard and the frame exchange. A line
 * found out of step throws at once before the first write; after it, the job goes on and fails at
 * its end.
 */
#include "link/uJobThread.h"

#include "link/uExceptions1V0.h"
#include "link/uFrameExchange.h"
#include "link/uRS232c1V2.h"
#include "link/uSearchProbe.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

namespace axo {

namespace {

// The longest a probe of the port search holds a port: its tries keep the line's real time.
constexpr double kProbeHoldBoundMs = 5000;

}  // namespace

TJobThread::TJobThread(TWindowHandle window, std::string portName, TLogCallback log, TAnswerShape shape)
    : window_(window), log_(std::move(log)), portName_(std::move(portName)), lateAnswers_(shape)
{
}

TJobThread::~TJobThread() = default;

void TJobThread::StartWithCode(int code)
{
    // The code is stored before Resume, so the thread sees it from its first step.
    code_ = code;
    Resume();
}

void TJobThread::Log(const std::string& text) const
{
    if (log_)
        log_(text);
}

void TJobThread::PostEvent(int event, int64_t value) const
{
    PostMessage(window_, kMsgJob, event, value);
}

void TJobThread::CheckTerminated() const
{
    if (Terminated())
        throw EAxo(err::kCancelled);
}

void TJobThread::AnnounceWrite()
{
    // Only the first call of each job object posts evWriteBegins; nothing here resets the flag.
    if (writeAnnounced_)
        return;
    writeAnnounced_ = true;
    PostEvent(evWriteBegins, code_);
}

size_t TJobThread::ExchangeTry(std::span<const uint8_t> frame, size_t answerLength, bool wake)
{
    // A wake try and a normal request are checked by different guard steps; a verdict of OutOfStep
    // throws only if no write has begun.
    if (wake) {
        if (lateAnswers_.BeforeWake(port_) == TLineVerdict::OutOfStep)
            LineOutOfStep();
    } else {
        if (lateAnswers_.BeforeRequest(port_) == TLineVerdict::OutOfStep)
            LineOutOfStep();
    }
    // The request is copied to the start of buffer_, and the answer is read over it in the same
    // buffer.
    std::copy(frame.begin(), frame.end(), buffer_.begin());
    // The line is purged only when the guard allows it; otherwise a waiting byte is read as the
    // start of the answer.
    const TFrameExchange x = ExchangeFrame(port_, buffer_, answerLength, lateAnswers_.MayPurge());
    // Any port failure becomes EAxo 5, with the failing function's name as its message.
    if (x.PortError)
        throw EAxo(err::kPortIo, x.PortError);
    return x.Received;
}

void TJobThread::AccountTry(TTryOutcome outcome, size_t answerLength)
{
    // While acknowledged_ is above 0, answers count as acknowledgements for the guard.
    lateAnswers_.AfterTry(outcome, answerLength,
                          acknowledged_ > 0 ? TAnswerUse::Acknowledgement : TAnswerUse::Value);
}

bool TJobThread::DeferException()
{
    // An exception is deferred only during a write and only when the guard doubts the last answer;
    // returning true lets the caller go on, and the failure is raised at job end.
    if (!writeAnnounced_ || !lateAnswers_.LastInDoubt())
        return false;
    Log("Exception in doubt");
    outOfStepInWrite_ = true;
    return true;
}

void TJobThread::LineOutOfStep()
{
    // Before any write this throws at once, so nothing after it runs.
    if (!writeAnnounced_)
        ThrowOutOfStep();
    Log("out of step");
    outOfStepInWrite_ = true;
}

void TJobThread::ThrowOutOfStep()
{
    outOfStep_ = true;
    // outOfStep_ makes Fail mark the failure as out of step; the message depends on whether a
    // write had begun.
    throw EAxo(err::kPortIo, writeAnnounced_ ? kOutOfStepWriteMessage : kOutOfStepMessage);
}

TSerialPort TJobThread::OpenJobPort(int baud, uint8_t portMode)
{
    // The wait is bounded by the line-time equivalent of 5000 ms.
    const auto deadline = std::chrono::steady_clock::now() + Clock()->LineDuration(kProbeHoldBoundMs);
    for (;;) {
        TSerialPort port = OpenComPort(portName_, baud, portMode);
        // Only EBUSY is retried; success and every other failure return at once.
        if (port.IsOpen() || port.Failure().Error != EBUSY)
            return port;
        // Released loops to reopen. NotProbed and StillHeld return the busy port, which the caller
        // reports as code 2.
        switch (WaitForSearchProbe(port.Failure().Port, deadline, &TerminateFlag())) {
        case TProbeWait::Released: break;
        case TProbeWait::Cancelled: throw EAxo(err::kCancelled);
        case TProbeWait::NotProbed:
        case TProbeWait::StillHeld: return port;
        }
    }
}

uint8_t TJobThread::AnswerByte(uint16_t pos) const
{
    // A position past the buffer reads as 0.
    return pos < buffer_.size() ? buffer_[pos] : 0;
}

void TJobThread::Fail(int code, const std::string& message, TPortFailure port)
{
    Log("Exception #" + std::to_string(code) + " : " + message);
    // A failure on the line names the port, and the system's reason where the port gave one.
    if (code == err::kPortIo && port.Port.empty())
        port.Port = portName_;
    // Port details are kept only for codes 2 and 5.
    if (code != err::kPortOpen && code != err::kPortIo)
        port = {};
    auto failure = std::make_shared<TJobFailure>(code, message, std::move(port));
    // Only a code-5 failure is marked out of step.
    failure->OutOfStep = outOfStep_ && code == err::kPortIo;
    PostMessage(window_, kMsgJob, evJobError, code, std::move(failure));
}

bool TJobThread::CloseAfterJob(bool checkInStep)
{
    // Without checkInStep, the guard's end check is skipped, but JobEnds and the close always run.
    const bool inStep = !checkInStep || lateAnswers_.AtJobEnd(port_) == TLineVerdict::InStep;
    lateAnswers_.JobEnds(port_);
    CloseComPort(port_);
    return inStep;
}

void TJobThread::RunJobOnPort(int baud, uint8_t portMode, const std::function<void()>& job,
                              const std::function<void()>& opened)
{
    Log("Start..");
    // Why the port could not be opened, or failed on the line: it goes with the failure message.
    TPortFailure portFailure;
    try {
        // With an empty port name no port is opened, and the job runs on port_ as it stands.
        if (!portName_.empty()) {
            port_ = OpenJobPort(baud, portMode);
            if (!port_.IsOpen()) {
                portFailure = port_.Failure();
                if (portFailure.Port.empty())
                    portFailure.Port = portName_;
                // The message uses the built-in German group hint.
                throw EAxo(err::kPortOpen, PortFailureText(portFailure, errtext::PortGroup.BuiltIn()));
            }
        }
        // The guard starts before the opened callback and before evJobStarted is posted.
        lateAnswers_.JobStarts(port_);
        if (opened)
            opened();
        PostEvent(evJobStarted, code_);
        try {
            job();
        } catch (const EAxo& e) {
            // The port failure is taken before the close. Cancellation and port errors skip the
            // in-step check; for any other EAxo, a line found out of step replaces the error with
            // an out-of-step failure.
            portFailure = port_.Failure();
            // A failure that an answer taken for another request's brought about is that failure.
            if (!CloseAfterJob(e.Code != err::kCancelled && e.Code != err::kPortIo))
                ThrowOutOfStep();
            throw;
        } catch (...) {
            portFailure = port_.Failure();
            // Non-EAxo exceptions close the port without the in-step check.
            CloseAfterJob(false);
            throw;
        }
        // An answer that comes after the last one shows that some answer was taken for another; a
        // write that went on past such a sign fails now, at its end.
        if (!CloseAfterJob(true) || outOfStepInWrite_)
            ThrowOutOfStep();
        // evJobDone is posted only after an in-step close with no deferred out-of-step sign.
        PostEvent(evJobDone, code_);
    } catch (const EAxo& e) {
        // An EAxo keeps its code, its message and the captured port failure.
        Fail(e.Code, e.what(), portFailure);
    } catch (const std::exception& e) {
        // Other exceptions are reported as code 0, with no port.
        Fail(0, e.what(), {});
    } catch (...) {
        Fail(0, "", {});
    }
}

}  // namespace axo
