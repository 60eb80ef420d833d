// A simulated logger as a person or a test starts it: a family's register model with a chosen
// serial number and name, and its pseudo-terminal's entry in the serial-port device map.
#pragma once

#include "sim/uSimDevice.h"
#include "sim/uSimLoggerState.h"

#include <array>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace axo::sim {

enum class TSimFamily { Axo40, Axo42, Axo880 };

// "axo40", "axo42" or "axo880", case ignored.
std::optional<TSimFamily> SimFamilyOf(std::string_view text);
const char* SimFamilyName(TSimFamily family);

// The family's default logger with this serial number and name (at most 12 characters are kept);
// its channels' live values move by the wave (Still: they keep what a test sets); an AXO40 or AXO42
// with this firmware version when one is given. AXO40 and AXO42 loggers stay silent for a short
// while after a restart, as the real ones do.
std::shared_ptr<ISimDevice> MakeSimLogger(TSimFamily family, uint32_t serial, const std::string& name,
                                          TSimWave wave = TSimWave::Still,
                                          std::optional<uint16_t> firmware = std::nullopt);
// Nominal milliseconds of that silence.
inline constexpr int kSimRestartSilenceMs = 500;
// Live values of the family's channels that its plausibility ranges accept, moving by the wave.
std::array<TSimLiveValue, 15> PlausibleLiveValues(TSimFamily family, TSimWave wave);
// "still", "ramp" or "sine", case ignored.
std::optional<TSimWave> SimWaveOf(std::string_view text);

// The device-map entry of one simulated port for the object's lifetime.
class TSimRegistration {
public:
    TSimRegistration(std::string valueName, const std::string& portPath);
    ~TSimRegistration();
    TSimRegistration(const TSimRegistration&) = delete;
    TSimRegistration& operator=(const TSimRegistration&) = delete;

    bool Registered() const { return registered_; }
    // Removes the entry now; false when it could not be removed.
    bool Remove();
    const std::string& ValueName() const { return valueName_; }

private:
    std::string valueName_;
    bool registered_ = false;
};

}  // namespace axo::sim
