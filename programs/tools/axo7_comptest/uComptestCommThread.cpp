/*
 * Reads the settings of a valve tester's five modules into AxoData, or writes them back from it,
 * through register commands. Process identifies the device, refuses it while it is recording,
 * enters service mode and lists the modules into KModuls. Only a set of exactly the five
 * valve-tester types goes on to the modules. Each module is read or written by number: the
 * interval and flags first, then its texts and its per-type register table. Only a write leaves
 * service mode at the end.
 */
#include "programs/tools/axo7_comptest/uComptestCommThread.h"

#include "common/uTextParse.h"
#include "link/uExceptions1V0.h"
#include "link/uVersion.h"
#include "programs/tools/axo7_comptest/uKModuls.h"

#include <algorithm>
#include <span>

namespace axo::comptest {
namespace {

// The module pads its texts with spaces.
std::string TrimmedText(const std::string& s)
{
    return Trimmed(s, " ");
}

// The first count registers of a read as display characters.
std::string Chars(const axo7::TRegisters& r, size_t count)
{
    std::string s;
    for (size_t k = 0; k < count; ++k)
        s += axo7::DisplayChar(r.Byte(k));
    return s;
}

// Register addresses of the interval and the flags.
constexpr uint8_t kIntervalRegister = 16;
constexpr uint8_t kFlagsRegister = 32;
// The valve module keeps its flags at 21 rather than 32.
constexpr uint8_t kValveFlagsRegister = 21;
// Type 2: register 21 holding 1 halves the interval the device keeps.
constexpr uint8_t kHalfIntervalRegister = 21;
constexpr int kHalvingType = 2;

// One setting of a module as its registers hold it: a byte, or a word high byte first.
enum class TWidth { Byte, Word, SignedWord };
struct TRegisterField {
    uint8_t Register;
    TWidth Width;
    int32_t TAxoData::*Field;
    // Read with the request of the field before (its registers lie in that answer) instead of one
    // of its own.
    bool WithPrevious = false;
};

// TTrigger at 51 comes from the answer of the read at 50, at offset 1.
constexpr TRegisterField kHumidityFields[] = {
    {50, TWidth::Byte, &TAxoData::RhTrigger},          {51, TWidth::Byte, &TAxoData::TTrigger, true},
    {52, TWidth::SignedWord, &TAxoData::RhThreshold1}, {54, TWidth::SignedWord, &TAxoData::RhThreshold2},
    {56, TWidth::SignedWord, &TAxoData::TThreshold1},  {58, TWidth::SignedWord, &TAxoData::TThreshold2},
};
// Reads happen at 81, 84, 87, 90 and 111. Registers 82 and 83 sit at offsets 1 and 2 of the answer
// at 81, and the LowPressure word sits at offset 1 of the answer at 87, from registers 88 and 89.
constexpr TRegisterField kValveFields[] = {
    {81, TWidth::Byte, &TAxoData::Variant},
    {82, TWidth::Byte, &TAxoData::TriggerConfig, true},
    {83, TWidth::Byte, &TAxoData::WorkOutputEdge, true},
    {84, TWidth::Word, &TAxoData::LimitTime},
    {87, TWidth::Byte, &TAxoData::ThresholdPercent},
    {88, TWidth::Word, &TAxoData::LowPressure, true},
    {90, TWidth::Word, &TAxoData::HighPressure},
    {111, TWidth::Byte, &TAxoData::Timeout},
};
// DLevel rides on the read at 96, and A2Trigger rides on the read at 98; each threshold word has
// its own read.
constexpr TRegisterField kDigitalAnalogFields[] = {
    {96, TWidth::Byte, &TAxoData::DEnable},
    {97, TWidth::Byte, &TAxoData::DLevel, true},
    {98, TWidth::Byte, &TAxoData::A1Trigger},
    {99, TWidth::Byte, &TAxoData::A2Trigger, true},
    {100, TWidth::SignedWord, &TAxoData::A1Threshold1},
    {102, TWidth::SignedWord, &TAxoData::A1Threshold2},
    {104, TWidth::SignedWord, &TAxoData::A2Threshold1},
    {106, TWidth::SignedWord, &TAxoData::A2Threshold2},
};

// The settings a module type has beyond its interval and flags; none for the other types.
std::span<const TRegisterField> FieldsOfType(int type)
{
    switch (type) {
    case kTypeHumidity: return kHumidityFields;
    case kTypeValve: return kValveFields;
    case kTypeDigitalAnalog: return kDigitalAnalogFields;
    // Types 2 and 3 have only their interval and flags.
    default: return {};
    }
}

}  // namespace

void TComptestCommThread::Process()
{
    PostProgress(0);
    Identify(IsBaseType);
    ExecuteCommand(axo7::ReadRecordingState());
    // A device that is recording is refused before service mode is entered.
    if (axo7::DecodeRecordingActive(Answer()))
        throw EAxo(err::kRecording);
    ExecuteCommand(axo7::EnterService());
    Enumerate();
    if (!IsValveTester())
        throw EAxo(err::kNoValveTester);
    if (Mode() != kAxo7ModeRead && Mode() != kAxo7ModeWrite)
        throw EAxo(err::kUnknownCommand);
    TKModuls& list = KModuls();
    TAxoData& data = AxoData();
    const int count = list.Count();
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<uint8_t>(i + 1);
        if (Mode() == kAxo7ModeRead)
            ReadModule(n, list.Items(i).Type, data);
        else
            WriteModule(n, list.Items(i).Type, data);
        // Enumerate refuses a count of 0, so this never divides by zero; with five modules the
        // steps are 20, 40, 60, 80 and 100.
        PostProgress((i + 1) * 100 / count);
    }
    if (Mode() == kAxo7ModeWrite)
        SendCommand(axo7::LeaveService());
    PostProgress(100);
}

void TComptestCommThread::Enumerate()
{
    TKModuls& list = KModuls();
    // Emptied first so a second run does not add to the modules of the one before.
    list.Clear();
    ExecuteCommand(axo7::ReadModuleCount());
    const int count = axo7::DecodeModuleCount(Answer());
    if (count == 0)
        throw EAxo(err::kNoModules);
    for (int n = 1; n <= count; ++n) {
        ExecuteCommand(axo7::ModuleIdentity(static_cast<uint8_t>(n)));
        const axo7::TIdentity id = axo7::DecodeIdentity(Answer());
        list.Add(TKModul(id.Type, id.Version));
    }
}

bool TComptestCommThread::IsValveTester() const
{
    const TKModuls& list = KModuls();
    // Five modules, with each of the five types found among them, means each type is present
    // exactly once.
    if (list.Count() != static_cast<int>(kValveTesterTypes.size()))
        return false;
    return std::all_of(kValveTesterTypes.begin(), kValveTesterTypes.end(),
                       [&](int type) { return list.IndexOfType(type) >= 0; });
}

axo7::TRegisters TComptestCommThread::ReadRegisters(uint8_t n, uint8_t a)
{
    ExecuteCommand(axo7::ReadRegisters(n, a));
    return axo7::DecodeRegisters(Answer());
}

// Four characters: the three registers from a and the first of the answer at a + 3. That answer is
// returned too, so its Byte(2), register a + 5, can be read without another request (a = 184 gives
// register 189).
TComptestCommThread::TText TComptestCommThread::ReadTextAndAfter(uint8_t n, uint8_t a)
{
    std::string s = Chars(ReadRegisters(n, a), 3);
    const axo7::TRegisters after = ReadRegisters(n, static_cast<uint8_t>(a + 3));
    s += Chars(after, 1);
    return {TrimmedText(s), after};
}

void TComptestCommThread::WriteByte(uint8_t n, uint8_t a, int32_t value)
{
    AnnounceWrite();
    const TAcknowledged write(*this);
    ExecuteCommand(axo7::WriteRegister(n, a, static_cast<uint8_t>(value & 0xFF)));
}

void TComptestCommThread::WriteWord(uint8_t n, uint8_t a, int32_t value)
{
    // High byte first: 300 writes 0x01 to a and 0x2C to a + 1.
    WriteByte(n, a, (value >> 8) & 0xFF);
    WriteByte(n, static_cast<uint8_t>(a + 1), value & 0xFF);
}

void TComptestCommThread::ReadModule(uint8_t n, int type, TAxoData& d)
{
    const auto slot = SlotOfType(type);
    if (!slot)
        return;
    d.Interval[*slot] = IntervalValue(ReadRegisters(n, kIntervalRegister).Word(0));
    // Example: a type-2 module holding 512, with register 21 at 1, reports 1024.
    if (type == kHalvingType && ReadRegisters(n, kHalfIntervalRegister).Byte(0) == 1)
        d.Interval[*slot] *= 2;
    d.Flags[*slot] = ReadRegisters(n, type == kTypeValve ? kValveFlagsRegister : kFlagsRegister).Byte(0);

    if (type == kTypeHumidity) {
        d.RhName = ReadText(n, 128);
        d.RhUnit = ReadText(n, 144);
        d.RhDivisor = DecimalDivisor(ReadRegisters(n, 149).Byte(0));
        d.TName = ReadText(n, 156);
        // The unit of T lies at 172..175, read two registers at a time.
        std::string unit = Chars(ReadRegisters(n, 172), 2);
        unit += Chars(ReadRegisters(n, 174), 2);
        d.TUnit = TrimmedText(unit);
        d.TDivisor = DecimalDivisor(ReadRegisters(n, 177).Byte(0));
    } else if (type == kTypeDigitalAnalog) {
        // The five D names: twenty characters of the registers 160..179.
        std::string names;
        // Reads at 160, 163, ..., 175 give eighteen characters; the read at 178 adds the last two.
        for (uint8_t a = 160; a <= 175; a = static_cast<uint8_t>(a + 3))
            names += Chars(ReadRegisters(n, a), 3);
        names += Chars(ReadRegisters(n, 178), 2);
        for (size_t k = 0; k < d.DName.size(); ++k)
            d.DName[k] = TrimmedText(names.substr(k * 4, 4));
        d.Unused = ReadText(n, 208);
        d.A1Name = ReadText(n, 128);
        const TText a1Unit = ReadTextAndAfter(n, 184);
        d.A1Unit = a1Unit.Text;
        d.A1Divisor = DecimalDivisor(a1Unit.Last.Byte(2));  // register 189
        d.A2Name = ReadText(n, 144);
        const TText a2Unit = ReadTextAndAfter(n, 196);
        d.A2Unit = a2Unit.Text;
        d.A2Divisor = DecimalDivisor(a2Unit.Last.Byte(2));  // register 201
    }
    // The settings after the texts; a field read with the one before comes from its answer.
    axo7::TRegisters regs{};
    uint8_t read = 0;
    for (const TRegisterField& f : FieldsOfType(type)) {
        if (!f.WithPrevious) {
            regs = ReadRegisters(n, f.Register);
            read = f.Register;
        }
        const auto k = static_cast<size_t>(f.Register - read);
        switch (f.Width) {
        case TWidth::Byte: d.*f.Field = regs.Byte(k); break;
        case TWidth::Word: d.*f.Field = regs.Word(k); break;
        // The cast brings a negative threshold back signed: 0xFFFB reads as -5.
        case TWidth::SignedWord: d.*f.Field = static_cast<int16_t>(regs.Word(k)); break;
        }
    }
}

void TComptestCommThread::WriteModule(uint8_t n, int type, const TAxoData& d)
{
    const auto slot = SlotOfType(type);
    if (!slot)
        return;
    const int32_t interval = d.Interval[*slot];
    // kIntervalNotWritten leaves the device's interval as it is.
    if (interval != kIntervalNotWritten) {
        int32_t word = interval;
        // Register 21 is read again so a halving type-2 module gets half: 1024 becomes 512.
        if (type == kHalvingType && ReadRegisters(n, kHalfIntervalRegister).Byte(0) == 1)
            word = interval / 2;
        // 65536 is kept as 0.
        WriteWord(n, kIntervalRegister, word & 0xFFFF);
    }
    const uint8_t flagsRegister = type == kTypeValve ? kValveFlagsRegister : kFlagsRegister;
    const uint8_t held = ReadRegisters(n, flagsRegister).Byte(0);
    // Only a module that offers the choice gets its flags byte written, and only bit 1 changes:
    // held 0x05 with the wanted bit set writes 0x07.
    if (held & kFlagMemoryFullChoice) {
        const uint8_t bit = static_cast<uint8_t>(d.Flags[*slot] & kFlagMemoryFullBit);
        WriteByte(n, flagsRegister, (held & ~kFlagMemoryFullBit) | bit);
    }

    // Every table field is written on its own, WithPrevious ones included. Signed words go out as
    // two bytes, so -5 is written as 0xFF then 0xFB.
    for (const TRegisterField& f : FieldsOfType(type)) {
        if (f.Width == TWidth::Byte)
            WriteByte(n, f.Register, d.*f.Field);
        else
            WriteWord(n, f.Register, d.*f.Field);
    }
}

}  // namespace axo::comptest
