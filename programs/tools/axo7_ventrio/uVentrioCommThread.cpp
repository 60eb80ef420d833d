#include "programs/tools/axo7_ventrio/uVentrioCommThread.h"

#include "link/uExceptions1V0.h"

namespace axo::ventrio {
namespace {
// The device needs this long after leaving the service mode before it takes the next job.
constexpr int kEndPauseMs = 2000;
}  // namespace

void TVentrioCommThread::Process()
{
    Identify([](uint16_t type) { return type == kVentrioBaseType; });
    ExecuteCommand(43, 0, 0, 0, 0, 1);
    if (AnswerByte(5) & 0x03)
        throw EAxo(err::kRecording);
    ExecuteCommand(44, 0, 0, 0, 0, 1);
    if (Mode() == kAxo7ModeRead)
        ReadCalibration();
    else if (Mode() == kAxo7ModeWrite)
        WriteCalibration();
    SendCommand(16, kAxo7AnswerLength);
    SleepMs(kEndPauseMs);
}

void TVentrioCommThread::ReadCalibration()
{
    TVentrioRecord& r = *record_;
    ExecuteCommand(39, 0, kFileNumberAddress, 0, 0, 0);
    r.FileNumber = AnswerWord(2);
    ExecuteCommand(39, 0, kFlowDateAddress, 0, 0, 0);
    r.FlowYear = AnswerByte(2);
    r.FlowMonth = AnswerByte(3);
    r.FlowDay = AnswerByte(4);
    ExecuteCommand(39, 0, kAirDateAddress, 0, 0, 0);
    r.AirYear = AnswerByte(2);
    r.AirMonth = AnswerByte(3);
    r.AirDay = AnswerByte(4);
}

void TVentrioCommThread::WriteCalibration()
{
    const TVentrioRecord& r = *record_;
    const uint8_t values[] = {static_cast<uint8_t>(r.FileNumber >> 8),
                              static_cast<uint8_t>(r.FileNumber & 0xFF),
                              r.FlowYear,
                              r.FlowMonth,
                              r.FlowDay,
                              r.AirYear,
                              r.AirMonth,
                              r.AirDay};
    uint8_t address = kFileNumberAddress;
    AnnounceWrite();
    for (uint8_t v : values)
        ExecuteCommand(40, 0, address++, 0, 0, v);
}

}  // namespace axo::ventrio
