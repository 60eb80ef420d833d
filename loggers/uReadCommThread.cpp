/*
 * Compact read jobs for the two families: each RunJob identifies the connected logger, then fills
 * the record with a few status requests. AXO42 gets status, memory bounds, clock offset, modes,
 * set-up times and one battery value. AXO40 gets summary flags for recording, input modes and
 * clock agreement, plus the raw limits of channel 9.
 */
#include "loggers/uReadCommThread.h"

#include "loggers/uCommandSetAXO4x.h"
#include "loggers/uLoggerTime.h"

#include <cmath>

namespace axo {
namespace {

constexpr double kClockDaysLimit = 10;
constexpr uint16_t kBatteryGroup = 16;
constexpr uint8_t kLimitChannel = 9;

}  // namespace

template <>
void TReadCommThread<axo42::TAXO>::RunJob()
{
    axo42::TAXO& rec = Record();
    Identify();
    const cmd::TStatusAnswer st = cmd::DecodeStatus(Request(cmd::ReadStatus()));
    rec.Status = st.Status;
    rec.ActualPage = st.ActualPage;
    const cmd::TMemoryBounds mb = cmd::DecodeMemoryBounds(Request(cmd::ReadMemoryBounds()));
    rec.MemoryWord = mb.MemoryWord;
    rec.LimitPage = mb.LimitPage;
    ReadClockOffset(rec);
    ReadModes(rec);
    // A time that the logger cannot give reads as the PC time of the read.
    const double now = NowDateTime();
    rec.StartTime = now;
    rec.StopTime = now;
    if (rec.StartMode == 2)
        rec.StartTime = cmd::DecodeSetupTime(Request(cmd::ReadStartTime())).value_or(now);
    if (rec.StopMode == 2)
        rec.StopTime = cmd::DecodeSetupTime(Request(cmd::ReadStopTime())).value_or(now);
    // The battery group is measured first and given one second before its value is read. The read
    // asks for the battery channel three times and keeps only the first word.
    Request(cmd::MeasureNow(kBatteryGroup));
    Pause(1000);
    rec.RawValue[kBatteryChannel] =
        cmd::DecodeValues(Request(cmd::ReadValues(kBatteryChannel, kBatteryChannel, kBatteryChannel)))[0];
}

template <>
void TReadCommThread<axo40::TAXO>::RunJob()
{
    axo40::TAXO& rec = Record();
    Identify();
    // Older AXO40 firmware ends the job with kReadNotSupported before any of the fields below are
    // set.
    if (!axo40::IsNewFirmware(rec))
        throw EAxo(err::kReadNotSupported);
    rec.CompactRecording = IsRecordingActive(cmd::DecodeStatus(Request(cmd::ReadStatus())).Status);
    const cmd::TModes modes = cmd::DecodeModes(Request(cmd::ReadModes()));
    rec.CompactInputModes = modes.StartMode == 4 && modes.StopMode == 4;
    rec.CompactClockOk = false;
    rec.CompactClockDifference = 0;
    const double pc = NowDateTime();
    // The clock counts as right only when it decodes and differs from the PC time by less than
    // kClockDaysLimit either way. Otherwise the flag stays false and the difference 0.
    if (const auto logger = cmd::DecodeClock(Request(cmd::ReadClock()))) {
        const double d = pc - *logger;
        if (std::fabs(d) < kClockDaysLimit) {
            rec.CompactClockOk = true;
            rec.CompactClockDifference = d;
        }
    }
    const cmd::TLimitAnswer limits = cmd::DecodeLimits(Request(cmd::f4x::ReadLimits(kLimitChannel)));
    rec.CompactLimit1 = limits.Raw1;
    rec.CompactLimit2 = limits.Raw2;
}

template class TReadCommThread<axo40::TAXO>;
template class TReadCommThread<axo42::TAXO>;

}  // namespace axo
