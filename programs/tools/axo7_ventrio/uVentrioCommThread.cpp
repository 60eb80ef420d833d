/*
 * Runs one job on the device. It checks the base module's type, refuses while a recording is
 * active, enters service mode, reads or writes the file number and both dates through record_,
 * then leaves service mode and pauses. Reads and writes share one layout: the file number at 98
 * and 99, the flow date at 100 to 102 and the air date at 103 to 105.
 */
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
    ExecuteCommand(axo7::ReadRecordingState());
    // The check runs before service mode is entered, so a recording device is never put into
    // service mode.
    if (axo7::DecodeRecordingActive(Answer()))
        throw EAxo(err::kRecording);
    ExecuteCommand(axo7::EnterService());
    if (Mode() == kAxo7ModeRead)
        ReadCalibration();
    else if (Mode() == kAxo7ModeWrite)
        WriteCalibration();
    SendCommand(axo7::LeaveService());
    SleepMs(kEndPauseMs);
}

void TVentrioCommThread::ReadCalibration()
{
    TVentrioRecord& r = *record_;
    ExecuteCommand(axo7::ReadMemory(kFileNumberAddress));
    const auto number = axo7::DecodeMemory(Answer());
    // High byte first: bytes 0x01 and 0x2C give 300.
    r.FileNumber = static_cast<uint16_t>(number[0] << 8 | number[1]);
    ExecuteCommand(axo7::ReadMemory(kFlowDateAddress));
    const auto flow = axo7::DecodeMemory(Answer());
    r.FlowYear = flow[0];
    r.FlowMonth = flow[1];
    r.FlowDay = flow[2];
    ExecuteCommand(axo7::ReadMemory(kAirDateAddress));
    const auto air = axo7::DecodeMemory(Answer());
    r.AirYear = air[0];
    r.AirMonth = air[1];
    r.AirDay = air[2];
}

void TVentrioCommThread::WriteCalibration()
{
    const TVentrioRecord& r = *record_;
    // The array's order matches the addresses counted up from 98: file number 98 and 99, flow 100
    // to 102, air 103 to 105.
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
    const TAcknowledged writes(*this);
    for (uint8_t v : values)
        ExecuteCommand(axo7::WriteMemory(address++, v));
}

}  // namespace axo::ventrio
