/*
 * Runs the set-up jobs of both 4x families through one template, with TFamily4x supplying each
 * family's flag, module check, second presence request and default list. At the start of every job
 * RunJob takes the working and identification records from the list, identifies the logger into
 * the identification record and dispatches on the job code. Reads of serial, structure and
 * hardware land in the identification record, and CopyStructure moves them into the working record
 * before its state, values, set-up and limits are read. Writes build request vectors from the
 * working record and send them as one WriteRequests batch.
 */
#include "loggers/uSetupCommThread4x.h"

#include "common/uSettingsValues.h"
#include "link/uExceptions1V0.h"
#include "loggers/uCommandSetAXO4x.h"

#include <algorithm>

namespace axo {
namespace {

namespace f4x = cmd::f4x;

// Only declared: a record type without a specialization below fails to compile here, so each
// family must supply all four members.
template <class TRecord>
struct TFamily4x;

template <>
struct TFamily4x<axo40::TAXO> {
    static constexpr bool kAxo42 = false;
    static bool IsKnownModule(uint16_t c, uint16_t s) { return axo40::IsKnownModule(c, s); }
    static constexpr const f4x::TPresence& kSecondPresence = f4x::kPresenceSecondAxo40;
    static axo40::TAXOList& List() { return axo40::AXOList(); }
};

template <>
struct TFamily4x<axo42::TAXO> {
    static constexpr bool kAxo42 = true;
    static bool IsKnownModule(uint16_t c, uint16_t s) { return axo42::IsKnownModule(c, s); }
    static constexpr const f4x::TPresence& kSecondPresence = f4x::kPresenceSecondAxo42;
    static axo42::TAXOList& List() { return axo42::AXOList(); }
};

// Index of the acceleration channel in ChannelPresent. Its presence gates every acceleration
// option and calibration read or write below.
constexpr int kAccChannel = 2;

}  // namespace

template <Axo4xRecord TRecord>
TSetupCommThread4x<TRecord>::TSetupCommThread4x(TWindowHandle window, std::string portName, TLogCallback log,
                                                TList* list)
    : TSetupCommBase(window, std::move(portName), std::move(log)), list_(list)
{
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::RunJob()
{
    // The record pointers are taken again at each job start, so every method below works on the
    // list's current entries 0 and 1.
    TList& list = list_ ? *list_ : TFamily4x<TRecord>::List();
    work_ = &list.GetItem(0);
    ident_ = &list.GetItem(1);

    // Every job begins with identification. It overwrites class, firmware and structure in the
    // identification record and throws for a module the family does not know before any job step
    // runs.
    IdentifyInto(Identified(), TFamily4x<TRecord>::IsKnownModule);

    switch (JobOf<TSetupJob4x>(JobCode())) {
    case jobReadAll: ReadAll(true); break;
    // A recording logger is refused. For the same serial, the structure kept in the working record
    // is copied into the identification record instead of being read again. For another logger,
    // its structure and hardware are read and the set-up must fit them. After the write and the
    // auto-start check, ReadAll(false) refreshes the working record without re-reading the
    // structure.
    case jobWriteAndStart:
        if (IsRecording())
            throw EAxo(err::kRecording);
        ReadSerial();
        if (SameSerial()) {
            CopyStructure(Working(), Identified());
        } else {
            ReadStructure();
            // The structure check needs this logger's control-input flag, not the last one's.
            ReadHardware();
            if (!SameStructure())
                throw EAxo(err::kOtherStructure);
        }
        WriteRecordConfig();
        CheckAutoStart();
        ReadAll(false);
        break;
    case jobStop:
        StopRecord();
        ReadAll(true);
        break;
    // A recording logger is allowed here, and the values are read without the one-second pause.
    case jobLiveValues:
        RequireSameLogger(false);
        ReadValues(true);
        break;
    case jobWriteSettings:
        RequireSameLogger(true);
        WriteSettings();
        ReadAll(true);
        break;
    case jobFormat:
        RequireSameLogger(true);
        FormatMemory();
        break;
    case jobMeasureAcc:
        RequireSameLogger(true);
        MeasureAcc();
        break;
    // Only the serial comparison: a different logger throws kOtherSerial.
    case jobSerialCheck: RequireSameLogger(false); break;
    case jobWriteInternal:
        RequireSameLogger(true);
        WriteInternal();
        break;
    // When another logger is connected, a full read comes first so the values belong to a current
    // record.
    case jobLiveValuesReread:
        ReadSerial();
        if (!SameSerial())
            ReadAll(true);
        ReadValues(true);
        break;
    default: TSetupCommBase::RunJob();
    }
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::RequireSameLogger(bool notRecording)
{
    // The serial is checked before the recording state, so another logger always reports
    // kOtherSerial even while it records.
    ReadSerial();
    if (!SameSerial())
        throw EAxo(err::kOtherSerial);
    if (notRecording && IsRecording())
        throw EAxo(err::kRecording);
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadSerial()
{
    // The serial goes into the identification record, so SameSerial compares it with the working
    // record from the last read or set-up.
    Identified().SerialNumber = ReadSerialNumber();
}

template <Axo4xRecord TRecord>
bool TSetupCommThread4x<TRecord>::SameSerial() const
{
    return Identified().SerialNumber == Working().SerialNumber;
}

template <Axo4xRecord TRecord>
bool TSetupCommThread4x<TRecord>::IsRecording()
{
    return LoggerRecording();
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadStructure()
{
    // The first presence request is the same for both families, and the second is the family's
    // own.
    const auto first = f4x::DecodePresence(Request(f4x::ReadPresence(f4x::kPresenceFirst)));
    const auto second = f4x::DecodePresence(Request(f4x::ReadPresence(TFamily4x<TRecord>::kSecondPresence)));
    ApplyPresence(Identified(), first, second);
}

template <Axo4xRecord TRecord>
bool TSetupCommThread4x<TRecord>::SameStructure() const
{
    const TRecord& id = Identified();
    const TRecord& w = Working();
    // The working set-up must fit the identified logger: same class and channel presence, input
    // modes (4) only with a record input, no group timer 7, and no start mode 4 with stop mode 0.
    // For example, StartMode 4 with StopMode 0 is refused even when the logger has the input.
    if (id.DeviceClass != w.DeviceClass || id.ChannelPresent != w.ChannelPresent)
        return false;
    if (!HasRecordInput(id) && (w.StartMode == 4 || w.StopMode == 4))
        return false;
    // Group timer 7 stands for timer 6, which the loggers cannot use.
    if (std::find(w.GroupTimer.begin(), w.GroupTimer.end(), 7) != w.GroupTimer.end())
        return false;
    return !(w.StartMode == 4 && w.StopMode == 0);
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadHardware()
{
    TRecord& id = Identified();
    // Kept in the identification record, where SameStructure reads it through HasRecordInput.
    id.HardwareFlags = f4x::DecodeHardwareFlags(Request(f4x::ReadHardwareFlags()));
    // A logger without acceleration has none of these: what the logger read before had stays out.
    id.AccOptions = 0;
    id.UserCal = {};
    if (id.ChannelPresent[kAccChannel]) {
        const auto acc = f4x::DecodeAccOptions(Request(f4x::ReadAccOptions()));
        // Bit 0 holds set B and bit 4 the peak option, so set B without peak gives 1. MeasureAcc
        // rewrites bit 0, WriteSettings sends bit 0 and WriteRecordConfig sends bit 4.
        id.AccOptions = static_cast<uint8_t>((acc.SetB ? 1 : 0) | (acc.Peak ? 4 : 0));
        // Each request returns entries n and n+1, stored at n-2 and n-1. The user calibration
        // index is therefore the entry number minus 2, as WriteSettings writes it back.
        for (uint8_t n = f4x::kFirstUserCal; n < f4x::kFirstFactoryCal; n += 2) {
            const auto pair = f4x::DecodeCalPair(Request(f4x::ReadCalPair(n)));
            id.UserCal[n - 2u] = pair[0];
            id.UserCal[n - 1u] = pair[1];
        }
    }
    if constexpr (TFamily4x<TRecord>::kAxo42)
        ReadAdjustments();
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadAdjustments()
{
    if constexpr (TFamily4x<TRecord>::kAxo42) {
        TRecord& id = Identified();
        // Cleared first so flags from an earlier logger never survive.
        id.AdjustRH = id.AdjustT = id.AdjustTRH = false;
        // r4 of info piece 2 is the adjustment flags byte.
        const uint8_t flags = cmd::DecodeInfoPiece(Request(cmd::ReadInfoPiece(2)))[3];
        // RH needs bit 1 and channel 5. T (bit 2, channel 7) wins over TRH (bit 4, channel 6), so
        // flags 6 with channel 7 present give AdjustT only; without channel 7 but with channel 6
        // they give AdjustTRH.
        if ((flags & 1) && id.ChannelPresent[5])
            id.AdjustRH = true;
        if ((flags & 2) && id.ChannelPresent[7])
            id.AdjustT = true;
        else if ((flags & 4) && id.ChannelPresent[6])
            id.AdjustTRH = true;
        // The RH points of channel 5 fill AdjustValues 0 to 3, and the T or TRH points of channel
        // 7 fill 4 to 7.
        if (id.AdjustRH)
            ReadAdjustGroup(5, 0);
        if (id.AdjustT || id.AdjustTRH)
            ReadAdjustGroup(7, 4);
        axo42::CheckAdjust(id);
    }
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadAdjustGroup(uint8_t channel, std::size_t first)
{
    if constexpr (TFamily4x<TRecord>::kAxo42) {
        auto& v = Identified().AdjustValues;
        for (int point = 1; point <= 2; ++point) {
            const auto a = f4x::DecodeAdjustPoint(Request(f4x::ReadAdjustPoint(channel, point)));
            // Each point takes two slots, reference then measured. With first 4, point 1 goes to 4
            // and 5 and point 2 to 6 and 7.
            const std::size_t at = first + 2 * std::size_t(point - 1);
            v[at] = a.Reference;
            v[at + 1] = a.Measured;
        }
    }
}

// Copies only what describes the logger, never the set-up. ReadAll copies identification to
// working, and the write-and-start job copies working to identification.
template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::CopyStructure(const TRecord& from, TRecord& to)
{
    to.DeviceClass = from.DeviceClass;
    to.FirmwareVersion = from.FirmwareVersion;
    to.Structure = from.Structure;
    to.SerialNumber = from.SerialNumber;
    to.ChannelPresent = from.ChannelPresent;
    to.HardwareFlags = from.HardwareFlags;
    to.AccOptions = from.AccOptions;
    to.UserCal = from.UserCal;
    if constexpr (TFamily4x<TRecord>::kAxo42) {
        to.AdjustRH = from.AdjustRH;
        to.AdjustT = from.AdjustT;
        to.AdjustTRH = from.AdjustTRH;
        to.AdjustValues = from.AdjustValues;
    }
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadState()
{
    TRecord& w = Working();
    w.MemoryState = cmd::DecodeMemoryState(Request(cmd::ReadMemoryState()));
    w.Variant = cmd::DecodeVariant(Request(cmd::ReadVariant())).Variant;
    const cmd::TStatusAnswer st = cmd::DecodeStatus(Request(cmd::ReadStatus()));
    w.Status = st.Status;
    w.ActualPage = st.ActualPage;
    const cmd::TMemoryBounds mb = cmd::DecodeMemoryBounds(Request(cmd::ReadMemoryBounds()));
    w.MemoryWord = mb.MemoryWord;
    w.LimitPage = mb.LimitPage;
    ReadClockOffset(w);
    // Sensor masks are read only in internal mode; otherwise the working record keeps its previous
    // masks.
    if (InternalMode()) {
        const auto masks = cmd::DecodeWordPair(Request(f4x::ReadSensorMasks()));
        w.SensorMask = {masks[0], masks[1]};
    }
    // Only a logger with acceleration has them: the internal write must not send another logger's.
    w.FactoryCal = {};
    if (Identified().ChannelPresent[kAccChannel])
        for (uint8_t n = f4x::kFirstFactoryCal; n < f4x::kFirstFactoryCal + 12; n += 2) {
            const auto pair = f4x::DecodeCalPair(Request(f4x::ReadCalPair(n)));
            w.FactoryCal[n - 14u] = pair[0];
            w.FactoryCal[n - 13u] = pair[1];
        }
    // The info pieces are inclusive: 0 to 3 for AXO42, which also carries calibration date and
    // text, and 0 to 1 for AXO40.
    const wire::TInfoContent info = wire::DecodeInfoArea(ReadInfoPieces(0, TFamily4x<TRecord>::kAxo42 ? 3 : 1));
    w.LoggerName = info.Name;
    if constexpr (TFamily4x<TRecord>::kAxo42) {
        w.CalibrationDate = info.CalibrationDate;
        w.CalibrationText = info.CalibrationText;
    }
    w.BatteryCapacity = 0;
    w.BatteryCapacity = f4x::DecodeBatteryCapacity(Request(f4x::ReadBatteryCapacity()));
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadValues(bool noWait)
{
    // All groups are measured. noWait skips the one-second pause that the full read keeps.
    Request(cmd::MeasureNow(0xFF));
    if (!noWait)
        Pause(1000);
    Working().RawValue = ReadValueWords();
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadRecordConfig()
{
    TRecord& w = Working();
    const auto marker = f4x::DecodeMarker(Request(f4x::ReadMarker()));
    w.MarkerMode = marker.MarkerMode;
    w.AlarmAcknowledge = marker.AlarmAcknowledge;
    // ReadSetupTimes depends on the modes just read and on the MemoryState that ReadState filled,
    // so this must follow both.
    ReadTimers(w);
    ReadModes(w);
    ReadSetupTimes(w);
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadLimits()
{
    TRecord& w = Working();
    const uint16_t mask = cmd::DecodeLimitMask(Request(f4x::ReadLimitMask()));
    // Each bit i of the mask marks a channel with limits. Every entry is cleared first, so mask
    // 0x0005 reads channels 0 and 2 and leaves all others at 0.
    for (uint8_t i = 0; i < kChannelCount; ++i) {
        TLimitEntry& e = w.Limits[i];
        e.Mode1 = e.Mode2 = 0;
        e.L1 = e.L2 = 0;
        if (!(mask & (1u << i)))
            continue;
        const cmd::TLimitAnswer a = cmd::DecodeLimits(Request(f4x::ReadLimits(i)));
        e.Mode1 = a.Code1;
        e.Mode2 = a.Code2;
        e.L1 = RawToPhys(w, i, a.Raw1);
        e.L2 = RawToPhys(w, i, a.Raw2);
    }
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::ReadAll(bool full)
{
    // The full read refreshes serial, structure and hardware; ReadStructure precedes ReadHardware
    // because the acceleration reads consult ChannelPresent. State and values come before the
    // set-up, which needs MemoryState.
    if (full) {
        ReadSerial();
        ReadStructure();
        ReadHardware();
    }
    CopyStructure(Identified(), Working());
    ReadState();
    ReadValues(false);
    ReadRecordConfig();
    ReadLimits();
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::AddLimits(std::vector<cmd::TRequest>& out) const
{
    const TRecord& w = Working();
    const TRecord& id = Identified();
    // With LimitKind 0 nothing is added, so after ClearLimits the logger keeps no limits.
    if (w.LimitKind == 0)
        return;
    for (uint8_t i = 0; i < kChannelCount; ++i) {
        const TLimitEntry& e = w.Limits[i];
        if (!id.ChannelPresent[i] || (e.Mode1 == 0 && e.Mode2 == 0))
            continue;
        // The raw words with the calibration of the logger that is connected.
        const int16_t raw1 = PhysToRaw(id, i, e.L1);
        // Kind 1 sends one two-state code with limit 1. Any other kind sends a three-bit code and
        // a second request for limit 2.
        if (w.LimitKind == 1) {
            out.push_back(f4x::WriteLimit1(i, wire::LimitCodeTwoState(e.Mode1, e.Mode2), raw1));
        } else {
            out.push_back(f4x::WriteLimit1(i, wire::LimitCodeThreeBit(e.Mode1, e.Mode2), raw1));
            out.push_back(f4x::WriteLimit2(i, PhysToRaw(id, i, e.L2)));
        }
    }
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::WriteRecordConfig()
{
    const TRecord& w = Working();
    std::vector<cmd::TRequest> out;
    // One batch in a fixed order: marker, times, clock and modes, timers, peak option, then
    // ClearLimits before the new limits so none of the old ones remain. The start request comes
    // last.
    out.push_back(f4x::WriteMarker(w.MarkerMode, w.AlarmAcknowledge));
    AddClockAndModes(w, out);
    AddTimers(w, out);
    out.push_back(f4x::WritePeakOption((w.AccOptions & 4) != 0));
    out.push_back(f4x::ClearLimits());
    AddLimits(out);
    out.push_back(cmd::StartRecording());
    WriteRequests(out);
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::CheckAutoStart()
{
    // Works on the working record, whose Status it may update after a forced start.
    TSetupCommBase::CheckAutoStart(Working());
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::WriteSettings()
{
    const TRecord& w = Working();
    // Both blocks are opened first and stored last, bracketing every write between.
    std::vector<cmd::TRequest> out{f4x::OpenBlock(0), f4x::OpenBlock(1)};
    if (Identified().ChannelPresent[kAccChannel]) {
        out.push_back(f4x::WriteAccRange((w.AccOptions & 1) != 0));
        // The read takes user entries in pairs, but each one is written on its own at index n-2.
        for (uint8_t n = f4x::kFirstUserCal; n < f4x::kFirstFactoryCal; ++n)
            out.push_back(f4x::WriteCalEntry(n, w.UserCal[n - 2u]));
    }
    wire::TInfoContent info;
    info.Name = w.LoggerName;
    if constexpr (TFamily4x<TRecord>::kAxo42) {
        info.CalibrationDate = w.CalibrationDate;
        // Encodes the adjustment flags as ReadAdjustments decodes them: 1 for RH, then 2 for T or
        // else 4 for TRH.
        info.Flags = static_cast<uint8_t>(w.AdjustRH ? 1 : 0);
        if (w.AdjustT)
            info.Flags |= 2;
        else if (w.AdjustTRH)
            info.Flags |= 4;
        info.CalibrationText = w.CalibrationText;
        // AXO42 writes info pieces 0 to 5 and AXO40 writes 0 to 2, both inclusive.
        AddInfoPieces(info, 0, 5, out);
        const auto& v = w.AdjustValues;
        if (w.AdjustRH) {
            out.push_back(f4x::WriteAdjustPoint(5, 1, v[0], v[1]));
            out.push_back(f4x::WriteAdjustPoint(5, 2, v[2], v[3]));
        }
        if (w.AdjustT || w.AdjustTRH) {
            out.push_back(f4x::WriteAdjustPoint(7, 1, v[4], v[5]));
            out.push_back(f4x::WriteAdjustPoint(7, 2, v[6], v[7]));
        }
    } else {
        AddInfoPieces(info, 0, 2, out);
    }
    out.push_back(f4x::StoreBlock(0));
    out.push_back(f4x::StoreBlock(1));
    WriteRequests(out);
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::FormatMemory()
{
    EraseMemory(f4x::Restart());
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::MeasureAcc()
{
    TRecord& w = Working();
    // Reads the range the logger holds into bit 0 of AccOptions and returns it.
    const auto readRange = [&] {
        const bool setB = f4x::DecodeAccOptions(Request(f4x::ReadAccOptions())).SetB;
        w.AccOptions = static_cast<uint8_t>((w.AccOptions & ~1u) | (setB ? 1u : 0u));
        return setB;
    };
    const bool setB = readRange();
    // A wanted range above 6 means set B; for 8 on a logger in set A, the range is written and
    // read back so AccOptions shows what the logger took.
    const bool wantB = w.AccRangeWanted > 6;
    if (setB != wantB) {
        Request(f4x::WriteAccRange(wantB));
        readRange();
    }
    Request(cmd::MeasureNow(2));
    Pause(1000);
    // The values of channels 2 to 4 go into RawValue from index 2 on.
    const auto v = cmd::DecodeValues(Request(cmd::ReadValues(2, 3, 4)));
    std::copy(v.begin(), v.end(), w.RawValue.begin() + 2);
}

template <Axo4xRecord TRecord>
void TSetupCommThread4x<TRecord>::WriteInternal()
{
    TRecord& w = Working();
    // The first batch gives the logger its new serial. The working serial follows at once so the
    // next serial check matches the renumbered logger.
    std::vector<cmd::TRequest> out{f4x::OpenInternal(), f4x::WriteVariant(w.Variant),
                                   f4x::WriteNewSerial(w.NewSerialNumber)};
    WriteRequests(out);
    w.SerialNumber = w.NewSerialNumber;
    // Bit 7 of the hardware flags is cleared before sending. Each of the two batches announces its
    // own write.
    out = {f4x::WriteSensorMasks(w.SensorMask[0], w.SensorMask[1]),
           f4x::WriteHardwareFlags(static_cast<uint8_t>(w.HardwareFlags & 0x7F))};
    for (uint8_t n = f4x::kFirstFactoryCal; n < f4x::kFirstFactoryCal + 12; ++n)
        out.push_back(f4x::WriteCalEntry(n, w.FactoryCal[n - 14u]));
    out.push_back(f4x::WriteBatteryCapacity(w.BatteryCapacity));
    out.push_back(f4x::StoreInternal());
    WriteRequests(out);
    // After the store, one second passes before the restart.
    Pause(1000);
    Request(f4x::Restart());
}

template class TSetupCommThread4x<axo40::TAXO>;
template class TSetupCommThread4x<axo42::TAXO>;

}  // namespace axo
