/*
 * Runs the AXO880 set-up jobs against one logger record. Each job first identifies the connected
 * logger and reads its serial number. It then either dispatches through a table of single-routine
 * jobs, with their serial and recording checks, or falls to the read, write-and-start and stop
 * jobs, which chain several reads and writes. Reads fill the record field by field from decoded
 * answers. Writes collect a vector of requests that is sent in one go, and a settings write ends
 * with a store and a restart that marks the record for a full re-read. A process-wide tick of the
 * last live-value poll, shared by all thread objects, decides whether a poll measures and waits
 * first.
 */
#include "loggers/axo880/uSetupCommThreadAXO880.h"

#include "link/uExceptions1V0.h"
#include "loggers/uCommandSetAXO880.h"
#include "platform/uClock.h"

#include <atomic>
#include <cmath>

namespace axo {
namespace {

namespace f880 = cmd::f880;
using axo880::TChannelRecord;

// -1 until the program's first poll.
std::atomic<int64_t> g_lastPoll{-1};

// True when bit i of mask is set; for example mask 0x0005 gives true for i 0 and 2.
bool Bit(uint16_t mask, int i)
{
    return (mask & (1u << i)) != 0;
}

}  // namespace

// A null record is kept as is until Prologue replaces it with entry 0 of the family list when a
// job runs.
TSetupCommThread_AXO880::TSetupCommThread_AXO880(TWindowHandle window, std::string portName, TLogCallback log,
                                                 axo880::TAXO* record)
    : TSetupCommBase(window, std::move(portName), std::move(log)), record_(record)
{
}

TSetupCommThread_AXO880::TSetupCommThread_AXO880(TWindowHandle window, std::string portName, TLogCallback log,
                                                 TCommOptions options, axo880::TAXO* record)
    : TSetupCommBase(window, std::move(portName), std::move(log), options), record_(record)
{
}

// The stored -1 maps to no value; any other stored value came from a uint32_t tick, so the cast
// back loses nothing.
std::optional<uint32_t> TSetupCommThread_AXO880::LastPollTime()
{
    const int64_t v = g_lastPoll.load();
    return v < 0 ? std::nullopt : std::optional<uint32_t>(static_cast<uint32_t>(v));
}

// An int64_t keeps every uint32_t tick, 0xFFFFFFFF included, apart from the -1 that means no poll
// yet.
void TSetupCommThread_AXO880::SetLastPollTime(std::optional<uint32_t> tick)
{
    g_lastPoll.store(tick ? int64_t{*tick} : -1);
}

// Needs Prologue to have run, since it compares serial_ and dereferences record_.
bool TSetupCommThread_AXO880::SameLogger() const
{
    return serial_ == Record().SerialNumber;
}

// Must run before anything that calls Record() or SameLogger(). The serial number goes into
// serial_ only; the record's SerialNumber is left for ReadSetup or ReadInternal to set.
void TSetupCommThread_AXO880::Prologue()
{
    if (!record_)
        record_ = &axo880::AXOList().GetItem(0);
    IdentifyInto(Record(), axo880::IsKnownModule);
    serial_ = ReadSerialNumber();
}

// Converts the posted code, runs Prologue and looks the job up in kRules; a matching rule checks
// the logger and the recording state and calls its routine. Jobs not in the table go to the
// switch, and any other code goes to the base class.
void TSetupCommThread_AXO880::RunJob()
{
    using T = TSetupCommThread_AXO880;
    // Jobs for the logger the record describes; a frozen display may go to whatever is connected.
    struct TRule {
        TSetupJob880 job;
        // Lets the job run on a logger whose serial differs from the record's, but only after
        // SetFrozen(true); only the display write has it.
        bool frozenWillDo;
        // Refuses the job with err::kRecording while the logger records; reading internals, live
        // values and measuring one channel are allowed then.
        bool notRecording;
        void (T::*routine)();
    };
    static constexpr TRule kRules[] = {
        {jobReadMisc, false, true, &T::ReadMisc},
        {jobWriteMisc, false, true, &T::WriteMisc},
        {jobReadDisplay, false, true, &T::ReadDisplay},
        {jobWriteDisplay, true, true, &T::WriteDisplay},
        {jobFormat, false, true, &T::FormatMemory},
        {jobReadInternal, false, false, &T::ReadInternal},
        {jobWriteInternal, false, true, &T::WriteInternal},
        {jobOnlineValues, false, false, &T::ReadOnlineValues},
        {jobMeasureChannel, false, false, &T::MeasureChannel},
    };

    const TSetupJob880 job = JobOf<TSetupJob880>(JobCode());
    // Prologue comes before the rule checks because SameLogger needs serial_ and the record
    // pointer.
    Prologue();
    for (const TRule& rule : kRules) {
        if (rule.job != job)
            continue;
        // The serial check runs first, so a foreign logger that is also recording reports
        // err::kOtherSerial.
        if (!SameLogger() && !(rule.frozenWillDo && frozen_))
            throw EAxo(err::kOtherSerial);
        if (rule.notRecording && IsRecording())
            throw EAxo(err::kRecording);
        (this->*rule.routine)();
        // Returns so a table job never reaches the switch or the base class.
        return;
    }
    switch (job) {
    // Read accepts any logger. With a foreign one, ReadAll takes its full path anyway because
    // SameLogger is false, and the flag keeps the record marked for a full read.
    case jobRead:
        if (!SameLogger())
            Record().FullReadNeeded = true;
        ReadAll(false);
        break;
    // The set-up is written and the recording started, the auto start checked, then everything is
    // read back, the clock included.
    case jobWriteAndStart:
        if (IsRecording())
            throw EAxo(err::kRecording);
        WriteRecordSetup();
        CheckAutoStart();
        ReadAll(true);
        break;
    // Stop runs without a serial or recording check.
    case jobStop:
        StopRecord();
        ReadAll(false);
        break;
    default: TSetupCommBase::RunJob();
    }
}

bool TSetupCommThread_AXO880::IsRecording()
{
    return LoggerRecording();
}

// Status is always read and live values always last. Channels, set-up and clock are read only when
// a full read is needed or the logger differs, and the clock alone when withClock is set.
void TSetupCommThread_AXO880::ReadAll(bool withClock)
{
    ReadStatus();
    if (Record().FullReadNeeded || !SameLogger()) {
        ReadChannels(Record());
        ReadSetup();
        // After the set-up: the start and stop times depend on the modes it read.
        ReadClock();
    } else if (withClock) {
        ReadClock();
    }
    // Still under FullReadNeeded or a foreign logger, this poll measures first and waits.
    ReadOnlineValues();
}

// Three requests, each answer length-checked by its decoder before the record is touched.
void TSetupCommThread_AXO880::ReadStatus()
{
    axo880::TAXO& rec = Record();
    rec.MemoryState = cmd::DecodeMemoryState(Request(cmd::ReadMemoryState()));
    const cmd::TStatusAnswer st = cmd::DecodeStatus(Request(cmd::ReadStatus()));
    rec.Status = st.Status;
    rec.ActualPage = st.ActualPage;
    const cmd::TMemoryBounds mb = cmd::DecodeMemoryBounds(Request(cmd::ReadMemoryBounds()));
    rec.MemoryWord = mb.MemoryWord;
    rec.LimitPage = mb.LimitPage;
}

void TSetupCommThread_AXO880::ReadClock()
{
    ReadClockOffset(Record());
    ReadSetupTimes(Record());
}

// Two passes. The first sets the channel flags from the masks, the second sends per-channel
// requests for present channels, and limit requests only for limit-capable ones. An absent channel
// keeps its previous flags and values. The limit mask is the OR of the two words of its answer.
void TSetupCommThread_AXO880::ReadChannels(axo880::TAXO& rec)
{
    const f880::TChannelMasks masks = f880::DecodeChannelMasks(Request(f880::ReadChannelMasks()));
    rec.PresentMask = masks.Present;
    rec.UserFormatMask = masks.UserFormat;
    rec.UserCalMask = masks.UserCal;
    rec.LimitMask = cmd::DecodeLimitMask(Request(f880::ReadLimitMask()));
    for (int i = 0; i < kChannelCount; ++i) {
        TChannelRecord& c = rec.Channels[static_cast<std::size_t>(i)];
        // For example PresentMask 0x0003 marks channels 0 and 1 present.
        c.Present = Bit(rec.PresentMask, i);
        if (!c.Present)
            continue;
        c.UserFormat = Bit(rec.UserFormatMask, i);
        c.UserCalOn = Bit(rec.UserCalMask, i);
        c.LimitCapable = Bit(rec.LimitMask, i);
    }
    for (uint8_t i = 0; i < kChannelCount; ++i) {
        TChannelRecord& c = rec.Channels[i];
        if (!c.Present)
            continue;
        const f880::TNameAnswer name = f880::DecodeName(Request(f880::ReadName(i)));
        c.Decimals = name.Decimals;
        c.Name = name.Name;
        c.Unit = f880::DecodeUnit(Request(f880::ReadUnit(i)));
        // Gain and Offset of the channel are stored before its limits go through RawToPhys below.
        c.Gain = f880::DecodeSingle(Request(f880::ReadGain(i)));
        c.Offset = f880::DecodeSingle(Request(f880::ReadOffset(i)));
        if (!c.LimitCapable)
            continue;
        const cmd::TLimitAnswer l = cmd::DecodeLimits(Request(f880::ReadLimits(i)));
        c.Mode1 = l.Code1;
        c.Mode2 = l.Code2;
        // Both the physical and the raw limits are kept; AddLimits hands the raw one to LimitToRaw
        // when the same logger is written again.
        c.L1 = axo880::RawToPhys(rec, i, l.Raw1);
        c.L2 = axo880::RawToPhys(rec, i, l.Raw2);
        c.L1Raw = l.Raw1;
        c.L2Raw = l.Raw2;
    }
}

// Copying serial_ into the record makes SameLogger() true afterwards, so the next ReadAll takes
// the short path unless FullReadNeeded is set.
void TSetupCommThread_AXO880::ReadSetup()
{
    axo880::TAXO& rec = Record();
    rec.SerialNumber = serial_;
    rec.LoggerName = wire::DecodeInfoArea(ReadInfoPieces(0, 1)).Name;
    rec.HardwareInfo = f880::DecodeHardwareInfo(Request(f880::ReadHardwareInfo()));
    ReadTimers(rec);
    ReadModes(rec);
    const f880::TAnalogAnswer analog = f880::DecodeAnalog(Request(f880::ReadAnalog()));
    rec.AnalogPresent = analog.Present;
    // Without an analog output the record keeps its previous analog values.
    if (analog.Present) {
        rec.AnalogEnabled = analog.Enabled;
        rec.AnalogValue = analog.Value;
        rec.AnalogPreValue = analog.PreValue;
    }
    const f880::TFastPeakAnswer peak = f880::DecodeFastPeak(Request(f880::ReadFastPeak()));
    rec.FastPeakPresent = peak.Present;
    if (peak.Present)
        rec.FastPeakMode = peak.Mode;
    // Setting this makes WriteRecordSetup send the rate flag.
    rec.RateFlagValid = true;
}

// Word i goes to channel i, so ReadValueWords must not return more words than the channel array
// holds.
void TSetupCommThread_AXO880::ReadValuesInto()
{
    const auto raw = ReadValueWords();
    for (std::size_t i = 0; i < raw.size(); ++i)
        Record().Channels[i].RawValue = raw[i];
}

// Pipelined poll. Last poll at 10000 and now 11500: the gap is 1500, not over 2000, so the values
// measured at the end of the previous poll are read and a new measurement is started. Now 13000
// after 10000: the gap is 3000, so it measures, waits 1000 ms and reads. Across the wrap, last
// 4294967040 and now 256 give a gap of 512.
void TSetupCommThread_AXO880::ReadOnlineValues()
{
    const uint32_t t = Clock()->TickCount();
    const auto last = LastPollTime();
    // Unsigned difference: right across the wrap of the tick.
    const bool measureFirst = !last || t - *last > kPollMeasureGapMs || Record().FullReadNeeded || !SameLogger();
    // Stored before any request, so a poll that throws still counts as the previous poll.
    SetLastPollTime(t);
    if (measureFirst) {
        Request(cmd::MeasureNow(0xFF));
        // Gives the logger time to finish the measurement before its values are read.
        Pause(1000);
    }
    ReadValuesInto();
    // The next poll then finds fresh values without waiting.
    if (!measureFirst)
        Request(cmd::MeasureNow(0xFF));
}

// Uses the mask from SetMeasureMask and always waits; the shared poll tick is left as it was.
void TSetupCommThread_AXO880::MeasureChannel()
{
    Request(cmd::MeasureNow(measureMask_));
    Pause(1000);
    ReadValuesInto();
}

// For the same logger the limits are converted with the record's data. For another logger that
// logger's gain and offset are requested per channel. Only the low three bits of each mode go into
// the code; for example Mode1 9 counts as 1.
void TSetupCommThread_AXO880::AddLimits(std::vector<cmd::TRequest>& out)
{
    axo880::TAXO& rec = Record();
    const bool same = SameLogger();
    for (uint8_t i = 0; i < kChannelCount; ++i) {
        const TChannelRecord& c = rec.Channels[i];
        if (!c.Present || !c.LimitCapable)
            continue;
        const uint8_t code = wire::LimitCodeThreeBit(c.Mode1 & 7, c.Mode2 & 7);
        int16_t raw1 = 0;
        int16_t raw2 = 0;
        if (same) {
            raw1 = axo880::LimitToRaw(rec, i, c.L1, c.L1Raw);
            raw2 = axo880::LimitToRaw(rec, i, c.L2, c.L2Raw);
        } else {
            const double gain = f880::DecodeSingle(Request(f880::ReadGain(i)));
            const double offset = f880::DecodeSingle(Request(f880::ReadOffset(i)));
            // A zero or garbled gain of that logger fails the job here, before anything is written.
            if (!(std::isfinite(gain) && gain != 0 && std::isfinite(offset)))
                throw EAxo(err::kValueRange, "channel " + std::to_string(i) + " of the logger has no usable gain");
            raw1 = axo880::PhysToRawWith(gain, offset, c.L1, i);
            raw2 = axo880::PhysToRawWith(gain, offset, c.L2, i);
        }
        out.push_back(f880::WriteLimit1(i, code, raw1));
        out.push_back(f880::WriteLimit2(i, raw2));
    }
}

// Limits are built first, so a conversion failure, or an error reading the other logger, stops the
// job before WriteRequests sends anything. The order is clock and modes, analog, fast peak, rate
// flag, timers, the clear of the limits, the limits, then the start.
void TSetupCommThread_AXO880::WriteRecordSetup()
{
    axo880::TAXO& rec = Record();
    std::vector<cmd::TRequest> limits;
    AddLimits(limits);

    std::vector<cmd::TRequest> out;
    AddClockAndModes(rec, out);
    if (rec.AnalogPresent)
        out.push_back(f880::WriteAnalogValue(rec.AnalogEnabled ? rec.AnalogValue : 0));
    if (rec.FastPeakPresent)
        out.push_back(f880::WriteFastPeakMode(rec.FastPeakMode == 1 || rec.FastPeakMode == 2 ? rec.FastPeakMode : 0));
    if (rec.RateFlagValid)
        out.push_back(f880::WriteRateFlag(rec.RateFlag));
    AddTimers(rec, out);
    out.push_back(f880::ClearLimits());
    out.insert(out.end(), limits.begin(), limits.end());
    out.push_back(cmd::StartRecording());
    WriteRequests(out);
}

void TSetupCommThread_AXO880::CheckAutoStart()
{
    TSetupCommBase::CheckAutoStart(Record());
}

// Info pieces 2 and 3 give the calibration fields. Each present channel costs nine requests:
// input, base name, unit, gain and offset, user name and unit, and the two calibration points.
void TSetupCommThread_AXO880::ReadMisc()
{
    axo880::TAXO& rec = Record();
    const wire::TInfoContent info = wire::DecodeInfoArea(ReadInfoPieces(2, 3));
    rec.CalibrationDate = info.CalibrationDate;
    rec.CalibrationText = info.CalibrationText;
    for (uint8_t i = 0; i < kChannelCount; ++i) {
        TChannelRecord& c = rec.Channels[i];
        if (!c.Present)
            continue;
        const f880::TInputAnswer in = f880::DecodeInput(Request(f880::ReadInput(i)));
        c.InputNumber = in.InputNumber;
        c.InputByte = in.InputByte;
        const f880::TNameAnswer base = f880::DecodeName(Request(f880::ReadBaseName(i)));
        c.BaseDecimals = base.Decimals;
        c.BaseName = base.Name;
        c.BaseUnit = f880::DecodeUnit(Request(f880::ReadBaseUnit(i)));
        c.BaseGain = f880::DecodeSingle(Request(f880::ReadBaseGain(i)));
        c.BaseOffset = f880::DecodeSingle(Request(f880::ReadBaseOffset(i)));
        const f880::TNameAnswer user = f880::DecodeName(Request(f880::ReadUserName(i)));
        c.UserDecimals = user.Decimals;
        c.UserName = user.Name;
        c.UserUnit = f880::DecodeUnit(Request(f880::ReadUserUnit(i)));
        const f880::TCalPointAnswer low = f880::DecodeCalPoint(Request(f880::ReadCalPoint(i, false)));
        c.CalLowOut = low.Out;
        c.CalLowAdc = low.Adc;
        const f880::TCalPointAnswer high = f880::DecodeCalPoint(Request(f880::ReadCalPoint(i, true)));
        c.CalHighOut = high.Out;
        c.CalHighAdc = high.Adc;
    }
}

// FullReadNeeded is set so the next read fetches everything the restarted logger now holds; the
// pause separates the store from the restart request.
void TSetupCommThread_AXO880::StoreAndRestart(const cmd::TRequest& store)
{
    Write(store);
    Record().FullReadNeeded = true;
    Pause(1000);
    Request(f880::Restart());
}

// The settings block is opened first, filled and then stored and restarted. The whole info area is
// rebuilt from the record, so the logger name is rewritten along with the calibration fields. The
// masks collect each present channel's flags; for example UserFormat on channels 0 and 3 gives
// formatMask 0x0009.
void TSetupCommThread_AXO880::WriteMisc()
{
    const axo880::TAXO& rec = Record();
    std::vector<cmd::TRequest> out{f880::OpenBlock(f880::kSettingsBlock)};
    wire::TInfoContent info;
    info.Name = rec.LoggerName;
    info.CalibrationDate = rec.CalibrationDate;
    info.CalibrationText = rec.CalibrationText;
    AddInfoPieces(info, 0, 5, out);
    if (rec.AnalogPresent)
        out.push_back(f880::WriteAnalogPreValue(rec.AnalogPreValue));
    uint16_t formatMask = 0;
    uint16_t calMask = 0;
    for (uint8_t i = 0; i < kChannelCount; ++i) {
        const TChannelRecord& c = rec.Channels[i];
        if (!c.Present)
            continue;
        out.push_back(f880::WriteUserName(i, c.UserName));
        out.push_back(f880::WriteUserDecimals(i, c.UserDecimals));
        // A unit may take several requests, all kept in order.
        for (const cmd::TRequest& r : f880::WriteUserUnit(i, c.UserUnit))
            out.push_back(r);
        out.push_back(f880::WriteCalPoint(i, false, c.CalLowOut, c.CalLowAdc));
        out.push_back(f880::WriteCalPoint(i, true, c.CalHighOut, c.CalHighAdc));
        if (c.UserFormat)
            formatMask = static_cast<uint16_t>(formatMask | (1u << i));
        if (c.UserCalOn)
            calMask = static_cast<uint16_t>(calMask | (1u << i));
    }
    // Sent also when both are 0: that is how the last user format or calibration is switched off.
    out.push_back(f880::WriteUserMasks(formatMask, calMask));
    WriteRequests(out);
    StoreAndRestart(f880::StoreBlock(f880::kSettingsBlock));
}

// Without a display the other display fields keep their previous values. The index 4*g+j places
// the slots of group g side by side; for example group 2, slot 1 lands at 9.
void TSetupCommThread_AXO880::ReadDisplay()
{
    axo880::TAXO& rec = Record();
    rec.DisplayPresent = f880::DecodeDisplay(Request(f880::ReadDisplay())).Present;
    if (!rec.DisplayPresent)
        return;
    const f880::TDisplayAnswer d = f880::DecodeDisplay(Request(f880::ReadDisplay()));
    rec.DisplayMode = d.Mode;
    rec.DisplayView = d.View;
    rec.DisplayChannel = d.Channel;
    for (uint8_t g = 0; g < 4; ++g) {
        const f880::TDisplaySlots s = f880::DecodeDisplaySlots(Request(f880::ReadDisplaySlots(g)));
        for (std::size_t j = 0; j < s.size(); ++j)
            rec.DisplaySlots[4u * g + j] = s[j];
    }
}

// The display block is opened and stored even when the record has no display, in which case only
// the open and the store are sent. With SetFrozen(true) this may go to a logger other than the
// record's.
void TSetupCommThread_AXO880::WriteDisplay()
{
    const axo880::TAXO& rec = Record();
    std::vector<cmd::TRequest> out{f880::OpenBlock(f880::kDisplayBlock)};
    if (rec.DisplayPresent) {
        out.push_back(f880::WriteDisplay(rec.DisplayMode, rec.DisplayView, rec.DisplayChannel));
        for (uint8_t g = 0; g < 4; ++g) {
            f880::TDisplaySlots s{};
            for (std::size_t j = 0; j < s.size(); ++j)
                s[j] = rec.DisplaySlots[4u * g + j];
            out.push_back(f880::WriteDisplaySlots(g, s));
        }
    }
    WriteRequests(out);
    StoreAndRestart(f880::StoreBlock(f880::kDisplayBlock));
}

// Passes the family's restart request to the base class's erase.
void TSetupCommThread_AXO880::FormatMemory()
{
    EraseMemory(f880::Restart());
}

// Internal settings are read between the unlock and the lock requests. The flags are kept both as
// the raw word and decoded. The serial is read fresh into the record; serial_ stays unchanged.
void TSetupCommThread_AXO880::ReadInternal()
{
    axo880::TAXO& rec = Record();
    Request(f880::UnlockInternal());
    const auto channels = cmd::DecodeWordPair(Request(f880::ReadInternalChannels()));
    rec.HardwareChannels = channels[0];
    rec.ActiveChannels = channels[1];
    const auto settings = cmd::DecodeWordPair(Request(f880::ReadInternalSettings()));
    rec.InternalFlagsWord = settings[0];
    rec.InternalFlags = axo880::InternalFlagsFromWord(rec, settings[0]);
    rec.BatteryCapacity = settings[1];
    rec.SerialNumber = ReadSerialNumber();
    Request(f880::LockInternal());
}

// Everything goes in one batch between the unlock and the store. The record then takes the new
// serial, while serial_ keeps the old one, so SameLogger() in this thread compares against the
// serial read at the start.
void TSetupCommThread_AXO880::WriteInternal()
{
    axo880::TAXO& rec = Record();
    const std::vector<cmd::TRequest> out{
        f880::UnlockInternal(),
        f880::OpenInternal(),
        f880::WriteInternalChannels(rec.HardwareChannels, rec.ActiveChannels),
        f880::WriteInternalSettings(axo880::InternalFlagsToWord(rec, rec.InternalFlags), rec.BatteryCapacity),
        f880::WriteNewSerial(rec.NewSerialNumber),
    };
    WriteRequests(out);
    rec.SerialNumber = rec.NewSerialNumber;
    StoreAndRestart(f880::StoreInternal());
}

}  // namespace axo
