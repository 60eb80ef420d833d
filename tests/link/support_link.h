// Test support of the link tests: a job thread whose body is a function, a thread-safe log, and a
// run of one job against a message queue.
#pragma once

#include "link/uCommThread.h"
#include "link/uCommThread1V0.h"
#include "link/uExceptions1V0.h"
#include "platform/uMessages.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace axo::test {

// Real milliseconds per nominal millisecond of the waits and pauses in the link tests (the 2000 ms
// fall-back takes 400 ms); read deadlines keep their real time, so a silent try takes 508 ms.
inline constexpr double kFastClock = 0.2;
inline constexpr std::chrono::milliseconds kJobBound{60000};

class TLogLines {
public:
    TLogCallback Callback();
    std::vector<std::string> Lines() const;

private:
    struct TState {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    // Shared with the callback, so a job that outlives a failed test writes nowhere harmful.
    std::shared_ptr<TState> state_ = std::make_shared<TState>();
};

// A job whose body the test gives; the transport's protected operations are open to it.
class TFnJob : public TCommThread {
public:
    using TBody = std::function<void(TFnJob&)>;
    TFnJob(TWindowHandle window, std::string port, TLogCallback log, TBody body, TCommOptions options = {})
        : TCommThread(window, std::move(port), std::move(log), options), body_(std::move(body))
    {
    }

    using TCommThread::AnnounceWrite;
    using TCommThread::AnswerByte;
    using TCommThread::AnswerData;
    using TCommThread::AnswerWord;
    using TCommThread::Command;
    using TCommThread::SendCommand;
    using TCommThread::SetBaudIndex;
    using TCommThread::SwitchBaud;
    using TCommThread::Transceive;
    using TCommThread::Wake;
    using TAcknowledged = TCommThread::TAcknowledged;

protected:
    void RunJob() override
    {
        if (body_)
            body_(*this);
        else
            TCommThread::RunJob();
    }

private:
    TBody body_;
};

struct TJobRun {
    std::vector<TMessage> Events;  // every WM_USER message of the job, in order
    std::vector<std::string> Log;
    bool Ended = false;  // evJobDone or evJobError came within the bound

    // What the job's evJobError carries; an empty failure when none came.
    TJobFailure Failure() const;
};

// Starts a job (code 7) and waits until it has ended and its thread is gone; whileRunning gets the
// job's handle right after the start.
TJobRun RunJob(const std::string& port, TFnJob::TBody body, TCommOptions options = {});
TJobRun RunJobWith(const std::function<std::shared_ptr<TCommThread>(TWindowHandle, TLogCallback)>& make,
                   const std::function<void(const TJobHandle&)>& whileRunning = {});

// An AXO7 job whose body the test gives.
class TFnJob1V0 : public TCommThread1V0 {
public:
    using TBody = std::function<void(TFnJob1V0&)>;
    TFnJob1V0(TWindowHandle window, std::string port, TLogCallback log, TBody body)
        : TCommThread1V0(window, std::move(port), std::move(log)), body_(std::move(body))
    {
    }

    using TCommThread1V0::AnswerByte;
    using TCommThread1V0::AnswerChar;
    using TCommThread1V0::AnswerWord;
    using TCommThread1V0::ExecuteCommand;
    using TCommThread1V0::Identify;
    using TCommThread1V0::SendCommand;
    using TCommThread1V0::Transceive;

protected:
    void Process() override
    {
        if (body_)
            body_(*this);
        else
            TCommThread1V0::Process();
    }

private:
    TBody body_;
};

// Starts an AXO7 job in the given mode and waits until it has ended and its thread is gone.
TJobRun RunAxo7Job(const std::string& port, TFnJob1V0::TBody body, int mode = kAxo7ModeRead,
                   const std::function<void(const TJobHandle&)>& whileRunning = {});

// The event list of a job as (code, value) pairs.
std::vector<std::pair<int64_t, int64_t>> EventPairs(const std::vector<TMessage>& events);

}  // namespace axo::test
