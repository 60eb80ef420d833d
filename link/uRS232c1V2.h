// Opening and configuring a serial port for one of the two device protocols; the checksums of those
// protocols live in link/uCrc.h.
#pragma once

#include "link/uCrc.h"
#include "platform/uSerial.h"

#include <cstdint>
#include <string>

namespace axo {

// Port modes: 0 the AXO7 job thread, 1 the logger job thread, 3 the logger probe of the port search.
inline constexpr uint8_t kPortModeAxo7 = 0;
inline constexpr uint8_t kPortModeLogger = 1;
inline constexpr uint8_t kPortModeProbe = 3;

struct TPortMode {
    size_t RxBuffer;
    size_t TxBuffer;
    TSerialTimeouts Timeouts;
    bool RaiseRts;
    int PauseAfterOpenMs;
};

// The configuration of a mode; no value for a mode that does not exist.
std::optional<TPortMode> PortModeOf(uint8_t mode);

// A configured port, or a closed one on any failure, whose Failure() tells the port and the
// system's reason; a port whose configuration failed is never left open.
TSerialPort OpenComPort(const std::string& portName, int baudRate, uint8_t mode);
void CloseComPort(TSerialPort& port);

}  // namespace axo
