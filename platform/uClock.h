// Stands in for GetTickCount and Sleep: every wait and time-out of the suite reads this one
// injectable clock, so tests run the same code with a scaled-down time base.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace axo {

// A request that cuts sleeps short (the terminate request of a job).
class TCancelFlag {
public:
    void Request();
    bool Requested() const { return flag_.load(std::memory_order_acquire); }
    // Waits up to the real duration; true when the request came.
    bool WaitFor(std::chrono::nanoseconds real) const;

private:
    std::atomic<bool> flag_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
};

class TClock {
public:
    // scale: real milliseconds per nominal millisecond (1 = real time, 0.05 = twenty times faster).
    // tickOffset: added to TickCount, so tests can start just below the 32-bit wrap.
    explicit TClock(double scale = 1.0, uint32_t tickOffset = 0);

    // Nominal milliseconds since the clock was made; monotonic.
    int64_t NowMs() const;
    // Wrapping 32-bit millisecond tick; compare ticks by unsigned difference only.
    uint32_t TickCount() const;
    // Waits ms nominal milliseconds; false when cancel cut the wait short.
    bool Sleep(int64_t ms, const TCancelFlag* cancel = nullptr) const;
    // The real time that a nominal span takes on this clock (waits, pauses, timers).
    std::chrono::nanoseconds RealDuration(double nominalMs) const;
    // The real time of a deadline on a serial line: the scaled span, but never less than the nominal
    // span in real time. A device answers in its own time, whatever the clock of the program; a
    // faster clock must not make a healthy exchange time out because a thread was scheduled late.
    std::chrono::nanoseconds LineDuration(double nominalMs) const;
    double Scale() const { return scale_; }

    // Tests: from now on keep every wait asked of this clock (nominal ms, in the order asked, also
    // the ones cut short); starting again forgets the earlier ones. Safe from any thread.
    void RecordWaits() const;
    // The waits kept since RecordWaits; empty when not recording.
    std::vector<int64_t> RecordedWaits() const;

private:
    double scale_;
    uint32_t tickOffset_;
    std::chrono::steady_clock::time_point epoch_;
    mutable std::mutex waitsMutex_;
    mutable std::optional<std::vector<int64_t>> waits_;  // none: not recording
};

// The clock in use. Keep the returned pointer only for the duration of one wait.
std::shared_ptr<const TClock> Clock();

// Installs a clock for its lifetime (tests); restores the previous one afterwards.
class TScopedClock {
public:
    explicit TScopedClock(double scale, uint32_t tickOffset = 0);
    ~TScopedClock();
    TScopedClock(const TScopedClock&) = delete;
    TScopedClock& operator=(const TScopedClock&) = delete;

private:
    std::shared_ptr<const TClock> previous_;
};

}  // namespace axo
