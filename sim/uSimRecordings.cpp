/*
 * Builds test recordings and connects a new flash to a simulated logger model.
 */
#include "sim/uSimRecordings.h"

#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimLoggerAXO880.h"

namespace axo::sim {

// Sample k: channel 0 for even k and 7 for odd k, time start + 100(k+1), raw rawBase + k; k = 0
// gives channel 0 at start + 100.
TRecordingSpec AlternatingRecording(uint16_t firstPage, uint64_t start, int n, uint16_t rawBase)
{
    TRecordingSpec plan;
    plan.FirstPage = firstPage;
    plan.StartTime = start;
    for (int k = 0; k < n; ++k)
        plan.Samples.push_back(
            {k % 2 == 0 ? 0 : 7, static_cast<int64_t>(start) + 100 * (k + 1), static_cast<uint16_t>(rawBase + k)});
    return plan;
}

// Only the AXO880 and AXO4x models get the flash; for any other device it stays unconnected and
// ApplyStatus does nothing.
TSimLoggerFlash AttachFlash(const std::shared_ptr<ISimDevice>& logger)
{
    TSimLoggerFlash f;
    if (auto m880 = std::dynamic_pointer_cast<TSimAXO880>(logger)) {
        m880->SetMemory(f.Flash);
        f.ApplyStatus = [m880](const TFlashStatus& s) { ApplyFlashStatus(*m880, s); };
    } else if (auto m4x = std::dynamic_pointer_cast<TSimAXO4x>(logger)) {
        m4x->SetMemory(f.Flash);
        f.ApplyStatus = [m4x](const TFlashStatus& s) { ApplyFlashStatus(*m4x, s); };
    } else {
        f.ApplyStatus = [](const TFlashStatus&) {};
    }
    return f;
}

}  // namespace axo::sim
