/*
 * Builds the AXO880 register model on the shared simulated logger, adding the family's routes to
 * the common ones. Three helpers wrap routes. RouteChannelRead picks the live channel named in
 * p[1] and formats one of its fields. RouteUserWrite sends user-format writes to the staged block
 * 0 and refuses them while it is closed. RouteInternal refuses internal sub-commands until
 * UnlockInternal sets the live InternalUnlocked flag. Storing block 0 recomputes each channel's
 * shown name, unit and decimals from UserFormatMask, and block 1 holds the display set-up.
 */
#include "sim/uSimLoggerAXO880.h"

#include "loggers/axo880/uAXO880.h"
#include "loggers/uCommandSetAXO880.h"

namespace axo::sim {
namespace {

namespace code = cmd::code;
namespace sub = cmd::f880::sub;

// Block number of the display set-up, opened and stored like block 0.
constexpr int kDisplayBlock = 1;

// Status OK with r1 to r6 left zero, then the CRC.
TReply Ok()
{
    return TAnswer8().Finish();
}

TReply NameAnswer(uint8_t decimals, const std::string& name)
{
    // Keeps only the low three bits of decimals; for example, 9 is answered as 1. The name follows
    // as four bytes from answer byte 3.
    return TAnswer8().Byte(1, decimals & 7).Bytes(3, wire::TextToWire(name, 4)).Finish();
}

TReply UnitAnswer(const std::string& unit)
{
    // The unit fills r1 to r6 as six bytes.
    return TAnswer8().Bytes(1, wire::TextToWire(unit, 6)).Finish();
}

TReply SingleAnswer(float x)
{
    std::array<uint8_t, 4> b{};
    // A four-byte value placed in answer bytes 3 to 6.
    wire::PutSingle4(b, 0, x);
    return TAnswer8().Bytes(3, b).Finish();
}

TReply WordsAnswer(uint16_t w3, uint16_t w5)
{
    // Two words at answer bytes 3 and 5.
    return TAnswer8().Word(3, w3).Word(5, w5).Finish();
}

bool Bit(uint16_t mask, int i)
{
    // Bit i of mask; for example, Bit(0x0005, 2) is true and Bit(0x0005, 1) is false.
    return (mask >> i) & 1;
}

}  // namespace

TSimAXO880::TSimAXO880() : TSimAXO880(DefaultState()) {}

TSimAXO880::TSimAXO880(const TSimAxo880State& initial) : TSimLogger(initial)
{
    RouteFamily();
}

TSimAxo880State TSimAXO880::DefaultState()
{
    TSimAxo880State s;
    s.DeviceClass = axo880::kDeviceClass;
    s.FirmwareVersion = 0x0100;
    s.Structure = 0x0100;
    // 0x7FFF sets bits 0 to 14, one for each of the fifteen channels.
    s.PresentMask = 0x7FFF;
    s.LimitMask = 0x7FFF;
    // Each channel starts with its shown values equal to its base ones, named "CH" plus its index,
    // unit "V", one decimal and gain 0.1.
    for (std::size_t i = 0; i < s.Channels.size(); ++i) {
        TSimChannel& c = s.Channels[i];
        c.InputNumber = static_cast<uint8_t>(i);
        c.BaseName = c.Name = "CH" + std::to_string(i);
        c.BaseUnit = c.Unit = "V";
        c.BaseDecimals = c.Decimals = 1;
        c.BaseGain = c.Gain = 0.1f;
    }
    return s;
}

// Copies the stored block's fields only; an unknown block number copies nothing.
void TSimAXO880::CommitBlock(const TSimAxo880State& from, TSimAxo880State& to, int block)
{
    switch (block) {
    case kSettingsBlock:
        to.Info = from.Info;
        to.AnalogPreValue = from.AnalogPreValue;
        to.UserFormatMask = from.UserFormatMask;
        to.UserCalMask = from.UserCalMask;
        // Fields without a User or Cal prefix, such as Gain and BaseName, are not copied.
        for (std::size_t i = 0; i < to.Channels.size(); ++i) {
            const TSimChannel& f = from.Channels[i];
            TSimChannel& c = to.Channels[i];
            c.UserName = f.UserName;
            c.UserUnit = f.UserUnit;
            c.UserDecimals = f.UserDecimals;
            c.CalLowOut = f.CalLowOut;
            c.CalLowAdc = f.CalLowAdc;
            c.CalHighOut = f.CalHighOut;
            c.CalHighAdc = f.CalHighAdc;
            // to.UserFormatMask was copied above, so the newly stored mask decides here. For
            // example, mask 0x0002 makes channel 1 show its user name, unit and decimals, while
            // every other channel shows its base ones.
            const bool user = Bit(to.UserFormatMask, static_cast<int>(i));
            c.Name = user ? c.UserName : c.BaseName;
            c.Unit = user ? c.UserUnit : c.BaseUnit;
            c.Decimals = user ? c.UserDecimals : c.BaseDecimals;
        }
        break;
    case kDisplayBlock:
        to.DisplayMode = from.DisplayMode;
        to.DisplayView = from.DisplayView;
        to.DisplayChannel = from.DisplayChannel;
        to.DisplaySlots = from.DisplaySlots;
        break;
    case kInternalBlock:
        to.HardwareChannels = from.HardwareChannels;
        to.ActiveChannels = from.ActiveChannels;
        to.InternalFlags = from.InternalFlags;
        to.BatteryCapacity = from.BatteryCapacity;
        to.SerialNumber = from.SerialNumber;
        break;
    default: break;
    }
}

void TSimAXO880::RouteFamily()
{
    using L = TSimAXO880;
    Route(code::kIdentify, sub::identify::kReadHardwareInfo, &L::ReadHardwareInfo);
    Route(code::kReadConfig, sub::readconfig::kReadDisplay, &L::ReadDisplay);
    Route(code::kReadConfig, sub::readconfig::kReadDisplaySlots, &L::ReadDisplaySlots);
    Route(code::kReadConfig, sub::readconfig::kReadFastPeak, &L::ReadFastPeak);
    Route(code::kReadConfig, sub::readconfig::kReadAnalog, &L::ReadAnalog);
    Route(code::kWriteConfig, sub::writeconfig::kWriteDisplay, &L::WriteDisplay);
    Route(code::kWriteConfig, sub::writeconfig::kWriteDisplaySlots, &L::WriteDisplaySlots);
    Route(code::kWriteConfig, sub::writeconfig::kWriteFastPeakMode, &L::WriteFastPeakMode);
    Route(code::kWriteConfig, sub::writeconfig::kWriteAnalog, &L::WriteAnalog);
    Route(code::kWriteConfig, sub::writeconfig::kWriteRateFlag, &L::WriteRateFlag);
    Route(code::kSystem, sub::system::kStoreBlock, &L::StoreSetupBlock);
    Route(code::kSystem, sub::system::kOpenBlock, &L::OpenSetupBlock);

    namespace ch = sub::channels;
    // Channel reads answer from the live registers, so values staged in an open block 0 do not
    // show until it is stored.
    RouteChannelRead(code::kChannels, ch::kReadInput, [](const TSimChannel& c) -> TReply {
        return TAnswer8().Byte(2, c.InputNumber).Byte(3, c.InputByte).Finish();
    });
    RouteChannelRead(code::kChannels, ch::kReadName,
                     [](const TSimChannel& c) { return NameAnswer(c.Decimals, c.Name); });
    RouteChannelRead(code::kChannels, ch::kReadUnit, [](const TSimChannel& c) { return UnitAnswer(c.Unit); });
    RouteChannelRead(code::kChannels, ch::kReadGain, [](const TSimChannel& c) { return SingleAnswer(c.Gain); });
    RouteChannelRead(code::kChannels, ch::kReadOffset, [](const TSimChannel& c) { return SingleAnswer(c.Offset); });
    RouteChannelRead(code::kChannels, ch::kReadBaseName,
                     [](const TSimChannel& c) { return NameAnswer(c.BaseDecimals, c.BaseName); });
    RouteChannelRead(code::kChannels, ch::kReadBaseUnit, [](const TSimChannel& c) { return UnitAnswer(c.BaseUnit); });
    RouteChannelRead(code::kChannels, ch::kReadBaseGain, [](const TSimChannel& c) { return SingleAnswer(c.BaseGain); });
    RouteChannelRead(code::kChannels, ch::kReadBaseOffset,
                     [](const TSimChannel& c) { return SingleAnswer(c.BaseOffset); });

    namespace rh = sub::readhardware;
    Route(code::kReadHardware, rh::kReadChannelMasks, &L::ReadChannelMasks);
    Route(code::kReadHardware, rh::kReadLimitMask, &L::ReadLimitMask);
    Route(code::kReadHardware, rh::kReadLimits, &L::ReadLimits);
    RouteChannelRead(code::kReadHardware, rh::kReadUserName,
                     [](const TSimChannel& c) { return NameAnswer(c.UserDecimals, c.UserName); });
    RouteChannelRead(code::kReadHardware, rh::kReadUserUnit,
                     [](const TSimChannel& c) { return UnitAnswer(c.UserUnit); });
    RouteChannelRead(code::kReadHardware, rh::kReadCalPointLow, [](const TSimChannel& c) {
        return WordsAnswer(static_cast<uint16_t>(c.CalLowOut), static_cast<uint16_t>(c.CalLowAdc));
    });
    RouteChannelRead(code::kReadHardware, rh::kReadCalPointHigh, [](const TSimChannel& c) {
        return WordsAnswer(static_cast<uint16_t>(c.CalHighOut), static_cast<uint16_t>(c.CalHighAdc));
    });

    namespace wh = sub::writehardware;
    Route(code::kWriteHardware, wh::kClearLimits, &L::ClearLimits);
    Route(code::kWriteHardware, wh::kWriteLimit, &L::WriteLimit);
    RouteUserWrite(wh::kWriteUserMasks, &L::WriteUserMasks);
    RouteUserWrite(wh::kWriteUserName, &L::WriteUserName);
    RouteUserWrite(wh::kWriteUserDecimals, &L::WriteUserDecimals);
    RouteUserWrite(wh::kWriteUserUnit, &L::WriteUserUnit);
    RouteUserWrite(wh::kWriteCalPointLow, &L::WriteCalPoint);
    RouteUserWrite(wh::kWriteCalPointHigh, &L::WriteCalPoint);

    namespace in = sub::internal;
    // The unlock request is routed directly, so it works while the internal requests are still
    // locked.
    Route(code::kInternal, in::kUnlockInternal, &L::UnlockInternal);
    RouteInternal(in::kReadInternalChannels, &L::ReadInternalChannels);
    RouteInternal(in::kReadInternalSettings, &L::ReadInternalSettings);
    RouteInternal(in::kOpenInternal, &L::OpenInternal);
    RouteInternal(in::kStoreInternal, &L::StoreInternal);
    RouteInternal(in::kWriteInternalChannels, &L::WriteInternalChannels);
    RouteInternal(in::kWriteInternalSettings, &L::WriteInternalSettings);
    RouteInternal(in::kWriteNewSerial, &L::WriteNewSerial);
}

void TSimAXO880::RouteChannelRead(uint8_t command, uint8_t sub, TReply (*answer)(const TSimChannel& c))
{
    // Channel numbers from 15 up are refused before any register is read.
    Route(command, sub,
          [this, answer](const TSimRequest& r) { return r.p[1] < 15 ? answer(Live().Channels[r.p[1]]) : Refused(); });
}

void TSimAXO880::RouteUserWrite(uint8_t sub, TReply (TSimAXO880::*handler)(TSimAxo880State& t, const TSimRequest& r))
{
    Route(code::kWriteHardware, sub, [this, handler](const TSimRequest& r) {
        // The handler only ever receives the staged settings registers, never the live ones.
        TSimAxo880State* t = Target(kSettingsBlock, false);
        return t ? (this->*handler)(*t, r) : Refused();
    });
}

void TSimAXO880::RouteInternal(uint8_t sub, TReply (TSimAXO880::*handler)(const TSimRequest& r))
{
    // Checks the live flag, so UnlockInternal takes effect at once without any block.
    Route(code::kInternal, sub,
          [this, handler](const TSimRequest& r) { return Live().InternalUnlocked ? (this->*handler)(r) : Refused(); });
}

TReply TSimAXO880::ReadHardwareInfo(const TSimRequest&)
{
    return TAnswer8().Word(1, Live().HardwareInfo).Finish();
}

TReply TSimAXO880::ReadDisplay(const TSimRequest&)
{
    const TSimAxo880State& s = Live();
    return TAnswer8()
        .Byte(1, s.DisplayPresent ? 1 : 0)
        .Byte(3, s.DisplayMode)
        .Byte(4, s.DisplayView)
        .Byte(5, s.DisplayChannel)
        .Finish();
}

TReply TSimAXO880::ReadDisplaySlots(const TSimRequest& r)
{
    // DisplaySlots holds four groups of four bytes; for example, group 2 answers slots 8 to 11
    // from byte 3. Groups above 3 are refused.
    if (r.p[1] > 3)
        return Refused();
    return TAnswer8().Bytes(3, std::span(Live().DisplaySlots).subspan(r.p[1] * 4u, 4)).Finish();
}

TReply TSimAXO880::ReadFastPeak(const TSimRequest&)
{
    return TAnswer8().Byte(1, Live().FastPeakPresent ? 1 : 0).Byte(2, Live().FastPeakMode).Finish();
}

TReply TSimAXO880::ReadAnalog(const TSimRequest&)
{
    const TSimAxo880State& s = Live();
    return TAnswer8()
        .Byte(1, s.AnalogPresent ? 1 : 0)
        .Byte(2, s.AnalogEnabled ? 1 : 0)
        .Word(3, s.AnalogValue)
        .Word(5, s.AnalogPreValue)
        .Finish();
}

TReply TSimAXO880::WriteDisplay(const TSimRequest& r)
{
    // Display writes are staged in block 1 only and refused while it is closed.
    return WriteInto(kDisplayBlock, false, [&](TSimAxo880State& t) {
        t.DisplayMode = r.p[2];
        t.DisplayView = r.p[3];
        t.DisplayChannel = r.p[4];
    });
}

TReply TSimAXO880::WriteDisplaySlots(const TSimRequest& r)
{
    TSimAxo880State* t = Target(kDisplayBlock, false);
    // Copies p[2] to p[5] into the group; for example, group 1 fills slots 4 to 7.
    if (!t || r.p[1] > 3)
        return Refused();
    std::copy(r.p.begin() + 2, r.p.end(), t->DisplaySlots.begin() + r.p[1] * 4);
    return Ok();
}

TReply TSimAXO880::WriteFastPeakMode(const TSimRequest& r)
{
    // Written live; no block is involved.
    Live().FastPeakMode = r.p[2];
    return Ok();
}

TReply TSimAXO880::WriteAnalog(const TSimRequest& r)
{
    // Selector 0 sets the live analog value and enables it when that value is nonzero. Selector 1
    // stages the pre-value in block 0. Any other selector is refused.
    if (r.p[1] == 0) {
        Live().AnalogValue = r.Word(2);
        Live().AnalogEnabled = Live().AnalogValue != 0;
        return Ok();
    }
    if (r.p[1] == 1) {
        TSimAxo880State* t = Target(kSettingsBlock, false);
        if (!t)
            return Refused();
        t->AnalogPreValue = r.Word(2);
        return Ok();
    }
    return Refused();
}

TReply TSimAXO880::WriteRateFlag(const TSimRequest& r)
{
    // Any nonzero byte sets the flag.
    Live().RateFlag = r.p[2] != 0;
    return Ok();
}

TReply TSimAXO880::StoreSetupBlock(const TSimRequest& r)
{
    // The guard bytes sit in p[2] and p[3]. The block number is not range-checked here, and
    // StoreBlock refuses a block that is not open.
    return r.Guard(2, device::kStoreBlockGuardAxo880) && StoreBlock(r.p[1]) ? Ok() : Refused();
}

TReply TSimAXO880::OpenSetupBlock(const TSimRequest& r)
{
    // Only blocks 0 and 1 open, and only with this family's guard bytes.
    if (r.p[1] > 1 || !r.Guard(2, device::kOpenBlockGuardAxo880))
        return Refused();
    OpenBlock(r.p[1]);
    return Ok();
}

TReply TSimAXO880::ReadChannelMasks(const TSimRequest&)
{
    const TSimAxo880State& s = Live();
    return TAnswer8().Word(1, s.PresentMask).Word(3, s.UserFormatMask).Word(5, s.UserCalMask).Finish();
}

TReply TSimAXO880::ClearLimits(const TSimRequest&)
{
    // Clears the live limits but leaves LimitMask as it is.
    Live().Limits = {};
    return Ok();
}

TReply TSimAXO880::WriteLimit(const TSimRequest& r)
{
    // p[2] picks the half: 0 sets the code and Raw1, 1 sets Raw2. The limit is written live.
    if (r.p[1] >= 15 || r.p[2] > 1)
        return Refused();
    TSimLimit& l = Live().Limits[r.p[1]];
    if (r.p[2] == 0) {
        l.Code = r.p[3];
        l.Raw1 = static_cast<int16_t>(r.Word(4));
    } else {
        l.Raw2 = static_cast<int16_t>(r.Word(4));
    }
    return Ok();
}

TReply TSimAXO880::WriteUserMasks(TSimAxo880State& t, const TSimRequest& r)
{
    // Staged only; on store, CommitBlock uses UserFormatMask to choose each channel's shown
    // format.
    t.UserFormatMask = r.Word(2);
    t.UserCalMask = r.Word(4);
    return Ok();
}

TReply TSimAXO880::WriteUserName(TSimAxo880State& t, const TSimRequest& r)
{
    if (r.p[1] >= 15)
        return Refused();
    // The name is taken from the four bytes p[2] to p[5].
    t.Channels[r.p[1]].UserName = wire::TextFromWire(std::span<const uint8_t>(r.p).subspan(2, 4));
    return Ok();
}

TReply TSimAXO880::WriteUserDecimals(TSimAxo880State& t, const TSimRequest& r)
{
    if (r.p[1] >= 15)
        return Refused();
    t.Channels[r.p[1]].UserDecimals = r.p[2];
    return Ok();
}

TReply TSimAXO880::WriteUserUnit(TSimAxo880State& t, const TSimRequest& r)
{
    // p[2] names the half. Bytes p[3] to p[5] replace characters 0 to 2 or 3 to 5 of the staged
    // unit, padded to six bytes; for example, half 1 writes characters 3 to 5.
    if (r.p[1] >= 15 || r.p[2] > 1)
        return Refused();
    TSimChannel& c = t.Channels[r.p[1]];
    // The unit comes in two halves of three characters.
    std::vector<uint8_t> unit = wire::TextToWire(c.UserUnit, 6);
    std::copy(r.p.begin() + 3, r.p.end(), unit.begin() + r.p[2] * 3);
    c.UserUnit = wire::TextFromWire(unit);
    return Ok();
}

TReply TSimAXO880::WriteCalPoint(TSimAxo880State& t, const TSimRequest& r)
{
    if (r.p[1] >= 15)
        return Refused();
    TSimChannel& c = t.Channels[r.p[1]];
    // The low sub-command sets the low pair; the other sets the high pair.
    const bool low = r.sub() == sub::writehardware::kWriteCalPointLow;
    (low ? c.CalLowOut : c.CalHighOut) = static_cast<int16_t>(r.Word(2));
    (low ? c.CalLowAdc : c.CalHighAdc) = static_cast<int16_t>(r.Word(4));
    return Ok();
}

TReply TSimAXO880::UnlockInternal(const TSimRequest& r)
{
    // The right guard unlocks, a zero guard locks, and any other bytes are refused with the flag
    // unchanged.
    if (r.Guard(2, device::kUnlockInternalGuardAxo880)) {
        Live().InternalUnlocked = true;
        return Ok();
    }
    if (r.p[2] == 0 && r.p[3] == 0) {
        Live().InternalUnlocked = false;
        return Ok();
    }
    return Refused();
}

TReply TSimAXO880::ReadInternalChannels(const TSimRequest&)
{
    return WordsAnswer(Live().HardwareChannels, Live().ActiveChannels);
}

TReply TSimAXO880::ReadInternalSettings(const TSimRequest&)
{
    return WordsAnswer(Live().InternalFlags, Live().BatteryCapacity);
}

TReply TSimAXO880::OpenInternal(const TSimRequest& r)
{
    return OpenInternalBlock(r, device::kOpenInternalGuardAxo880);
}

TReply TSimAXO880::StoreInternal(const TSimRequest& r)
{
    return StoreInternalBlock(r, device::kStoreInternalGuardAxo880);
}

TReply TSimAXO880::WriteInternalChannels(const TSimRequest& r)
{
    // Internal writes are staged and need the internal block open, besides the unlock.
    return WriteInto(kInternalBlock, false, [&](TSimAxo880State& t) {
        t.HardwareChannels = r.Word(2);
        t.ActiveChannels = r.Word(4);
    });
}

TReply TSimAXO880::WriteInternalSettings(const TSimRequest& r)
{
    return WriteInto(kInternalBlock, false, [&](TSimAxo880State& t) {
        t.InternalFlags = r.Word(2);
        t.BatteryCapacity = r.Word(4);
    });
}

}  // namespace axo::sim
