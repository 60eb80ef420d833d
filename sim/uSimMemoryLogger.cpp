/*
 * Passes each request to the wrapped register model and optionally filters frames by line rate
 * first. When a rate source is set, frames sent at a rate other than the logger's own are dropped
 * and counted. Status reads are counted, and an action registered for the n-th read runs once,
 * after that read's answer has been built. All counters and the action map are guarded by one
 * mutex, and the wrapped model is called outside it.
 */
#include "sim/uSimMemoryLogger.h"

#include "link/uCommThread.h"
#include "loggers/uCommandSet.h"

namespace axo::sim {

namespace {

bool IsCommand(const TFrame& f, uint8_t command, uint8_t sub)
{
    // Only the low six bits of byte 0 identify the command, so the two top bits never affect the
    // match; byte 1 is the sub-request.
    return (f[0] & 0x3F) == command && f[1] == sub;
}

}  // namespace

TSimReadoutLogger::TSimReadoutLogger(std::shared_ptr<ISimDevice> logger) : logger_(std::move(logger)) {}

std::optional<std::vector<uint8_t>> TSimReadoutLogger::Handle(const TFrame& request)
{
    // The rate source is copied under the lock and then called outside it; the rate comparison
    // takes the lock again.
    std::function<int()> lineBaud;
    {
        std::lock_guard lock(mutex_);
        lineBaud = lineBaud_;
    }
    if (lineBaud) {
        const int line = lineBaud();
        std::lock_guard lock(mutex_);
        // A baud switch is let through at any line rate. Its byte 2 becomes the logger's new rate
        // before the frame reaches the model.
        if (IsCommand(request, cmd::code::kSystem, cmd::sub::system::kSwitchBaud)) {
            // The host may have reopened its port at the new rate before this frame is looked at.
            loggerBaud_ = BaudRateOf(request[2]);
        } else if (line != 0 && line != loggerBaud_) {
            // A line rate of 0 lets every frame through. For example, with the logger at 9600 and
            // the line at 19200, the frame gets no answer and garbled_ becomes 1.
            ++garbled_;
            return std::nullopt;
        }
    }
    auto answer = logger_->Handle(request);
    if (IsCommand(request, cmd::code::kState, cmd::sub::state::kReadStatus)) {
        std::function<void()> action;
        {
            std::lock_guard lock(mutex_);
            // The counter is incremented before the lookup, so the first status read matches n =
            // 1. The action is taken out of the map so that it runs once, and since the answer was
            // already built, its change shows only from the next request.
            const auto it = afterStatus_.find(++statusReads_);
            if (it != afterStatus_.end()) {
                action = std::move(it->second);
                afterStatus_.erase(it);
            }
        }
        // Outside the lock: the action changes the wrapped model, which has its own.
        if (action)
            action();
    }
    return answer;
}

void TSimReadoutLogger::AfterStatusRead(int n, std::function<void()> action)
{
    std::lock_guard lock(mutex_);
    // A second registration for the same n replaces the first.
    afterStatus_[n] = std::move(action);
}

int TSimReadoutLogger::StatusReads() const
{
    std::lock_guard lock(mutex_);
    return statusReads_;
}

void TSimReadoutLogger::SetLineRate(std::function<int()> lineBaud)
{
    std::lock_guard lock(mutex_);
    lineBaud_ = std::move(lineBaud);
}

int TSimReadoutLogger::LoggerBaud() const
{
    std::lock_guard lock(mutex_);
    return loggerBaud_;
}

int TSimReadoutLogger::Garbled() const
{
    std::lock_guard lock(mutex_);
    return garbled_;
}

}  // namespace axo::sim
