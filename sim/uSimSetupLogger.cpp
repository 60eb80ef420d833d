/*
 * Sits in front of another device model and answers format polls busy after the erase of blocks
 * chosen by SetEraseBusyPolls. Everything else, the erase request included, goes on to the wrapped
 * model.
 */
#include "sim/uSimSetupLogger.h"

#include "link/uDeviceConstants.h"
#include "loggers/uCommandSet.h"
#include "sim/uSimPeer.h"

namespace axo::sim {

TSimSetupLogger::TSimSetupLogger(std::shared_ptr<ISimDevice> logger) : logger_(std::move(logger)) {}

void TSimSetupLogger::SetEraseBusyPolls(uint16_t block, int polls)
{
    std::lock_guard lock(mutex_);
    busyPolls_[block] = polls;
}

int TSimSetupLogger::BusyPollsAnswered() const
{
    std::lock_guard lock(mutex_);
    return answered_;
}

std::optional<std::vector<uint8_t>> TSimSetupLogger::Handle(const TFrame& request)
{
    const uint8_t command = request[0] & 0x3F;
    if (command == cmd::code::kFormat) {
        std::lock_guard lock(mutex_);
        if (request[1] == cmd::sub::format::kEraseBlock) {
            // The block is little-endian in bytes 3 and 4. Each erase resets pending_ to that
            // block's count, or to 0 for a block not listed.
            const uint16_t block = static_cast<uint16_t>(request[3] | request[4] << 8);
            const auto it = busyPolls_.find(block);
            pending_ = it == busyPolls_.end() ? 0 : it->second;
        } else if (request[1] == cmd::sub::format::kFormatPoll && pending_ != 0) {
            if (pending_ > 0)
                --pending_;
            ++answered_;
            return Answer8(device::kStatusOk);  // r1 bit 7 clear: still erasing
        }
    }
    return logger_->Handle(request);
}

}  // namespace axo::sim
