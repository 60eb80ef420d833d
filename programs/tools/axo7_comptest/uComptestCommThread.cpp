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

// Register addresses of the interval and the flags.
constexpr uint8_t kIntervalRegister = 16;
constexpr uint8_t kFlagsRegister = 32;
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

constexpr TRegisterField kHumidityFields[] = {
    {50, TWidth::Byte, &TAxoData::RhTrigger},          {51, TWidth::Byte, &TAxoData::TTrigger, true},
    {52, TWidth::SignedWord, &TAxoData::RhThreshold1}, {54, TWidth::SignedWord, &TAxoData::RhThreshold2},
    {56, TWidth::SignedWord, &TAxoData::TThreshold1},  {58, TWidth::SignedWord, &TAxoData::TThreshold2},
};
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
    default: return {};
    }
}

}  // namespace

void TComptestCommThread::Process()
{
    PostProgress(0);
    Identify(IsBaseType);
    ExecuteCommand(43, 0, 0, 0, 0, 1);
    if (AnswerByte(5) & 0x03)
        throw EAxo(err::kRecording);
    ExecuteCommand(44, 0, 0, 0, 0, 1);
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
        PostProgress((i + 1) * 100 / count);
    }
    if (Mode() == kAxo7ModeWrite)
        SendCommand(16, kAxo7AnswerLength);
    PostProgress(100);
}

void TComptestCommThread::Enumerate()
{
    TKModuls& list = KModuls();
    list.Clear();
    ExecuteCommand(42, 0, 0, 0, 0, 0);
    const int count = AnswerByte(4) + AnswerByte(5);
    if (count == 0)
        throw EAxo(err::kNoModules);
    for (int n = 1; n <= count; ++n) {
        ExecuteCommand(kModuleCommand, static_cast<uint8_t>(n), kModuleIdentity, 0, 0, 1);
        list.Add(TKModul(AnswerWord(2), AnswerWord(4)));
    }
}

bool TComptestCommThread::IsValveTester() const
{
    const TKModuls& list = KModuls();
    if (list.Count() != static_cast<int>(kValveTesterTypes.size()))
        return false;
    return std::all_of(kValveTesterTypes.begin(), kValveTesterTypes.end(),
                       [&](int type) { return list.IndexOfType(type) >= 0; });
}

void TComptestCommThread::ReadRegisters(uint8_t n, uint8_t a)
{
    ExecuteCommand(kModuleCommand, n, kRegisterRead, 0, a, 0);
}

std::string TComptestCommThread::ReadText(uint8_t n, uint8_t a)
{
    ReadRegisters(n, a);
    std::string s{AnswerChar(3), AnswerChar(4), AnswerChar(5)};
    ReadRegisters(n, static_cast<uint8_t>(a + 3));
    s += AnswerChar(3);
    return TrimmedText(s);
}

void TComptestCommThread::WriteByte(uint8_t n, uint8_t a, int32_t value)
{
    AnnounceWrite();
    ExecuteCommand(kModuleCommand, n, kRegisterWrite, 0, a, static_cast<uint8_t>(value & 0xFF));
}

void TComptestCommThread::WriteWord(uint8_t n, uint8_t a, int32_t value)
{
    WriteByte(n, a, (value >> 8) & 0xFF);
    WriteByte(n, static_cast<uint8_t>(a + 1), value & 0xFF);
}

void TComptestCommThread::ReadModule(uint8_t n, int type, TAxoData& d)
{
    const auto slot = SlotOfType(type);
    if (!slot)
        return;
    ReadRegisters(n, kIntervalRegister);
    d.Interval[*slot] = IntervalValue(AnswerWord(3));
    if (type == kHalvingType) {
        ReadRegisters(n, kHalfIntervalRegister);
        if (B(3) == 1)
            d.Interval[*slot] *= 2;
    }
    ReadRegisters(n, type == kTypeValve ? kValveFlagsRegister : kFlagsRegister);
    d.Flags[*slot] = B(3);

    if (type == kTypeHumidity) {
        d.RhName = ReadText(n, 128);
        d.RhUnit = ReadText(n, 144);
        ReadRegisters(n, 149);
        d.RhDivisor = DecimalDivisor(B(3));
        d.TName = ReadText(n, 156);
        // The unit of T lies at 172..175, read two registers at a time.
        ReadRegisters(n, 172);
        std::string unit{AnswerChar(3), AnswerChar(4)};
        ReadRegisters(n, 174);
        unit += AnswerChar(3);
        unit += AnswerChar(4);
        d.TUnit = TrimmedText(unit);
        ReadRegisters(n, 177);
        d.TDivisor = DecimalDivisor(B(3));
    } else if (type == kTypeDigitalAnalog) {
        // The five D names: twenty characters of the registers 160..179.
        std::string names;
        for (uint8_t a = 160; a <= 175; a = static_cast<uint8_t>(a + 3)) {
            ReadRegisters(n, a);
            names += {AnswerChar(3), AnswerChar(4), AnswerChar(5)};
        }
        ReadRegisters(n, 178);
        names += {AnswerChar(3), AnswerChar(4)};
        for (size_t k = 0; k < d.DName.size(); ++k)
            d.DName[k] = TrimmedText(names.substr(k * 4, 4));
        d.Unused = ReadText(n, 208);
        d.A1Name = ReadText(n, 128);
        d.A1Unit = ReadText(n, 184);
        d.A1Divisor = DecimalDivisor(B(5));  // register 189
        d.A2Name = ReadText(n, 144);
        d.A2Unit = ReadText(n, 196);
        d.A2Divisor = DecimalDivisor(B(5));  // register 201
    }
    // The settings after the texts; a field read with the one before comes from its answer.
    uint8_t read = 0;
    for (const TRegisterField& f : FieldsOfType(type)) {
        if (!f.WithPrevious) {
            ReadRegisters(n, f.Register);
            read = f.Register;
        }
        // Answer byte 3 holds the register read.
        const auto k = static_cast<uint16_t>(3 + f.Register - read);
        switch (f.Width) {
        case TWidth::Byte: d.*f.Field = B(k); break;
        case TWidth::Word: d.*f.Field = AnswerWord(k); break;
        case TWidth::SignedWord: d.*f.Field = SignedW(k); break;
        }
    }
}

void TComptestCommThread::WriteModule(uint8_t n, int type, const TAxoData& d)
{
    const auto slot = SlotOfType(type);
    if (!slot)
        return;
    const int32_t interval = d.Interval[*slot];
    if (interval != kIntervalNotWritten) {
        int32_t word = interval;
        if (type == kHalvingType) {
            ReadRegisters(n, kHalfIntervalRegister);
            if (B(3) == 1)
                word = interval / 2;
        }
        // 65536 is kept as 0.
        WriteWord(n, kIntervalRegister, word & 0xFFFF);
    }
    const uint8_t flagsRegister = type == kTypeValve ? kValveFlagsRegister : kFlagsRegister;
    ReadRegisters(n, flagsRegister);
    const uint8_t held = B(3);
    if (held & kFlagMemoryFullChoice) {
        const uint8_t bit = static_cast<uint8_t>(d.Flags[*slot] & kFlagMemoryFullBit);
        WriteByte(n, flagsRegister, (held & ~kFlagMemoryFullBit) | bit);
    }

    for (const TRegisterField& f : FieldsOfType(type)) {
        if (f.Width == TWidth::Byte)
            WriteByte(n, f.Register, d.*f.Field);
        else
            WriteWord(n, f.Register, d.*f.Field);
    }
}

}  // namespace axo::comptest
