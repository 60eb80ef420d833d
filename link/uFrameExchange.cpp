#include "link/uFrameExchange.h"

namespace axo {

TFrameExchange ExchangeFrame(TSerialPort& port, std::span<uint8_t> buffer, size_t answerLength, bool purge)
{
    TFrameExchange r;
    if (buffer.size() < kRequestFrameSize || answerLength > buffer.size())
        r.PortError = "ReadFile";
    else if (!port.CheckValid())
        r.PortError = "ClearCommError";
    else if (purge && !port.Purge())
        r.PortError = "PurgeComm";
    else {
        size_t written = 0;
        if (!port.Write(buffer.first(kRequestFrameSize), written))
            r.PortError = "WriteFile";
        else if (written != kRequestFrameSize)
            r.PortError = "WriteFile <> 8";
        else if (answerLength > 0 && !port.Read(buffer.first(answerLength), r.Received))
            r.PortError = "ReadFile";
    }
    return r;
}

}  // namespace axo
