/*
 * Runs the jobs of the logger families over 8-byte requests. Execute clears the baud and failure
 * state and runs RunJob on the port at 9600 baud, with a callback that posts that rate to the
 * window. Every request goes through SendCommand, which repeats Transceive until a valid answer
 * comes. After each failed try it sends two wake frames, and from the fourth failed try on it
 * first falls back to baud index 0. A rate chosen with SetBaudIndex is switched to at the start of
 * a later request, once a valid answer has allowed it.
 */
#include "link/uCommThread.h"

#include "link/uExceptions1V0.h"
#include "platform/uClock.h"

#include <algorithm>

namespace axo {
namespace {

// The index into this table is the value sent to the logger in a baud switch; index 0 is the
// default 9600.
constexpr int kBauds[] = {9600, 19200, 38400, 57600, 115200, 230400};

// A whole answer's bytes came, garbled: the answer is spent. Nothing or part of one: it may still come.
TTryOutcome LoggerTryOutcome(TAnswerCheck check)
{
    switch (check) {
    case TAnswerCheck::Valid: return TTryOutcome::Answered;
    case TAnswerCheck::Timeout:
    case TAnswerCheck::BadLength: return TTryOutcome::Nothing;
    case TAnswerCheck::BadCrc:
    case TAnswerCheck::AllZero: return TTryOutcome::Garbled;
    }
    // Reached only for a value outside the listed cases, which then counts as no answer.
    return TTryOutcome::Nothing;
}

}  // namespace

// The first function accepts a non-empty byte run that checks as a valid answer at its own length;
// the second tells whether an answer reports a device exception.
const TAnswerShape kLoggerAnswerShape{
    [](std::span<const uint8_t> bytes) {
        return !bytes.empty() && CheckLoggerAnswer(bytes, bytes.size()) == TAnswerCheck::Valid;
    },
    [](std::span<const uint8_t> answer) { return TLoggerAnswer(answer).IsException(); }};

int BaudRateOf(int index)
{
    // For example, index 3 gives 57600, while -1 or 6 gives 9600.
    return index >= 0 && index < int(std::size(kBauds)) ? kBauds[index] : 9600;
}

TCommThread::TCommThread(TWindowHandle window, std::string portName, TLogCallback log, TCommOptions options)
    : TJobThread(window, std::move(portName), std::move(log), kLoggerAnswerShape), options_(options)
{
}

TCommThread::~TCommThread() = default;

void TCommThread::StartJob(int jobCode)
{
    StartWithCode(jobCode);
}

void TCommThread::RunJob()
{
    throw EAxo(err::kUnknownCommand);
}

uint16_t TCommThread::AnswerWord(uint16_t pos) const
{
    return LittleEndianWord(Buffer(), pos);
}

std::span<const uint8_t> TCommThread::AnswerData() const
{
    return TLoggerAnswer(std::span<const uint8_t>(Buffer().data(), answerLength_)).Data();
}

bool TCommThread::Transceive(uint8_t command, bool wake, uint16_t answerLength, uint8_t p1, uint8_t p2, uint8_t p3,
                             uint8_t p4, uint8_t p5, uint8_t p6)
{
    // The answer is read into the exchange buffer: never past its end, whoever asks.
    if (!wake && answerLength > kBufferSize)
        throw EAxo(err::kPortIo, "ReadFile > " + std::to_string(kBufferSize));
    // Cleared before the exchange, so AnswerData is empty until this try yields a valid answer.
    answerLength_ = 0;
    TFrameBytes frame = kWakeFrame;
    // A wake sends the fixed wake frame and expects no answer, so it always returns true and is
    // never passed to AccountTry.
    if (wake)
        answerLength = 0;
    else
        frame = TLoggerRequest{command, {p1, p2, p3, p4, p5, p6}}.Encode();
    const size_t received = ExchangeTry(frame, answerLength, wake);
    // Also taken by the switch command in SwitchBaud, which waits for no answer.
    if (answerLength == 0)
        return true;
    const TAnswerCheck check = CheckLoggerAnswer(std::span<const uint8_t>(Buffer().data(), received), answerLength);
    AccountTry(LoggerTryOutcome(check), answerLength);
    switch (check) {
    case TAnswerCheck::Timeout: Log("Timeout"); return false;
    case TAnswerCheck::BadLength: Log("bad length"); return false;
    case TAnswerCheck::BadCrc: Log("bad crc8"); return false;
    // An all-zero answer fails without a log line.
    case TAnswerCheck::AllZero: return false;
    case TAnswerCheck::Valid: break;
    }
    answerLength_ = answerLength;
    return true;
}

void TCommThread::SendCommand(uint8_t command, uint16_t answerLength, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4,
                              uint8_t p5, uint8_t p6)
{
    BeginRequest();
    int tries = 0;
    for (;;) {
        CheckTerminated();
        // switchAllowed_ is false after any failed try and true again only after a valid answer. A
        // pending switch therefore never runs during a retry series.
        if (switchAllowed_ && wantedBaud_ != currentBaud_)
            SwitchBaud(wantedBaud_);
        if (Transceive(command, false, answerLength, p1, p2, p3, p4, p5, p6)) {
            if (answerLength > 0) {
                switchAllowed_ = true;
                if (TLoggerAnswer(std::span<const uint8_t>(Buffer().data(), answerLength)).IsException()) {
                    Log("Exception 1");
                    if (!DeferException())
                        throw EAxo(err::kDeviceException);
                }
                // tries counts the failed exchanges before this success.
                if (tries > 0)
                    Log("ok " + std::to_string(tries));
            }
            return;
        }
        switchAllowed_ = false;
        Log("#" + std::to_string(++failures_));
        ++tries;
        // For example, tries 1 to 3 only send two wakes each. On the fourth, a switched rate drops
        // to index 0, pauses 2 s and wakes. After that currentBaud_ is 0, so only the else branch
        // runs. The loop has no bound: it ends on a valid answer or the terminate check.
        if (tries > 3 && currentBaud_ != 0) {
            SwitchBaud(0);
            SleepMs(2000);
            Wake();
            Wake();
            Log(">5");
        } else {
            Wake();
            Wake();
            Log("Sleep 0");
        }
    }
}

void TCommThread::Command(uint8_t command, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t p6)
{
    SendCommand(command, kLoggerFrameSize, p1, p2, p3, p4, p5, p6);
}

void TCommThread::Wake()
{
    CheckTerminated();
    Transceive(0, true, 0);
}

void TCommThread::SetBaudIndex(int index)
{
    CheckTerminated();
    // An index that maps to 9600, such as 0 or 9, is stored as 0, so wanted and current match at
    // the default rate.
    wantedBaud_ = BaudRateOf(index) == 9600 ? 0 : index;
}

void TCommThread::SwitchBaud(int index)
{
    // Command 5 with p1 = 1 and p2 = index tells the logger the new rate at the old rate, without
    // waiting for an answer. Only then is the port closed and reopened at the new rate.
    Transceive(5, false, 0, 1, static_cast<uint8_t>(index));
    CloseComPort(Port());
    if (options_.ReopenPauseMs > 0)
        Clock()->Sleep(options_.ReopenPauseMs);
    // Not checked here: a failed reopen makes the next exchange fail with "ClearCommError".
    Port() = OpenJobPort(BaudRateOf(index), kPortModeLogger);
    // Set even when the reopen failed; the next exchange then reports the failure.
    currentBaud_ = index;
    PostEvent(evBaudRate, BaudRateOf(index));
}

void TCommThread::Execute()
{
    // Each job starts at 9600 with a zero failure count and switching allowed.
    failures_ = 0;
    currentBaud_ = 0;
    wantedBaud_ = 0;
    switchAllowed_ = true;
    RunJobOnPort(
        9600, kPortModeLogger, [this] { RunJob(); }, [this] { PostEvent(evBaudRate, 9600); });
}

}  // namespace axo
