// A simulated logger as the read-out meets it: wraps a register model and lets a test change the
// logger between two status reads (a page written to flash while the host looks), and answers
// only while the host's line runs at the rate the logger switched to.
#pragma once

#include "sim/uSimDevice.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace axo::sim {

class TSimReadoutLogger : public ISimDevice {
public:
    explicit TSimReadoutLogger(std::shared_ptr<ISimDevice> logger);

    std::optional<std::vector<uint8_t>> Handle(const TFrame& request) override;

    // Runs once right after the n-th status read [2:1] (counted from 1) was answered.
    void AfterStatusRead(int n, std::function<void()> action);
    int StatusReads() const;

    // With a source of the host's line rate (bits per second, 0 unknown) the logger keeps its own
    // rate from the baud-switch requests and does not understand frames sent at another one.
    void SetLineRate(std::function<int()> lineBaud);
    int LoggerBaud() const;
    // Frames dropped because the host sent them at another rate.
    int Garbled() const;

private:
    std::shared_ptr<ISimDevice> logger_;
    mutable std::mutex mutex_;
    std::map<int, std::function<void()>> afterStatus_;
    int statusReads_ = 0;
    std::function<int()> lineBaud_;
    int loggerBaud_ = 9600;
    int garbled_ = 0;
};

}  // namespace axo::sim
