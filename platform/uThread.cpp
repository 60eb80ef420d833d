#include "platform/uThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace axo {
namespace {

struct TJobRegistry {
    std::mutex mutex;
    std::condition_variable cv;
    size_t running = 0;
    std::vector<std::weak_ptr<TJobControl>> controls;
};

TJobRegistry& Jobs()
{
    static TJobRegistry registry;
    return registry;
}

std::atomic<int> g_joining{0};
std::atomic<bool> g_guiGone{false};

void MarkGuiGone()
{
    g_guiGone = true;
}

bool GuiUnavailable()
{
    return g_guiGone || g_joining > 0 || !QCoreApplication::instance() || QCoreApplication::closingDown();
}

}  // namespace

TJobState TJobControl::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

void TJobControl::SetState(TJobState s)
{
    {
        std::lock_guard lock(mutex_);
        state_ = s;
    }
    cv_.notify_all();
}

bool TJobControl::WaitFinished(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return state_ == TJobState::Finished; });
}

void TJobHandle::Terminate() const
{
    if (const auto c = control_.lock())
        c->RequestTerminate();
}

TJobState TJobHandle::State() const
{
    const auto c = control_.lock();
    return c ? c->State() : TJobState::Finished;
}

bool TJobHandle::WaitFinished(std::chrono::milliseconds timeout) const
{
    const auto c = control_.lock();
    return !c || c->WaitFinished(timeout);
}

TThread::TThread() : control_(std::make_shared<TJobControl>()) {}

TThread::~TThread()
{
    if (thread_.joinable()) {
        // The last reference went away on the job thread itself: that thread is ending.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void TThread::Resume()
{
    auto self = shared_from_this();  // std::bad_weak_ptr when not owned by a shared_ptr
    if (started_.exchange(true))
        return;
    auto& reg = Jobs();
    {
        std::lock_guard lock(reg.mutex);
        ++reg.running;
        std::erase_if(reg.controls, [](const auto& w) { return w.expired(); });
        reg.controls.push_back(control_);
    }
    control_->SetState(TJobState::Running);
    thread_ = std::thread([self = std::move(self)]() mutable {
        try {
            self->Execute();
        } catch (...) {
            // Subclasses report their failures; nothing may end the program from here.
        }
        // Free the job object first (when no one else holds it), so a finished job is also gone.
        auto control = self->control_;
        self.reset();
        auto& r = Jobs();
        {
            // One step for every observer: a job seen finished is no longer counted as running.
            std::lock_guard lock(r.mutex);
            control->SetState(TJobState::Finished);
            --r.running;
        }
        control.reset();
        r.cv.notify_all();
    });
}

bool TThread::SleepMs(int64_t ms) const
{
    return Clock()->Sleep(ms, &control_->TerminateFlag());
}

size_t RunningJobCount()
{
    auto& reg = Jobs();
    std::lock_guard lock(reg.mutex);
    return reg.running;
}

bool JoinAllJobs(std::chrono::milliseconds bound, bool terminate, const std::function<bool()>& giveUp)
{
    ++g_joining;
    auto& reg = Jobs();
    std::unique_lock lock(reg.mutex);
    if (terminate)
        for (const auto& w : reg.controls)
            if (const auto c = w.lock())
                c->RequestTerminate();
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // giveUp may come true where nothing wakes the wait (a signal handler): it is looked at in steps.
    const std::chrono::milliseconds step = giveUp ? std::chrono::milliseconds(20) : bound;
    bool done = false;
    for (;;) {
        done = reg.running == 0;
        const auto now = std::chrono::steady_clock::now();
        if (done || now >= deadline || (giveUp && giveUp()))
            break;
        reg.cv.wait_until(lock, std::min(deadline, now + step));
    }
    lock.unlock();
    --g_joining;
    return done;
}

namespace {

enum class TCallState { Pending, Running, Done, Abandoned };

struct TCall {
    std::mutex mutex;
    std::condition_variable cv;
    TCallState state = TCallState::Pending;
};

}  // namespace

bool SynchronizeCall(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || GuiUnavailable())
        return false;
    if (QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(MarkGuiGone); });

    auto call = std::make_shared<TCall>();
    QMetaObject::invokeMethod(
        app,
        [call, &fn] {
            {
                std::lock_guard lock(call->mutex);
                if (call->state != TCallState::Pending)
                    return;  // the caller gave up; fn and its references may be gone
                call->state = TCallState::Running;
            }
            try {
                fn();
            } catch (...) {
            }
            {
                std::lock_guard lock(call->mutex);
                call->state = TCallState::Done;
            }
            call->cv.notify_all();
        },
        Qt::QueuedConnection);

    std::unique_lock lock(call->mutex);
    for (;;) {
        if (call->state == TCallState::Done)
            return true;
        // A call already running finishes on the GUI thread; only a pending one may be dropped.
        if (call->state == TCallState::Pending && GuiUnavailable()) {
            call->state = TCallState::Abandoned;
            return false;
        }
        call->cv.wait_for(lock, std::chrono::milliseconds(20));
    }
}

}  // namespace axo
