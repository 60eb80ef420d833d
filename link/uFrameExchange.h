// The port side of one request exchange, the same in both framings: clear the error state, purge,
// write the 8-byte request, read the answer into the same buffer.
#pragma once

#include "platform/uSerial.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace axo {

inline constexpr size_t kRequestFrameSize = 8;

struct TFrameExchange {
    // The port function that failed ("ClearCommError", "PurgeComm", "WriteFile", "WriteFile <> 8",
    // "ReadFile"), or nullptr.
    const char* PortError = nullptr;
    size_t Received = 0;
};

// buffer: bytes 0 to 7 hold the request; answerLength bytes are read into the same place (0: nothing
// is read). An answer longer than the buffer fails as "ReadFile". Without purge, what waits on the
// line stays and is read as the start of the answer (the caller has made sure that nothing waits). A port
// function that fails notes the system's reason on the port (Failure()).
TFrameExchange ExchangeFrame(TSerialPort& port, std::span<uint8_t> buffer, size_t answerLength, bool purge = true);

}  // namespace axo
