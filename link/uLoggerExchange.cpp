#include "link/uLoggerExchange.h"

#include <algorithm>

namespace axo {

TLoggerExchange ExchangeLoggerFrame(TSerialPort& port, std::span<uint8_t> buffer, size_t answerLength)
{
    TLoggerExchange r;
    if (buffer.size() < kLoggerFrameSize || answerLength > buffer.size()) {
        r.PortError = "ReadFile";
        return r;
    }
    if (!port.CheckValid()) {
        r.PortError = "ClearCommError";
        return r;
    }
    if (!port.Purge()) {
        r.PortError = "PurgeComm";
        return r;
    }
    size_t written = 0;
    if (!port.Write(buffer.first(kLoggerFrameSize), written)) {
        r.PortError = "WriteFile";
        return r;
    }
    if (written != kLoggerFrameSize) {
        r.PortError = "WriteFile <> 8";
        return r;
    }
    if (answerLength == 0) {
        r.Check = TAnswerCheck::Valid;
        return r;
    }
    if (!port.Read(buffer.first(answerLength), r.Received)) {
        r.PortError = "ReadFile";
        return r;
    }
    r.Check = CheckLoggerAnswer(buffer.first(r.Received), answerLength);
    return r;
}

}  // namespace axo
