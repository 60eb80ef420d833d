#include "sim/uSimLoggerAXO4x.h"

#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/uCommandSetAXO4x.h"

namespace axo::sim {
namespace {

namespace code = cmd::code;
namespace sub = cmd::f4x::sub;

constexpr int kHumidityChannel = 5;
constexpr int kTemperatureChannel = 7;
constexpr uint8_t kFirstFactory = cmd::f4x::kFirstFactoryCal;
constexpr uint8_t kLastEntry = 25;

TReply Ok()
{
    return TAnswer8().Finish();
}

}  // namespace

TSimAXO4x::TSimAXO4x(TFamily family) : TSimAXO4x(family, DefaultState(family)) {}

TSimAXO4x::TSimAXO4x(TFamily family, const TSimAxo4xState& initial) : TSimLogger(initial), family_(family) {}

TSimAxo4xState TSimAXO4x::DefaultState(TFamily family)
{
    TSimAxo4xState s;
    if (family == TFamily::Axo40) {
        s.DeviceClass = axo40::kDeviceClass;
        s.FirmwareVersion = 0x0106;
        s.Structure = 0x0102;
    } else {
        s.DeviceClass = axo42::kDeviceClass;
        s.FirmwareVersion = 0x0306;
        s.Structure = 0x0100;
    }
    s.Presence.fill(0x01);
    for (std::size_t i = 0; i < s.UserCal.size(); i += 2) {
        s.UserCal[i] = 0;      // offset
        s.UserCal[i + 1] = 1;  // gain
    }
    s.FactoryCal = s.UserCal;
    return s;
}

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
    if (previous.command != code::kSystem || previous.sub() != sub::system::kStoreBlock ||
        previous.p[1] != kRecordingBlock)
        return;
    // Start mode 1 records at once, the others wait for their time, button or input.
    live.Status = static_cast<uint8_t>((live.Status & ~3) | (live.StartMode == 1 ? 2 : 1));
    live.MemoryState &= static_cast<uint8_t>(~1);
}

TReply TSimAXO4x::HandleFamily(const TSimRequest& r)
{
    TSimAxo4xState& s = Live();
    switch (r.command) {
    case code::kReadConfig:
        if (r.sub() == sub::readconfig::kReadBatteryCapacity)
            return TAnswer8().Word(3, s.BatteryCapacity).Finish();
        break;
    case code::kWriteConfig:
        if (r.sub() == sub::writeconfig::kWriteBatteryCapacity) {
            TSimAxo4xState* t = Target(kInternalBlock, false);
            if (!t)
                return Refused();
            t->BatteryCapacity = r.Word(2);
            return Ok();
        }
        break;
    case code::kSystem:
        switch (r.sub()) {
        case sub::system::kOpenBlock:
            if (r.p[1] > 1)
                return Refused();
            OpenBlock(r.p[1]);
            return Ok();
        case sub::system::kStoreBlock: return r.p[1] <= 1 && StoreBlock(r.p[1]) ? Ok() : Refused();
        case sub::system::kOpenInternal:
            if (!r.Guard(2, device::kOpenInternalGuardAxo4x))
                return Refused();
            OpenBlock(kInternalBlock);
            return Ok();
        case sub::system::kStoreInternal:
            return r.Guard(2, device::kStoreInternalGuardAxo4x) && StoreBlock(kInternalBlock) ? Ok() : Refused();
        case sub::system::kWriteNewSerial:
        case sub::system::kWriteVariant: {
            TSimAxo4xState* t = Target(kInternalBlock, false);
            if (!t)
                return Refused();
            if (r.sub() == sub::system::kWriteNewSerial)
                t->SerialNumber = wire::Long(r.p, 2);
            else
                t->Variant = r.Word(2);
            return Ok();
        }
        }
        break;
    case code::kChannels:
        if (r.sub() == sub::channels::kReadPresence) {
            TAnswer8 a;
            for (std::size_t i = 0; i < 5; ++i) {
                const uint8_t ch = r.p[1 + i];
                a.Byte(2 + i, ch < 15 ? s.Presence[ch] : uint8_t{0xFF});
            }
            return a.Finish();
        }
        break;
    case code::kReadHardware:
        switch (r.sub()) {
        case sub::readhardware::kReadSensorMasks:
            return TAnswer8().Word(3, s.SensorMask[0]).Word(5, s.SensorMask[1]).Finish();
        case sub::readhardware::kReadHardwareFlags: return TAnswer8().Byte(3, s.HardwareFlags).Finish();
        case sub::readhardware::kReadCalPair: return HandleCalibration(r);
        case sub::readhardware::kReadMarker:
            return TAnswer8().Byte(2, s.MarkerMode).Byte(3, s.AlarmAcknowledge).Finish();
        case sub::readhardware::kReadLimitMask: return TAnswer8().Word(3, s.LimitMask).Finish();
        case sub::readhardware::kReadLimits: {
            if (r.p[1] >= 15)
                return Refused();
            const TSimLimit& l = s.Limits[r.p[1]];
            return TAnswer8()
                .Byte(1, l.Code)
                .Word(3, static_cast<uint16_t>(l.Raw1))
                .Word(5, static_cast<uint16_t>(l.Raw2))
                .Finish();
        }
        case sub::readhardware::kReadAdjustPoint1:
        case sub::readhardware::kReadAdjustPoint2: return HandleAdjustment(r);
        }
        break;
    case code::kWriteHardware:
        switch (r.sub()) {
        case sub::writehardware::kWriteSensorMasks:
        case sub::writehardware::kWriteHardwareFlags: {
            TSimAxo4xState* t = Target(kInternalBlock, false);
            if (!t)
                return Refused();
            if (r.sub() == sub::writehardware::kWriteSensorMasks)
                t->SensorMask = {r.Word(2), r.Word(4)};
            else
                t->HardwareFlags = r.p[2] & 0x7F;
            return Ok();
        }
        case sub::writehardware::kWriteCalEntry: return HandleCalibration(r);
        case sub::writehardware::kWriteMarker:
        case sub::writehardware::kClearLimits:
        case sub::writehardware::kWriteLimit1:
        case sub::writehardware::kWriteLimit2: {
            TSimAxo4xState* t = Target(kRecordingBlock, true);
            if (r.sub() == sub::writehardware::kWriteMarker) {
                t->MarkerMode = r.p[1];
                t->AlarmAcknowledge = r.p[2];
            } else if (r.sub() == sub::writehardware::kClearLimits) {
                t->Limits = {};
                t->LimitMask = 0;
            } else {
                if (r.p[1] >= 15)
                    return Refused();
                TSimLimit& l = t->Limits[r.p[1]];
                if (r.sub() == sub::writehardware::kWriteLimit1) {
                    l.Code = r.p[2];
                    l.Raw1 = static_cast<int16_t>(r.Word(4));
                } else {
                    l.Raw2 = static_cast<int16_t>(r.Word(4));
                }
                t->LimitMask = static_cast<uint16_t>(t->LimitMask | (1u << r.p[1]));
            }
            return Ok();
        }
        case sub::writehardware::kWriteAdjustPoint1:
        case sub::writehardware::kWriteAdjustPoint2: return HandleAdjustment(r);
        }
        break;
    default: break;
    }
    return Refused();
}

TReply TSimAXO4x::HandleCalibration(const TSimRequest& r)
{
    TSimAxo4xState& s = Live();
    const uint8_t n = r.p[1];
    if (r.command == code::kReadHardware) {
        if (n == 0)
            return TAnswer8().Byte(3, static_cast<uint8_t>((s.AccSetB ? 1 : 0) | (s.PeakOption ? 2 : 0))).Finish();
        if (n % 2 != 0 || n < cmd::f4x::kFirstUserCal || n > kLastEntry - 1)
            return Refused();
        const auto& cal = n < kFirstFactory ? s.UserCal : s.FactoryCal;
        const std::size_t e = n < kFirstFactory ? n - cmd::f4x::kFirstUserCal : n - kFirstFactory;
        TAnswer8 a;
        std::array<uint8_t, 6> b{};
        wire::PutSingle3(b, 0, cal[e]);
        wire::PutSingle3(b, 3, cal[e + 1]);
        return a.Bytes(1, b).Finish();
    }
    if (n == 0) {
        if (r.p[2] == 0) {
            s.AccSetB = r.p[3] == 1;  // the calibration measurement switches it without a block
            return Ok();
        }
        if (r.p[2] == 1) {
            Target(kRecordingBlock, true)->PeakOption = r.p[3] == 2;
            return Ok();
        }
        return Refused();
    }
    if (n < cmd::f4x::kFirstUserCal || n > kLastEntry)
        return Refused();
    TSimAxo4xState* t = Target(n < kFirstFactory ? kSettingsBlock : kInternalBlock, false);
    if (!t)
        return Refused();
    const float v = wire::Single3(r.p, 2);
    if (n < kFirstFactory)
        t->UserCal[n - cmd::f4x::kFirstUserCal] = v;
    else
        t->FactoryCal[n - kFirstFactory] = v;
    return Ok();
}

TReply TSimAXO4x::HandleAdjustment(const TSimRequest& r)
{
    const uint8_t ch = r.p[1];
    if (family_ != TFamily::Axo42 || (ch != kHumidityChannel && ch != kTemperatureChannel))
        return Refused();
    const bool read = r.command == code::kReadHardware;
    const uint8_t first = read ? sub::readhardware::kReadAdjustPoint1 : sub::writehardware::kWriteAdjustPoint1;
    const std::size_t point = r.sub() == first ? 0 : 1;
    if (read) {
        const TSimAxo4xState& s = Live();
        const TSimAdjustPoint& p = (ch == kHumidityChannel ? s.HumidityPoints : s.TemperaturePoints)[point];
        return TAnswer8()
            .Word(3, static_cast<uint16_t>(p.Reference))
            .Word(5, static_cast<uint16_t>(p.Measured))
            .Finish();
    }
    TSimAxo4xState* t = Target(kSettingsBlock, false);
    if (!t)
        return Refused();
    TSimAdjustPoint& p = (ch == kHumidityChannel ? t->HumidityPoints : t->TemperaturePoints)[point];
    p.Reference = static_cast<int16_t>(r.Word(2));
    p.Measured = static_cast<int16_t>(r.Word(4));
    return Ok();
}

}  // namespace axo::sim
