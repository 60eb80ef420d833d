// A simulated logger as the set-up jobs meet it: wraps a register model and keeps the erase of
// chosen memory blocks busy for a number of polls, or for ever, so that the format job's poll
// limit can be met exactly without slowing every other block.
#pragma once

#include "sim/uSimDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace axo::sim {

class TSimSetupLogger : public ISimDevice {
public:
    static constexpr int kNeverFinishes = -1;

    explicit TSimSetupLogger(std::shared_ptr<ISimDevice> logger);

    std::optional<std::vector<uint8_t>> Handle(const TFrame& request) override;

    // After the erase of this block the next `polls` erase polls report it busy (kNeverFinishes:
    // every poll until the next erase).
    void SetEraseBusyPolls(uint16_t block, int polls);
    // Erase polls that were answered busy.
    int BusyPollsAnswered() const;

private:
    std::shared_ptr<ISimDevice> logger_;
    mutable std::mutex mutex_;
    std::map<uint16_t, int> busyPolls_;
    int pending_ = 0;
    int answered_ = 0;
};

}  // namespace axo::sim
