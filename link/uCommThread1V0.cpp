#include "link/uCommThread1V0.h"

#include "link/uDeviceConstants.h"
#include "link/uExceptions1V0.h"
#include "link/uFrameExchange.h"
#include "link/uRS232c1V2.h"
#include "link/uVersion.h"

#include <algorithm>

namespace axo {
namespace {

constexpr int kAxo7RetryPauseMs = 100;
constexpr int kPollPauseMs = 10;
constexpr uint8_t kDegreeSign = 176;

bool IsEchoAnswer(uint8_t b1, uint8_t b2)
{
    return b1 == device::kAxo7EchoAnswer1 && b2 == device::kAxo7EchoAnswer2;
}

}  // namespace

TCommThread1V0::TCommThread1V0(TWindowHandle window, std::string portName, TLogCallback log)
    : TJobThread(window, std::move(portName), std::move(log))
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
    const uint8_t b = AnswerByte(pos);
    if (b == 16)
        return static_cast<char>(kDegreeSign);
    if ((b >= 32 && b <= 95) || (b >= 97 && b <= 125))
        return static_cast<char>(b);
    return ' ';
}

bool TCommThread1V0::Transceive(uint8_t command, uint16_t n, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5)
{
    const size_t length = size_t{n} + 2;
    if (length > kBufferSize)
        throw EAxo(err::kPortIo, "ReadFile > " + std::to_string(kBufferSize));
    const TAxo7Frame frame = TAxo7Request{command, {p1, p2, p3, p4, p5}}.Encode();
    if (!LateAnswers().BeforeRequest(Port()))
        throw EAxo(err::kPortIo, kOutOfStepMessage);
    std::copy(frame.begin(), frame.end(), Buffer().begin());
    const TFrameExchange x = ExchangeFrame(Port(), Buffer(), length, LateAnswers().MayPurge());
    if (x.PortError)
        throw EAxo(err::kPortIo, x.PortError);
    const TAxo7Check check = CheckAxo7Answer(std::span<const uint8_t>(Buffer().data(), x.Received), length);
    LateAnswers().AfterRequest(check == TAxo7Check::Valid, length);
    switch (check) {
    case TAxo7Check::Timeout: Log("Timeout"); return false;
    case TAxo7Check::BadLength: Log("bad length"); return false;
    case TAxo7Check::BadCrcH: Log("bad crc H"); return false;
    case TAxo7Check::BadCrcL: Log("bad crc L"); return false;
    case TAxo7Check::NoAnswerBit: Log("no answer bit"); return false;
    case TAxo7Check::Valid: break;
    }
    return true;
}

void TCommThread1V0::SendCommand(uint8_t command, uint16_t n, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4,
                                 uint8_t p5)
{
    for (;;) {
        CheckTerminated();
        if (Transceive(command, n, p1, p2, p3, p4, p5))
            return;
        SleepMs(kAxo7RetryPauseMs);
        Log("Sleep 0");
    }
}

bool TCommThread1V0::HandleException()
{
    const uint8_t code = AnswerByte(kAxo7ExceptionCodePos);
    Log("Exception= " + std::to_string(code));
    const auto error = Axo7ExceptionError(code);
    if (!error)
        return false;
    if (*error == err::kDeviceException)
        throw EAxo::CreateNum(*error, code);
    throw EAxo(*error);
}

void TCommThread1V0::ExecuteCommand(uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5)
{
    for (;;) {
        CheckTerminated();
        if (Transceive(command, kAxo7AnswerLength, p1, p2, p3, p4, p5)) {
            if (!IsAxo7ExceptionStatus(AnswerByte(0)))
                break;
            HandleException();
        }
        SleepMs(kAxo7RetryPauseMs);
        Log("Sleep 1");
    }
    for (;;) {
        CheckTerminated();
        if (Transceive(kAxo7PollCommand, kAxo7AnswerLength)) {
            if (!IsAxo7ExceptionStatus(AnswerByte(0)))
                return;
            HandleException();
        }
        SleepMs(kPollPauseMs);
        Log("Sleep 3");
    }
}

void TCommThread1V0::Identify(const std::function<bool(uint16_t type)>& acceptBaseType)
{
    const auto& e = device::kAxo7EchoProbe;
    SendCommand(0, kAxo7AnswerLength, 1, e[0], e[1], e[2], e[3]);
    if (!IsEchoAnswer(AnswerByte(1), AnswerByte(2)))
        return;
    SendCommand(1, kAxo7AnswerLength, 0, 0, 0, 0, 1);
    if (AnswerWord(2) != device::kClassAxo7 || !IsKnownVersion(AnswerWord(2), AnswerWord(4)))
        throw EAxo(err::kUnknownModule);
    SendCommand(11, kAxo7AnswerLength);
    ExecuteCommand(32, 1, e[0], e[1], e[2], e[3]);
    if (!IsEchoAnswer(AnswerByte(1), AnswerByte(2)))
        return;
    ExecuteCommand(33, 0, 0, 0, 0, 1);
    const uint16_t type = AnswerWord(2);
    if (!acceptBaseType(type) || !IsKnownVersion(type, AnswerWord(4)))
        throw EAxo(err::kUnknownModule);
}

void TCommThread1V0::Execute()
{
    RunJobOnPort(kAxo7Baud, kPortModeAxo7, [this] { Process(); });
}

}  // namespace axo
