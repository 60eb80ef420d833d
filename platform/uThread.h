// Stands in for TThread (created suspended, Resume, FreeOnTerminate, Terminate/Terminated) and
// Synchronize. A job keeps itself alive while it runs; its owner holds only a TJobHandle.
#pragma once

#include "platform/uClock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace axo {

enum class TJobState { Created, Running, Finished };

// Shared between the job and every handle to it.
class TJobControl {
public:
    void RequestTerminate() { terminate_.Request(); }
    bool TerminateRequested() const { return terminate_.Requested(); }
    const TCancelFlag& TerminateFlag() const { return terminate_; }
    TJobState State() const;
    void SetState(TJobState s);
    // Real-time wait until the job has finished; true when it has.
    bool WaitFinished(std::chrono::milliseconds timeout) const;

private:
    TCancelFlag terminate_;
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    TJobState state_ = TJobState::Created;
};

// What a window keeps of a job: a weak reference. Everything is a no-op once the job is gone.
class TJobHandle {
public:
    TJobHandle() = default;
    explicit TJobHandle(std::weak_ptr<TJobControl> control) : control_(std::move(control)) {}

    void Terminate() const;
    // Finished also when the job object is gone or the handle is empty.
    TJobState State() const;
    bool Running() const { return State() == TJobState::Running; }
    bool WaitFinished(std::chrono::milliseconds timeout) const;
    bool Empty() const { return control_.expired(); }
    void Reset() { control_.reset(); }

private:
    std::weak_ptr<TJobControl> control_;
};

// A job thread. Create it with std::make_shared, configure it, then Resume (once): from then on the
// thread keeps the object alive until Execute returns and frees it itself when no one else holds it.
// An exception escaping Execute ends the job quietly; subclasses report their own.
class TThread : public std::enable_shared_from_this<TThread> {
public:
    TThread();
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts Execute on the thread; later calls do nothing. Throws std::logic_error when the object
    // is not owned by a std::shared_ptr.
    void Resume();
    void Terminate() { control_->RequestTerminate(); }
    bool Terminated() const { return control_->TerminateRequested(); }
    TJobState State() const { return control_->State(); }
    TJobHandle Handle() const { return TJobHandle(control_); }

protected:
    virtual void Execute() = 0;
    // Waits through the clock; false when a terminate request cut the wait short.
    bool SleepMs(int64_t ms) const;
    const TCancelFlag& TerminateFlag() const { return control_->TerminateFlag(); }

private:
    std::shared_ptr<TJobControl> control_;
    std::thread thread_;
    std::atomic<bool> started_{false};
};

// Jobs started and not yet ended.
size_t RunningJobCount();
// At program end: asks every running job to terminate (when terminate is set) and waits up to the
// real bound for all of them to end; true when none is left. Pending synchronised calls give up.
// The wait also ends as soon as giveUp holds (looked at every 20 ms), for a user who will not wait.
bool JoinAllJobs(std::chrono::milliseconds bound, bool terminate = true, const std::function<bool()>& giveUp = {});

// Runs fn on the GUI thread (the thread of the application object) and waits for it. Gives false
// without running fn when there is no application, it is closing down, or JoinAllJobs is waiting.
// On the GUI thread itself fn runs at once.
bool SynchronizeCall(const std::function<void()>& fn);

template <class R>
R Synchronize(const std::function<R()>& fn, R defaultValue)
{
    std::optional<R> result;
    SynchronizeCall([&] { result = fn(); });
    return result ? std::move(*result) : std::move(defaultValue);
}

}  // namespace axo
