#include "link/uFrameExchange.h"

#include <cerrno>

namespace axo {

namespace {

// The system's reason of a port function that failed; a port whose line hung up (a pulled cable)
// reports it as an I/O error, as the device's driver does.
int ReasonOf(int error)
{
    return error != 0 ? error : EIO;
}

}  // namespace

TFrameExchange ExchangeFrame(TSerialPort& port, std::span<uint8_t> buffer, size_t answerLength, bool purge)
{
    TFrameExchange r;
    if (buffer.size() < kRequestFrameSize || answerLength > buffer.size()) {
        r.PortError = "ReadFile";
        return r;
    }
    errno = 0;
    int error = 0;
    if (!port.CheckValid()) {
        r.PortError = "ClearCommError";
        error = EIO;
    } else if (purge && !port.Purge()) {
        r.PortError = "PurgeComm";
        error = ReasonOf(errno);
    } else {
        size_t written = 0;
        if (!port.Write(buffer.first(kRequestFrameSize), written)) {
            r.PortError = "WriteFile";
            error = ReasonOf(errno);
        } else if (written != kRequestFrameSize) {
            r.PortError = "WriteFile <> 8";
            error = ETIMEDOUT;
        } else if (answerLength > 0 && !port.Read(buffer.first(answerLength), r.Received)) {
            r.PortError = "ReadFile";
            error = ReasonOf(errno);
        }
    }
    if (r.PortError)
        port.NoteFailure(error);
    return r;
}

}  // namespace axo
