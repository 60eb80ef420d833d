// Simulated loggers with recordings in their flash, for tests and the axo_sim program.
#pragma once

#include "sim/uPageBuilder.h"
#include "sim/uSimDevice.h"
#include "sim/uSimFlash.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace axo::sim {

// A finished recording of n samples, channels 0 and 7 by turns, 100 ticks apart, raw words rawBase
// on (plausible values in every family), from firstPage on.
TRecordingSpec AlternatingRecording(uint16_t firstPage, uint64_t start, int n, uint16_t rawBase);

// A flash connected to a simulated logger of MakeSimLogger, and how to put a flash status into the
// logger's registers.
struct TSimLoggerFlash {
    std::shared_ptr<TSimFlash> Flash = std::make_shared<TSimFlash>();
    std::function<void(const TFlashStatus&)> ApplyStatus;
};
TSimLoggerFlash AttachFlash(const std::shared_ptr<ISimDevice>& logger);

}  // namespace axo::sim
