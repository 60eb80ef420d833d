// One logger exchange over an open port, shared by the transport thread and the port probe: clear
// the error state, purge, write the 8-byte frame, read and check the answer.
#pragma once

#include "link/uLoggerFrame.h"
#include "platform/uSerial.h"

#include <span>

namespace axo {

struct TLoggerExchange {
    TAnswerCheck Check = TAnswerCheck::Timeout;
    // The port function that failed ("ClearCommError", "PurgeComm", "WriteFile", "WriteFile <> 8",
    // "ReadFile"), or nullptr; Check is then meaningless.
    const char* PortError = nullptr;
    size_t Received = 0;
};

// buffer: bytes 0 to 7 hold the frame to write; the answer of answerLength bytes is read into the
// same place (0: nothing is read, Check is Valid). answerLength must not exceed buffer.size(). purge
// as for ExchangeFrame.
TLoggerExchange ExchangeLoggerFrame(TSerialPort& port, std::span<uint8_t> buffer, size_t answerLength,
                                    bool purge = true);

}  // namespace axo
