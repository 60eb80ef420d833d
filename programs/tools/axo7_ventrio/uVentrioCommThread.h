// The job thread of the Ventrio tool: identifies the device, checks that no recording runs, and reads
// or writes the file number and the two calibration dates in the device's service memory.
#pragma once

#include "link/uCommThread1V0.h"

#include <cstdint>
#include <memory>

namespace axo::ventrio {

// The device's service values; the years are counted from 2000 (stored modulo 100).
struct TVentrioRecord {
    uint16_t FileNumber = 0;
    uint8_t FlowYear = 0;
    uint8_t FlowMonth = 0;
    uint8_t FlowDay = 0;
    uint8_t AirYear = 0;
    uint8_t AirMonth = 0;
    uint8_t AirDay = 0;
};

// Device memory address of the file number's high byte; the low byte and the two dates follow.
inline constexpr uint8_t kFileNumberAddress = 98;
inline constexpr uint8_t kFlowDateAddress = 100;
inline constexpr uint8_t kAirDateAddress = 103;
// Type of the Ventrio's base module.
inline constexpr uint16_t kVentrioBaseType = 17;

class TVentrioCommThread : public TCommThread1V0 {
public:
    using TCommThread1V0::TCommThread1V0;

    // Shared with the window, so a job that outlives it never writes into freed memory.
    void SetDeviceRecord(std::shared_ptr<TVentrioRecord> record) { record_ = std::move(record); }

protected:
    void Process() override;

private:
    void ReadCalibration();
    void WriteCalibration();

    std::shared_ptr<TVentrioRecord> record_ = std::make_shared<TVentrioRecord>();
};

}  // namespace axo::ventrio
