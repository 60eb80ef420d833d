/*
 * Runs the jobs of the AXO7 family at kAxo7Baud, reading answer words big-endian. SendCommand
 * repeats one exchange until a valid answer comes. ExecuteCommand sends a command until its answer
 * is accepted, then polls until a poll answer is accepted. An answer with exception status counts
 * as accepted only when HandleException returns true. Identify uses both to check the interface
 * and then the base, and the job body in Process is left to derived classes.
 */
#include "link/uCommThread1V0.h"

#include "link/uDeviceConstants.h"
#include "link/uExceptions1V0.h"
#include "link/uRS232c1V2.h"
#include "link/uVersion.h"

#include <algorithm>

namespace axo {
namespace {

// Pause after a failed command try; polls pause only kPollPauseMs between tries.
constexpr int kAxo7RetryPauseMs = 100;
constexpr int kPollPauseMs = 10;

// A whole answer's bytes came, garbled: the answer is spent. Nothing, part of one, or a frame without
// the answer bit (a request seen again): the answer may still come.
TTryOutcome Axo7TryOutcome(TAxo7Check check)
{
    switch (check) {
    case TAxo7Check::Valid: return TTryOutcome::Answered;
    case TAxo7Check::Timeout:
    case TAxo7Check::BadLength:
    case TAxo7Check::NoAnswerBit: return TTryOutcome::Nothing;
    case TAxo7Check::BadCrcH:
    case TAxo7Check::BadCrcL: return TTryOutcome::Garbled;
    }
    return TTryOutcome::Nothing;
}

}  // namespace

const TAnswerShape kAxo7AnswerShape{
    [](std::span<const uint8_t> bytes) {
        // At least two bytes must have come before the check runs.
        return bytes.size() >= 2 && CheckAxo7Answer(bytes, bytes.size()) == TAxo7Check::Valid;
    },
    [](std::span<const uint8_t> answer) { return !answer.empty() && IsAxo7ExceptionStatus(answer[0]); }};

TCommThread1V0::TCommThread1V0(TWindowHandle window, std::string portName, TLogCallback log)
    : TJobThread(window, std::move(portName), std::move(log), kAxo7AnswerShape)
{
}

TCommThread1V0::~TCommThread1V0() = default;

void TCommThread1V0::Start(int mode)
{
    StartWithCode(mode);
}

void TCommThread1V0::Process()
{
    throw EAxo(err::kUnknownCommand);
}

uint16_t TCommThread1V0::AnswerWord(uint16_t pos) const
{
    return BigEndianWord(Buffer(), pos);
}

char TCommThread1V0::AnswerChar(uint16_t pos) const
{
    return axo7::DisplayChar(AnswerByte(pos));
}

std::span<const uint8_t> TCommThread1V0::Answer() const
{
    return std::span<const uint8_t>(Buffer().data(), answerLength_);
}

bool TCommThread1V0::Transceive(const TAxo7Request& request, uint16_t n)
{
    // For example, n = 6 expects 8 bytes; a length beyond the buffer raises before anything is
    // sent.
    const size_t length = size_t{n} + 2;
    if (length > kBufferSize)
        throw EAxo(err::kPortIo, "ReadFile > " + std::to_string(kBufferSize));
    // Cleared first, so Answer() is empty after a failed try.
    answerLength_ = 0;
    const size_t received = ExchangeTry(request.Encode(), length);
    const TAxo7Check check = CheckAxo7Answer(std::span<const uint8_t>(Buffer().data(), received), length);
    AccountTry(Axo7TryOutcome(check), length);
    switch (check) {
    case TAxo7Check::Timeout: Log("Timeout"); return false;
    case TAxo7Check::BadLength: Log("bad length"); return false;
    case TAxo7Check::BadCrcH: Log("bad crc H"); return false;
    case TAxo7Check::BadCrcL: Log("bad crc L"); return false;
    case TAxo7Check::NoAnswerBit: Log("no answer bit"); return false;
    case TAxo7Check::Valid: break;
    }
    answerLength_ = length;
    return true;
}

void TCommThread1V0::SendCommand(const TAxo7Request& request, uint16_t n)
{
    BeginRequest();
    for (;;) {
        CheckTerminated();
        if (Transceive(request, n))
            return;
        // Retries without bound until a valid answer comes or the thread is terminated.
        SleepMs(kAxo7RetryPauseMs);
        Log("Sleep 0");
    }
}

bool TCommThread1V0::HandleException()
{
    // An exception code that Axo7ExceptionError does not map makes this return false, so the
    // caller retries. It returns true when the exception is deferred, and otherwise raises. Device
    // exceptions carry the numeric code.
    const uint8_t code = axo7::DecodeExceptionCode(Answer());
    Log("Exception= " + std::to_string(code));
    const auto error = Axo7ExceptionError(code);
    if (!error)
        return false;
    if (DeferException())
        return true;
    if (*error == err::kDeviceException)
        throw EAxo::CreateNum(*error, code);
    throw EAxo(*error);
}

void TCommThread1V0::ExecuteCommand(const TAxo7Request& request)
{
    BeginRequest();
    for (;;) {
        CheckTerminated();
        if (Transceive(request)) {
            // An unmapped exception code counts as not accepted, so the command is sent again
            // after the pause.
            if (!IsAxo7ExceptionStatus(AnswerByte(0)) || HandleException())
                break;
        }
        SleepMs(kAxo7RetryPauseMs);
        Log("Sleep 1");
    }
    // The poll phase starts its own request. When ExecuteCommand returns, Answer() holds the
    // accepted poll answer, not the command's answer.
    BeginRequest();
    for (;;) {
        CheckTerminated();
        if (Transceive(axo7::Poll())) {
            if (!IsAxo7ExceptionStatus(AnswerByte(0)) || HandleException())
                return;
        }
        SleepMs(kPollPauseMs);
        Log("Sleep 3");
    }
}

void TCommThread1V0::Identify(const std::function<bool(uint16_t type)>& acceptBaseType)
{
    SendCommand(axo7::InterfaceEcho());
    // An answer that is not an echo ends Identify without an error, and the interface identity is
    // never asked.
    if (!axo7::IsEchoAnswer(Answer()))
        return;
    SendCommand(axo7::InterfaceIdentity());
    const axo7::TIdentity interfaceId = axo7::DecodeIdentity(Answer());
    // The interface must report the AXO7 class with a known version.
    if (interfaceId.Type != device::kClassAxo7 || !IsKnownVersion(interfaceId.Type, interfaceId.Version))
        throw EAxo(err::kUnknownModule);
    SendCommand(axo7::InterfaceReset());
    // The base is reached through ExecuteCommand, so each check below reads the poll answer.
    ExecuteCommand(axo7::BaseEcho());
    if (!axo7::IsEchoAnswer(Answer()))
        return;
    ExecuteCommand(axo7::BaseIdentity());
    const axo7::TIdentity base = axo7::DecodeIdentity(Answer());
    // The caller's predicate decides which base types are accepted; the version must also be
    // known.
    if (!acceptBaseType(base.Type) || !IsKnownVersion(base.Type, base.Version))
        throw EAxo(err::kUnknownModule);
}

void TCommThread1V0::Execute()
{
    RunJobOnPort(kAxo7Baud, kPortModeAxo7, [this] { Process(); });
}

}  // namespace axo
