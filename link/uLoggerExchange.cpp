/*
 * Runs one shared frame exchange and grades what came by the logger framing; a port failure
 * returns at once with Check left at Timeout.
 */
#include "link/uLoggerExchange.h"

#include "link/uFrameExchange.h"

namespace axo {

TLoggerExchange ExchangeLoggerFrame(TSerialPort& port, std::span<uint8_t> buffer, size_t answerLength, bool purge)
{
    TLoggerExchange r;
    const TFrameExchange x = ExchangeFrame(port, buffer, answerLength, purge);
    r.PortError = x.PortError;
    r.Received = x.Received;
    if (x.PortError)
        return r;
    // With no answer expected, nothing is checked and the exchange counts as Valid.
    r.Check = answerLength == 0 ? TAnswerCheck::Valid : CheckLoggerAnswer(buffer.first(r.Received), answerLength);
    return r;
}

}  // namespace axo
