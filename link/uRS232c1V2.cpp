/*
 * Maps a port mode to its buffer sizes, timeouts, RTS use and settling pause, and opens a port set
 * up that way, closing it again on any failure.
 */
#include "link/uRS232c1V2.h"

#include "platform/uClock.h"

#include <cerrno>

namespace axo {

std::optional<TPortMode> PortModeOf(uint8_t mode)
{
    switch (mode) {
    // Only mode 0 raises RTS and waits 500 ms after opening; modes 1 and 3 share one setup.
    case kPortModeAxo7: return TPortMode{2000, 2000, TSerialTimeouts{0, 1000, 0, 100}, true, 500};
    case kPortModeLogger:
    case kPortModeProbe: return TPortMode{1000, 1000, TSerialTimeouts{1, 500, 0, 100}, false, 0};
    default: return std::nullopt;
    }
}

TSerialPort OpenComPort(const std::string& portName, int baudRate, uint8_t mode)
{
    TSerialPort port;
    const auto m = PortModeOf(mode);
    if (!m || !port.Open(portName))
        return port;  // closed, with what made it fail
    try {
        // The steps run in order and stop at the first that fails; RTS is set only where the mode
        // asks for it.
        const bool ok = port.SetLine(baudRate) && port.SetupBuffers(m->RxBuffer, m->TxBuffer) &&
                        port.SetTimeouts(m->Timeouts) && port.SetDtr(true) && (!m->RaiseRts || port.SetRts(true));
        if (!ok) {
            port.NoteFailure(EINVAL);
            port.Close();
            return port;
        }
        if (m->PauseAfterOpenMs > 0)
            Clock()->Sleep(m->PauseAfterOpenMs);
    } catch (...) {
        // An exception while configuring is noted as EIO, and the port is closed just as for a
        // failed step.
        port.NoteFailure(EIO);
        port.Close();
    }
    return port;
}

void CloseComPort(TSerialPort& port)
{
    port.Close();
}

}  // namespace axo
