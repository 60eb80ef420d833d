// What a simulated device behind a pseudo-terminal must do: answer one checked request frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace axo::sim {

using TFrame = std::array<uint8_t, 8>;

// The bytes of a Stray fault: fewer than any answer, so never one.
inline const std::vector<uint8_t> kStrayBytes = {0x13, 0x37, 0x42};

class ISimDevice {
public:
    virtual ~ISimDevice() = default;
    // Called for every request frame whose CRC was right and that is not a wake frame. Returns the
    // whole answer (status byte, data, CRC byte), or no value when the device does not answer.
    virtual std::optional<std::vector<uint8_t>> Handle(const TFrame& request) = 0;
};

}  // namespace axo::sim
