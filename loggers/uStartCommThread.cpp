/*
 * Writes the compact start set-up to an AXO42 or AXO40 logger as one fixed series of requests.
 * Each RunJob identifies the logger and stops a running recording through StopAndBeginWriting. It
 * then sends its writes while a TAcknowledged object lives: marker, clock, modes, a group mask and
 * an interval for each of the eight timers, and finally a start. AXO40 on new firmware wraps the
 * set-up in block 1 and ends with a restart instead.
 */
#include "loggers/uStartCommThread.h"

#include "loggers/uCommandSetAXO4x.h"
#include "loggers/uLoggerTime.h"

#include <array>

namespace axo {
namespace {

namespace f4x = cmd::f4x;

constexpr uint8_t kTimerCount = 8;
// Groups per timer: timer 0 the air pressure (when chosen), 3 group 4, 4 group 1, 7 group 15.
constexpr std::array<uint16_t, kTimerCount> kAxo42Groups{0, 0, 0, 0x0010, 0x0002, 0, 0, 0x8000};
// AXO40 always samples the pressure group on timer 0; AXO42 chooses timer 0 at run time, so its
// table entry there is not read.
constexpr std::array<uint16_t, kTimerCount> kAxo40Groups{kCompactPressureGroups, 0, 0, 0x0010, 0, 0, 0, 0x8000};
constexpr uint8_t kTimerSlow = 3;
constexpr uint8_t kModeControlInput = 4;
constexpr uint8_t kAxo42Options = 0x01;  // bit 0 set, the others clear
constexpr uint8_t kAxo40Options = 0x02;  // bit 1 set, the others clear
constexpr uint8_t kLimitCode = 4;
constexpr uint8_t kNewLimitChannel = 9;
constexpr uint8_t kOldLimitChannel = 0;
constexpr uint8_t kRecordingBlock = 1;

}  // namespace

template <>
void TStartCommThread<axo42::TAXO>::RunJob()
{
    axo42::TAXO& rec = Record();
    Identify();
    StopAndBeginWriting();
    const TAcknowledged writes(*this);
    Request(f4x::WriteMarker(1, 0));
    if (rec.StartMode == 2)
        Request(cmd::WriteStartTime(rec.StartTime));
    if (rec.StopMode == 2)
        Request(cmd::WriteStopTime(rec.StopTime));
    Request(cmd::WriteClock(NowDateTime()));
    Request(cmd::WriteModes(rec.StartMode, rec.StopMode, kAxo42Options));
    for (uint8_t k = 0; k < kTimerCount; ++k) {
        // Timer 0 gets the pressure group only when the record's GroupTimer[0] is non-zero, else
        // mask 0; e.g. k = 3 takes 0x0010 from the table.
        const uint16_t mask = k == 0 ? (rec.GroupTimer[0] != 0 ? kCompactPressureGroups : 0) : kAxo42Groups[k];
        Request(cmd::WriteGroupMask(k, mask));
    }
    // Timers 1 to 6 run at 512 (1 s), except timer 3 at 51200 (100 s); timers 0 and 7 are written
    // below.
    for (uint8_t k = 1; k <= 6; ++k)
        Request(cmd::WriteTimerInterval(k, k == kTimerSlow ? kCompactSlowInterval : kCompactSecond));
    // The record keeps the interval it was started with; 30720 / 512 = 60 s goes to timers 0 and
    // 7.
    rec.TimerInterval[7] = kCompactPressureInterval;
    Request(cmd::WriteTimerInterval(0, rec.TimerInterval[7]));
    Request(cmd::WriteTimerInterval(7, rec.TimerInterval[7]));
    Request(cmd::StartRecording());
}

template <>
void TStartCommThread<axo40::TAXO>::RunJob()
{
    axo40::TAXO& rec = Record();
    Identify();
    StopAndBeginWriting();
    const TAcknowledged writes(*this);
    const bool newFirmware = axo40::IsNewFirmware(rec);
    if (newFirmware)
        Request(f4x::OpenBlock(kRecordingBlock));
    Request(f4x::WriteMarker(0, 0));
    Request(cmd::WriteClock(NowDateTime()));
    Request(cmd::WriteModes(kModeControlInput, kModeControlInput, kAxo40Options));
    for (uint8_t k = 0; k < kTimerCount; ++k)
        Request(cmd::WriteGroupMask(k, kAxo40Groups[k]));
    for (uint8_t k = 0; k < kTimerCount; ++k)
        Request(cmd::WriteTimerInterval(k, k == kTimerSlow ? kCompactSlowInterval : kCompactSecond));
    Request(f4x::ClearLimits());
    // The limit channel follows the same firmware check that chooses block open and store and the
    // final command.
    const uint8_t channel = newFirmware ? kNewLimitChannel : kOldLimitChannel;
    Request(f4x::WriteLimit1(channel, kLimitCode, rec.CompactLimit1));
    Request(f4x::WriteLimit2(channel, rec.CompactLimit2));
    if (newFirmware) {
        Request(f4x::StoreBlock(kRecordingBlock));
        Pause(1000);
        // The logger restarts with the stored set-up and gives no answer.
        Request(f4x::Restart());
    } else {
        Request(cmd::StartRecording());
    }
}

// Explicit instantiations matching the extern declarations of the header.
template class TStartCommThread<axo40::TAXO>;
template class TStartCommThread<axo42::TAXO>;

}  // namespace axo
