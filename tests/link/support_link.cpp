/*
 * Runs one job thread against a private message queue and a thread-safe log, then collects what it
 * posted and logged. Each runner passes RunStarted a start function that builds the job, starts it
 * and returns its handle. RunStarted gives that function the queue's window handle and the log's
 * callback, lets whileRunning act on the handle, and waits for evJobDone or evJobError and then
 * for the thread. Only after that does it copy the events and the log lines.
 */
#include "support_link.h"

namespace axo::test {

TLogCallback TLogLines::Callback()
{
    // The lambda holds its own reference to the state, so the mutex and vector outlive this
    // TLogLines. Lines come from the job thread, so each append takes the lock.
    return [state = state_](const std::string& line) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(line);
    };
}

std::vector<std::string> TLogLines::Lines() const
{
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

namespace {

// Starts the job that start makes and waits until it has ended and its thread is gone.
TJobRun RunStarted(const std::function<TJobHandle(TWindowHandle, TLogCallback)>& start,
                   const std::function<void(const TJobHandle&)>& whileRunning)
{
    TMessageQueue queue;
    TLogLines log;
    const TJobHandle handle = start(queue.Handle(), log.Callback());
    if (whileRunning)
        whileRunning(handle);
    TJobRun run;
    run.Ended =
        queue
            .WaitFor(
                [](const TMessage& m) { return m.Msg == kMsgJob && (m.WParam == evJobDone || m.WParam == evJobError); },
                kJobBound)
            .has_value();
    // Waiting for the thread after the end message means the copies below come after the job's
    // last post and log line whenever it finishes within the bound.
    handle.WaitFinished(kJobBound);
    run.Events = queue.All();
    run.Log = log.Lines();
    return run;
}

}  // namespace

TJobRun RunJobWith(const std::function<std::shared_ptr<TCommThread>(TWindowHandle, TLogCallback)>& make,
                   const std::function<void(const TJobHandle&)>& whileRunning)
{
    return RunStarted(
        [&](TWindowHandle wnd, TLogCallback log) {
            auto job = make(wnd, std::move(log));
            // Job code 7 is the value the tests expect in evJobStarted and evJobDone.
            job->StartJob(7);
            return job->Handle();
        },
        whileRunning);
}

TJobRun RunAxo7Job(const std::string& port, TFnJob1V0::TBody body, int mode,
                   const std::function<void(const TJobHandle&)>& whileRunning)
{
    return RunStarted(
        [&](TWindowHandle wnd, TLogCallback log) {
            auto job = std::make_shared<TFnJob1V0>(wnd, port, std::move(log), std::move(body));
            job->Start(mode);
            return job->Handle();
        },
        whileRunning);
}

TJobRun RunJob(const std::string& port, TFnJob::TBody body, TCommOptions options)
{
    return RunJobWith([&](TWindowHandle wnd, TLogCallback log) {
        return std::make_shared<TFnJob>(wnd, port, std::move(log), std::move(body), options);
    });
}

TJobFailure TJobRun::Failure() const
{
    // The first evJobError decides. Without one, a default-constructed failure is returned.
    for (const TMessage& m : Events)
        if (m.Msg == kMsgJob && m.WParam == evJobError)
            return FailureOf(m);
    return {};
}

std::vector<std::pair<int64_t, int64_t>> EventPairs(const std::vector<TMessage>& events)
{
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const auto& m : events)
        if (m.Msg == kMsgJob)
            out.emplace_back(m.WParam, m.LParam);
    return out;
}

}  // namespace axo::test
