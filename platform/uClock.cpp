/*
 * Implements the injectable clock. TCancelFlag pairs an atomic flag with a condition variable, so
 * a cancelled sleep wakes at once. TClock measures nominal time from a steady_clock epoch and
 * turns nominal spans into real ones by its scale. One process-wide atomic shared pointer holds
 * the current clock, and TScopedClock swaps it.
 */
#include "platform/uClock.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace axo {

void TCancelFlag::Request()
{
    {
        // The flag is set under the mutex so a waiter between its predicate check and blocking
        // cannot miss the notify.
        std::lock_guard lock(mutex_);
        flag_.store(true, std::memory_order_release);
    }
    cv_.notify_all();
}

bool TCancelFlag::WaitFor(std::chrono::nanoseconds real) const
{
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, real, [this] { return Requested(); });
}

TClock::TClock(double scale, uint32_t tickOffset)
    : scale_(scale > 0 ? scale : 1.0), tickOffset_(tickOffset), epoch_(std::chrono::steady_clock::now())
{
}

int64_t TClock::NowMs() const
{
    const std::chrono::duration<double, std::milli> real = std::chrono::steady_clock::now() - epoch_;
    // Real elapsed ms divided by the scale: with scale 0.05, 100 real ms read as 2000 nominal ms.
    return static_cast<int64_t>(std::floor(real.count() / scale_));
}

uint32_t TClock::TickCount() const
{
    // Widened, offset, then cut to 32 bits: offset 0xFFFFFF00 plus 0x100 ms wraps to 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(NowMs()) + tickOffset_);
}

namespace {

std::chrono::nanoseconds Scaled(double nominalMs, double scale)
{
    // Negative spans count as zero; the 1e18 ns cap keeps the conversion to int64 in range.
    const double ns = std::max(0.0, nominalMs) * scale * 1e6;
    return std::chrono::nanoseconds(static_cast<int64_t>(std::min(ns, 1e18)));
}

}  // namespace

std::chrono::nanoseconds TClock::RealDuration(double nominalMs) const
{
    return Scaled(nominalMs, scale_);
}

std::chrono::nanoseconds TClock::LineDuration(double nominalMs) const
{
    // A scale below 1 is raised to 1: at 0.05, a 100 ms deadline still lasts 100 real ms.
    return Scaled(nominalMs, std::max(scale_, 1.0));
}

bool TClock::Sleep(int64_t ms, const TCancelFlag* cancel) const
{
    {
        // Kept before waiting, so waits cut short are recorded too.
        std::lock_guard lock(waitsMutex_);
        if (waits_)
            waits_->push_back(ms);
    }
    const auto real = RealDuration(static_cast<double>(ms));
    if (!cancel) {
        std::this_thread::sleep_for(real);
        return true;
    }
    // WaitFor is true when cancelled, so Sleep then returns false.
    return !cancel->WaitFor(real);
}

void TClock::RecordWaits() const
{
    std::lock_guard lock(waitsMutex_);
    waits_.emplace();
}

std::vector<int64_t> TClock::RecordedWaits() const
{
    std::lock_guard lock(waitsMutex_);
    return waits_ ? *waits_ : std::vector<int64_t>{};
}

namespace {

std::atomic<std::shared_ptr<const TClock>>& CurrentClock()
{
    static std::atomic<std::shared_ptr<const TClock>> current{std::make_shared<const TClock>()};
    return current;
}

}  // namespace

std::shared_ptr<const TClock> Clock()
{
    return CurrentClock().load();
}

// Keeps the clock it replaced; nested scopes restore correctly only when destroyed in reverse
// order of creation.
TScopedClock::TScopedClock(double scale, uint32_t tickOffset)
    : previous_(CurrentClock().exchange(std::make_shared<const TClock>(scale, tickOffset)))
{
}

TScopedClock::~TScopedClock()
{
    CurrentClock().store(previous_);
}

}  // namespace axo
