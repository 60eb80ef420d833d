/*
 * Builds the AXO40 and AXO42 register model on the shared simulated logger: the constructors set
 * the registers and add the family's own routes. Writes go through Target or WriteInto. Settings,
 * user calibration and adjustment points land in block 0, the recording set-up in block 1, and
 * factory values, serial number and hardware data in the internal block. When a block is stored,
 * CommitBlock copies that block's fields from the staged registers into the live ones. OnRestart
 * starts recording when the set-up was stored just before the restart.
 */
#include "sim/uSimLoggerAXO4x.h"

#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/uCommandSetAXO4x.h"

namespace axo::sim {
namespace {

namespace code = cmd::code;
namespace sub = cmd::f4x::sub;

// Channel numbers in request byte p[1] that carry adjustment points on the AXO42.
constexpr int kHumidityChannel = 5;
constexpr int kTemperatureChannel = 7;
// Calibration entry numbers from here on address FactoryCal; lower ones address UserCal.
constexpr uint8_t kFirstFactory = cmd::f4x::kFirstFactoryCal;
// Highest entry WriteCalEntry accepts; ReadCalPair stops one below it because it answers entries n
// and n + 1.
constexpr uint8_t kLastEntry = 25;

// Status OK with r1 to r6 left zero, then the CRC.
TReply Ok()
{
    return TAnswer8().Finish();
}

}  // namespace

// Delegates with the family's default registers, so routing happens in one constructor only.
TSimAXO4x::TSimAXO4x(TFamily family) : TSimAXO4x(family, DefaultState(family)) {}

TSimAXO4x::TSimAXO4x(TFamily family, const TSimAxo4xState& initial) : TSimLogger(initial), family_(family)
{
    // Adds the family's own routes; each (command, sub) may be routed only once, so none of these
    // may repeat a route already registered.
    RouteFamily();
}

TSimAxo4xState TSimAXO4x::DefaultState(TFamily family)
{
    TSimAxo4xState s;
    // Each family reports its own device class, firmware and structure words.
    if (family == TFamily::Axo40) {
        s.DeviceClass = axo40::kDeviceClass;
        s.FirmwareVersion = 0x0106;
        s.Structure = 0x0102;
    } else {
        s.DeviceClass = axo42::kDeviceClass;
        s.FirmwareVersion = 0x0306;
        s.Structure = 0x0100;
    }
    // Every presence entry reads 0x01 in ReadPresence.
    s.Presence.fill(0x01);
    // UserCal holds (offset, gain) pairs; offset 0 and gain 1 make each pair leave values
    // unchanged.
    for (std::size_t i = 0; i < s.UserCal.size(); i += 2) {
        s.UserCal[i] = 0;      // offset
        s.UserCal[i + 1] = 1;  // gain
    }
    s.FactoryCal = s.UserCal;
    return s;
}

// Copies only the stored block's fields, so values staged for another block never reach the live
// registers. An unknown block number copies nothing.
void TSimAXO4x::CommitBlock(const TSimAxo4xState& from, TSimAxo4xState& to, int block)
{
    switch (block) {
    case kSettingsBlock:
        to.Info = from.Info;
        to.UserCal = from.UserCal;
        to.HumidityPoints = from.HumidityPoints;
        to.TemperaturePoints = from.TemperaturePoints;
        break;
    case kRecordingBlock:
        to.MarkerMode = from.MarkerMode;
        to.AlarmAcknowledge = from.AlarmAcknowledge;
        to.StartTime = from.StartTime;
        to.StopTime = from.StopTime;
        to.StartMode = from.StartMode;
        to.StopMode = from.StopMode;
        to.Options = from.Options;
        to.GroupMask = from.GroupMask;
        to.GroupFlag = from.GroupFlag;
        to.Interval = from.Interval;
        to.PeakOption = from.PeakOption;
        to.Limits = from.Limits;
        to.LimitMask = from.LimitMask;
        break;
    case kInternalBlock:
        to.Variant = from.Variant;
        to.SerialNumber = from.SerialNumber;
        to.SensorMask = from.SensorMask;
        to.HardwareFlags = from.HardwareFlags;
        to.FactoryCal = from.FactoryCal;
        to.BatteryCapacity = from.BatteryCapacity;
        break;
    default: break;
    }
}

void TSimAXO4x::OnRestart(TSimAxo4xState& live, const TSimRequest& previous)
{
    // Acts only when the request just before the restart stored block 1 (p[1] is the block
    // number); after any other request the registers stay as they are.
    if (previous.command != code::kSystem || previous.sub() != sub::system::kStoreBlock ||
        previous.p[1] != kRecordingBlock)
        return;
    // Start mode 1 records at once, the others wait for their time, button or input.
    live.Status = static_cast<uint8_t>((live.Status & ~3) | (live.StartMode == 1 ? 2 : 1));
    // Status keeps all but its two low bits; for example, 0x07 with start mode 1 becomes (0x07 &
    // ~3) | 2 = 0x06. MemoryState loses only bit 0.
    live.MemoryState &= static_cast<uint8_t>(~1);
}

// Paired requests share one handler, which tells the first from the second by r.sub(). The limit
// registers use the base's shared readers.
void TSimAXO4x::RouteFamily()
{
    using L = TSimAXO4x;
    Route(code::kReadConfig, sub::readconfig::kReadBatteryCapacity, &L::ReadBatteryCapacity);
    Route(code::kWriteConfig, sub::writeconfig::kWriteBatteryCapacity, &L::WriteBatteryCapacity);
    Route(code::kSystem, sub::system::kOpenBlock, &L::OpenSetupBlock);
    Route(code::kSystem, sub::system::kStoreBlock, &L::StoreSetupBlock);
    Route(code::kSystem, sub::system::kOpenInternal, &L::OpenInternal);
    Route(code::kSystem, sub::system::kStoreInternal, &L::StoreInternal);
    Route(code::kSystem, sub::system::kWriteNewSerial, &L::WriteNewSerial);
    Route(code::kSystem, sub::system::kWriteVariant, &L::WriteVariant);
    Route(code::kChannels, sub::channels::kReadPresence, &L::ReadPresence);
    Route(code::kReadHardware, sub::readhardware::kReadSensorMasks, &L::ReadSensorMasks);
    Route(code::kReadHardware, sub::readhardware::kReadHardwareFlags, &L::ReadHardwareFlags);
    Route(code::kReadHardware, sub::readhardware::kReadCalPair, &L::ReadCalPair);
    Route(code::kReadHardware, sub::readhardware::kReadMarker, &L::ReadMarker);
    Route(code::kReadHardware, sub::readhardware::kReadLimitMask, &L::ReadLimitMask);
    Route(code::kReadHardware, sub::readhardware::kReadLimits, &L::ReadLimits);
    Route(code::kReadHardware, sub::readhardware::kReadAdjustPoint1, &L::ReadAdjustPoint);
    Route(code::kReadHardware, sub::readhardware::kReadAdjustPoint2, &L::ReadAdjustPoint);
    Route(code::kWriteHardware, sub::writehardware::kWriteSensorMasks, &L::WriteSensorMasks);
    Route(code::kWriteHardware, sub::writehardware::kWriteHardwareFlags, &L::WriteHardwareFlags);
    Route(code::kWriteHardware, sub::writehardware::kWriteCalEntry, &L::WriteCalEntry);
    Route(code::kWriteHardware, sub::writehardware::kWriteMarker, &L::WriteMarker);
    Route(code::kWriteHardware, sub::writehardware::kClearLimits, &L::ClearLimits);
    Route(code::kWriteHardware, sub::writehardware::kWriteLimit1, &L::WriteLimit);
    Route(code::kWriteHardware, sub::writehardware::kWriteLimit2, &L::WriteLimit);
    Route(code::kWriteHardware, sub::writehardware::kWriteAdjustPoint1, &L::WriteAdjustPoint);
    Route(code::kWriteHardware, sub::writehardware::kWriteAdjustPoint2, &L::WriteAdjustPoint);
}

TReply TSimAXO4x::ReadBatteryCapacity(const TSimRequest&)
{
    // Reads the live value, never a staged copy.
    return TAnswer8().Word(3, Live().BatteryCapacity).Finish();
}

TReply TSimAXO4x::WriteBatteryCapacity(const TSimRequest& r)
{
    // direct is false, so this is refused unless the internal block is open.
    return WriteInto(kInternalBlock, false, [&](TSimAxo4xState& t) { t.BatteryCapacity = r.Word(2); });
}

TReply TSimAXO4x::OpenSetupBlock(const TSimRequest& r)
{
    // Only blocks 0 and 1 open here; the internal block has its own guarded request.
    if (r.p[1] > 1)
        return Refused();
    OpenBlock(r.p[1]);
    return Ok();
}

TReply TSimAXO4x::StoreSetupBlock(const TSimRequest& r)
{
    // The && skips StoreBlock for blocks above 1. Storing a block that was never opened is refused
    // too.
    return r.p[1] <= 1 && StoreBlock(r.p[1]) ? Ok() : Refused();
}

TReply TSimAXO4x::OpenInternal(const TSimRequest& r)
{
    return OpenInternalBlock(r, device::kOpenInternalGuardAxo4x);
}

TReply TSimAXO4x::StoreInternal(const TSimRequest& r)
{
    return StoreInternalBlock(r, device::kStoreInternalGuardAxo4x);
}

TReply TSimAXO4x::WriteVariant(const TSimRequest& r)
{
    return WriteInto(kInternalBlock, false, [&](TSimAxo4xState& t) { t.Variant = r.Word(2); });
}

TReply TSimAXO4x::ReadPresence(const TSimRequest& r)
{
    // Request bytes p[1] to p[5] name five channels, answered in bytes 2 to 6. For example, p[1] =
    // 3 and p[2] = 20 give Presence[3] and 0xFF, since channels from 15 up read 0xFF.
    TAnswer8 a;
    for (std::size_t i = 0; i < 5; ++i) {
        const uint8_t ch = r.p[1 + i];
        a.Byte(2 + i, ch < 15 ? Live().Presence[ch] : uint8_t{0xFF});
    }
    return a.Finish();
}

TReply TSimAXO4x::ReadSensorMasks(const TSimRequest&)
{
    return TAnswer8().Word(3, Live().SensorMask[0]).Word(5, Live().SensorMask[1]).Finish();
}

TReply TSimAXO4x::ReadHardwareFlags(const TSimRequest&)
{
    return TAnswer8().Byte(3, Live().HardwareFlags).Finish();
}

TReply TSimAXO4x::ReadCalPair(const TSimRequest& r)
{
    const TSimAxo4xState& s = Live();
    const uint8_t n = r.p[1];
    // Entry 0 reads flags instead of a value: bit 0 is AccSetB and bit 1 is PeakOption.
    if (n == 0)
        return TAnswer8().Byte(3, static_cast<uint8_t>((s.AccSetB ? 1 : 0) | (s.PeakOption ? 2 : 0))).Finish();
    // Pairs start on even entries, and n may reach only kLastEntry - 1 = 24, so n + 1 stays in
    // range.
    if (n % 2 != 0 || n < cmd::f4x::kFirstUserCal || n > kLastEntry - 1)
        return Refused();
    const auto& cal = n < kFirstFactory ? s.UserCal : s.FactoryCal;
    // Index within the chosen array; for example, n == kFirstFactory gives e = 0, answering
    // FactoryCal[0] and [1].
    const std::size_t e = n < kFirstFactory ? n - cmd::f4x::kFirstUserCal : n - kFirstFactory;
    std::array<uint8_t, 6> b{};
    // Each value takes three bytes, so the two values fill r1 to r6.
    wire::PutSingle3(b, 0, cal[e]);
    wire::PutSingle3(b, 3, cal[e + 1]);
    return TAnswer8().Bytes(1, b).Finish();
}

TReply TSimAXO4x::ReadMarker(const TSimRequest&)
{
    return TAnswer8().Byte(2, Live().MarkerMode).Byte(3, Live().AlarmAcknowledge).Finish();
}

bool TSimAXO4x::AdjustableChannel(const TSimRequest& r) const
{
    // The AXO40 never matches, so all of its adjustment-point requests are refused.
    return family_ == TFamily::Axo42 && (r.p[1] == kHumidityChannel || r.p[1] == kTemperatureChannel);
}

TReply TSimAXO4x::ReadAdjustPoint(const TSimRequest& r)
{
    if (!AdjustableChannel(r))
        return Refused();
    const TSimAxo4xState& s = Live();
    const std::size_t point = r.sub() == sub::readhardware::kReadAdjustPoint1 ? 0 : 1;
    const TSimAdjustPoint& p = (r.p[1] == kHumidityChannel ? s.HumidityPoints : s.TemperaturePoints)[point];
    // The signed values are sent as their 16-bit patterns.
    return TAnswer8().Word(3, static_cast<uint16_t>(p.Reference)).Word(5, static_cast<uint16_t>(p.Measured)).Finish();
}

TReply TSimAXO4x::WriteSensorMasks(const TSimRequest& r)
{
    return WriteInto(kInternalBlock, false, [&](TSimAxo4xState& t) { t.SensorMask = {r.Word(2), r.Word(4)}; });
}

TReply TSimAXO4x::WriteHardwareFlags(const TSimRequest& r)
{
    // Drops the top bit; for example, 0xFF is stored as 0x7F.
    return WriteInto(kInternalBlock, false, [&](TSimAxo4xState& t) { t.HardwareFlags = r.p[2] & 0x7F; });
}

TReply TSimAXO4x::WriteCalEntry(const TSimRequest& r)
{
    const uint8_t n = r.p[1];
    // Entry 0 takes a selector in p[2]: 0 sets AccSetB, 1 sets PeakOption, and any other value is
    // refused.
    if (n == 0) {
        if (r.p[2] == 0) {
            Live().AccSetB = r.p[3] == 1;  // the calibration measurement switches it without a block
            return Ok();
        }
        if (r.p[2] == 1) {
            // direct is true, so Target gives the staged copy while block 1 is open and the live
            // registers otherwise; it never gives null here.
            Target(kRecordingBlock, true)->PeakOption = r.p[3] == 2;
            return Ok();
        }
        return Refused();
    }
    // Single writes reach entry 25, one further than ReadCalPair reads.
    if (n < cmd::f4x::kFirstUserCal || n > kLastEntry)
        return Refused();
    // User entries need block 0 open and factory entries the internal block; a closed block
    // refuses the write.
    TSimAxo4xState* t = Target(n < kFirstFactory ? kSettingsBlock : kInternalBlock, false);
    if (!t)
        return Refused();
    // Decodes a three-byte value starting at p[2].
    const float v = wire::Single3(r.p, 2);
    if (n < kFirstFactory)
        t->UserCal[n - cmd::f4x::kFirstUserCal] = v;
    else
        t->FactoryCal[n - kFirstFactory] = v;
    return Ok();
}

TReply TSimAXO4x::WriteMarker(const TSimRequest& r)
{
    // The marker belongs to block 1 but is written live while that block is closed.
    TSimAxo4xState* t = Target(kRecordingBlock, true);
    t->MarkerMode = r.p[1];
    t->AlarmAcknowledge = r.p[2];
    return Ok();
}

TReply TSimAXO4x::ClearLimits(const TSimRequest&)
{
    TSimAxo4xState* t = Target(kRecordingBlock, true);
    t->Limits = {};
    t->LimitMask = 0;
    return Ok();
}

TReply TSimAXO4x::WriteLimit(const TSimRequest& r)
{
    // Fifteen limit slots exist, indexed 0 to 14.
    if (r.p[1] >= 15)
        return Refused();
    TSimAxo4xState* t = Target(kRecordingBlock, true);
    TSimLimit& l = t->Limits[r.p[1]];
    // The first sub-command sets the code and Raw1, the second only Raw2. Either one marks the
    // channel in LimitMask; for example, channel 3 sets 0x0008.
    if (r.sub() == sub::writehardware::kWriteLimit1) {
        l.Code = r.p[2];
        l.Raw1 = static_cast<int16_t>(r.Word(4));
    } else {
        l.Raw2 = static_cast<int16_t>(r.Word(4));
    }
    t->LimitMask = static_cast<uint16_t>(t->LimitMask | (1u << r.p[1]));
    return Ok();
}

TReply TSimAXO4x::WriteAdjustPoint(const TSimRequest& r)
{
    if (!AdjustableChannel(r))
        return Refused();
    // Adjustment points are block 0 settings and are refused while that block is closed.
    TSimAxo4xState* t = Target(kSettingsBlock, false);
    if (!t)
        return Refused();
    const std::size_t point = r.sub() == sub::writehardware::kWriteAdjustPoint1 ? 0 : 1;
    TSimAdjustPoint& p = (r.p[1] == kHumidityChannel ? t->HumidityPoints : t->TemperaturePoints)[point];
    // Words become signed; for example, 0xFFFF is stored as -1.
    p.Reference = static_cast<int16_t>(r.Word(2));
    p.Measured = static_cast<int16_t>(r.Word(4));
    return Ok();
}

}  // namespace axo::sim
