// What the job threads of every transport share: the window that gets the job's events, the log, the
// port and its name, the exchange buffer, the job code and the run of one job on the open port.
#pragma once

#include "link/uJobEvents.h"
#include "link/uLateAnswerGuard.h"
#include "link/uLogCallback.h"
#include "platform/uMessages.h"
#include "platform/uSerial.h"
#include "platform/uThread.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace axo {

class TJobThread : public TThread {
public:
    static constexpr size_t kBufferSize = 2000;

    ~TJobThread() override;

    const std::string& PortName() const { return portName_; }
    TWindowHandle Window() const { return window_; }

protected:
    TJobThread(TWindowHandle window, std::string portName, TLogCallback log, TAnswerShape shape);

    // Stores the job code and starts the thread.
    void StartWithCode(int code);
    int Code() const { return code_; }

    void Log(const std::string& text) const;
    void PostEvent(int event, int64_t value) const;
    void PostProgress(int percent) const { PostEvent(evProgress, percent); }
    // Raises EAxo 3 when the thread was asked to terminate.
    void CheckTerminated() const;
    // Just before the job's first write request goes out: evWriteBegins, once per job, so that the
    // window knows a later failure may leave the device partly written.
    void AnnounceWrite();

    // While it lives, the answers to the job's requests are acknowledgements of a write: their content
    // is not used beyond their status.
    class TAcknowledged {
    public:
        explicit TAcknowledged(TJobThread& job) : job_(job) { ++job_.acknowledged_; }
        ~TAcknowledged() { --job_.acknowledged_; }
        TAcknowledged(const TAcknowledged&) = delete;
        TAcknowledged& operator=(const TAcknowledged&) = delete;

    private:
        TJobThread& job_;
    };

    // A new request begins: the tries until its answer are its retries.
    void BeginRequest() { lateAnswers_.NewRequest(); }
    // One try of a request, the same in both framings: the line looked at through the late-answer
    // guard, the frame written (the line purged first only while no answer is due), answerLength
    // bytes read into the exchange buffer (0: a wake frame or a request without an answer). Returns
    // the bytes that came. Raises EAxo 5 when a port function fails, and the out-of-step failure when
    // the line shows answers out of step before the job's write began.
    size_t ExchangeTry(std::span<const uint8_t> frame, size_t answerLength, bool wake = false);
    // What the try got, for the guard's count (after a try that expected an answer).
    void AccountTry(TTryOutcome outcome, size_t answerLength);
    // A valid answer that reports a device exception was taken: true when it may be another
    // request's and the job's write has begun, so the write goes on and the job fails at its end;
    // false when the caller raises the exception.
    bool DeferException();

    // Bytes of the exchange buffer; 0 beyond it.
    uint8_t AnswerByte(uint16_t pos) const;
    std::array<uint8_t, kBufferSize>& Buffer() { return buffer_; }
    const std::array<uint8_t, kBufferSize>& Buffer() const { return buffer_; }
    TSerialPort& Port() { return port_; }
    // Every open of the job's port: a port that this program's port search probes right now is
    // waited for (a probe's worst case at most) and opened again; any other failure is returned as
    // it came. Raises EAxo 3 when the job is cancelled while it waits.
    TSerialPort OpenJobPort(int baud, uint8_t portMode);
    const TLateAnswerGuard& LateAnswers() const { return lateAnswers_; }

    // "Start..", then the job on the port opened at baud in portMode (an empty name opens nothing: the first exchange
    // then fails with "ClearCommError"): opened, evJobStarted, job, the port closed, evJobDone. A
    // failure is logged and posted as evJobError with its TJobFailure.
    void RunJobOnPort(int baud, uint8_t portMode, const std::function<void()>& job,
                      const std::function<void()>& opened = {});

private:
    void Fail(int code, const std::string& message, TPortFailure port);
    // Closes the port after the job; false when checkInStep and the line shows answers out of step.
    bool CloseAfterJob(bool checkInStep);
    // The line shows answers out of step: the job fails now, or once its write has begun at its end,
    // so that a write is never stopped halfway by bytes on the line.
    void LineOutOfStep();
    [[noreturn]] void ThrowOutOfStep();

    std::array<uint8_t, kBufferSize> buffer_{};
    TWindowHandle window_;
    TLogCallback log_;
    int code_ = 0;
    bool writeAnnounced_ = false;
    int acknowledged_ = 0;
    bool outOfStepInWrite_ = false;  // shown during the write: the job fails at its end
    bool outOfStep_ = false;         // the job ended with the out-of-step failure
    std::string portName_;
    TSerialPort port_;
    TLateAnswerGuard lateAnswers_;
};

}  // namespace axo
