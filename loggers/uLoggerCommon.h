// What the logger records of the three families have in common: the shared block of the AXO40 and
// AXO42 records, the limit entry, the owning record list and the numeric rules of the conversions.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace axo {

inline constexpr int kChannelCount = 15;
// The channel that measures the logger's battery.
inline constexpr int kBatteryChannel = 14;
inline constexpr int kPageCount = 8192;

// Error codes of the conversions; they have no text of their own and show the exception message.
namespace err {
inline constexpr int kValueRange = 60;  // a value does not fit the raw word sent to the logger
}  // namespace err

// The missing value: the single whose 32 bits are all set.
inline float MissingValue()
{
    return std::bit_cast<float>(0xFFFFFFFFu);
}
inline bool IsMissingBits(float x)
{
    return std::bit_cast<uint32_t>(x) == 0xFFFFFFFFu;
}

// Identity, clock, recording set-up, status and timers, shared by the AXO40 and AXO42 records.
struct TLoggerCommon {
    uint16_t DeviceClass = 0;
    uint16_t FirmwareVersion = 0;
    uint16_t Structure = 0;
    uint16_t Variant = 0;
    uint32_t SerialNumber = 0;
    uint32_t NewSerialNumber = 0;
    uint8_t MemoryState = 0;  // bit 0: no recording in memory
    bool ClockValid = false;
    int32_t ClockOffset = 0;  // PC time minus logger time, seconds
    double StartTime = 0;     // days since 1899-12-30
    double StopTime = 0;
    uint8_t StartMode = 0;  // 1 now, 2 at StartTime, 3 push button, 4 control input
    uint8_t StopMode = 0;   // 0 none, 2 at StopTime, 3 push button, 4 control input
    uint8_t Status = 0;     // bit 0 armed, bit 1 recording, bit 6 memory full
    uint8_t Options = 0;    // bit 0 ring buffer off, bit 1 input sense, bit 2 button stop
    uint16_t ActualPage = 0;
    uint16_t MemoryWord = 0;
    uint16_t LimitPage = 0;
    uint8_t MarkerMode = 0;
    uint8_t AlarmAcknowledge = 0;
    std::array<uint8_t, 16> GroupTimer{};     // timer number + 1 per channel group, 0 = not sampled
    std::array<uint32_t, 8> TimerInterval{};  // 1/512 s
};

// Armed or recording.
inline bool IsRecordingActive(uint8_t status)
{
    return (status & 3) != 0;
}
// Pages left before the write pointer reaches the end of free memory.
inline int FreePages(uint16_t actualPage, uint16_t limitPage)
{
    return ((int{limitPage} - int{actualPage}) % kPageCount + kPageCount) % kPageCount;
}

struct TLimitEntry {
    uint8_t Lead = 0;  // read or written by no routine
    uint8_t Mode1 = 0;
    uint8_t Mode2 = 0;
    float L1 = 0;  // physical units
    float L2 = 0;
};

// The owning list of logger records: it frees what it holds; everybody else keeps references.
template <class T>
class TRecordList {
public:
    T& Add()
    {
        items_.push_back(std::make_unique<T>());
        return *items_.back();
    }
    std::size_t Count() const { return items_.size(); }
    T& GetItem(std::size_t index)
    {
        if (index >= items_.size())
            throw std::out_of_range("logger list index " + std::to_string(index));
        return *items_[index];
    }
    T& operator[](std::size_t index) { return GetItem(index); }
    void Delete(std::size_t index)
    {
        if (index < items_.size())
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Frees the record when the list holds it.
    void Remove(const T* record)
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i].get() == record) {
                Delete(i);
                return;
            }
    }
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

// Result of an extended-precision conversion as a single; NaN, infinity and overflow give the
// missing value (the arithmetic fault of the conversion).
float ToSingleOrMissing(double value);
// Nearest integer, ties to even, clamped to -limit..limit; NaN gives 0.
int16_t RoundClamped(double value, int limit = 32000);
// x within lo..hi, bounds included, compared in double precision.
bool InClosedRange(float x, double lo, double hi);

// High byte, ".", low byte with two digits (0x0306 gives 3.06).
std::string VersionText(uint16_t version);

// "°C", or "*C" on a Far-East locale.
std::string TemperatureUnit();
// "g" or "G" by the family's flag.
inline std::string AccelerationUnit(bool lowerCase)
{
    return lowerCase ? "g" : "G";
}
// True when the user-interface language calls for "g".
bool LanguageWantsLowerG();

// Units of the fixed channel tables of the AXO40 and AXO42.
enum class TUnitKind { None, Mbar, Celsius, Acceleration, Percent, Volt, Counts };
std::string UnitText(TUnitKind kind, bool lowerG);

// One row of a fixed channel table: name, unit, plausible range, display decimals (-1 general).
struct TChannelInfo {
    const char* Name;
    TUnitKind Unit;
    bool HasRange;
    double Low;
    double High;
    int Decimals;
};
// Row of the table for a type, or no row for a type outside 0 to 14.
const TChannelInfo* ChannelRow(std::span<const TChannelInfo, kChannelCount> table, int type);
// Name and unit of a row; empty for a type outside 0 to 14.
std::string TableName(std::span<const TChannelInfo, kChannelCount> table, int type);
std::string TableUnit(std::span<const TChannelInfo, kChannelCount> table, int type, bool lowerG);
// The plausibility test: NaN never, "CheckRange" off always, else the row's range.
bool InTableRange(std::span<const TChannelInfo, kChannelCount> table, int type, float value);
// The value with the row's decimals; general format without a row or with -1.
std::string FormatTableValue(const TChannelInfo* row, float value);

// Presence the AXO40 and AXO42 read alike (0xFF: not fitted): channels 0, 2, 5, 7, 8 from the
// first presence answer, `secondChannel` and 14 from the second, the channels that follow them
// (1 from 0, 3 and 4 from 2, 6 from 5), and never channel 13.
void ApplyCommonPresence(std::array<bool, kChannelCount>& present, const std::array<uint8_t, 5>& first,
                         const std::array<uint8_t, 5>& second, int secondChannel);

// Acceleration calibration of the AXO40 and AXO42: 12 entries, offset before gain, x y z of set A
// then of set B.
using TAccCalibration = std::array<float, 12>;
inline constexpr int kFirstAccType = 2;
struct TAccGainOffset {
    double Gain;
    double Offset;
};
// An acceleration sample word: the value and its calibration set.
struct TAccWord {
    int16_t Value;
    bool SetB;
};
TAccGainOffset AccGainOffset(const TAccCalibration& cal, int type, bool setB);
// raw x gain + offset as a single, the missing value on a fault.
float AccToPhys(const TAccCalibration& cal, int type, bool setB, int16_t raw);
// (x - offset) / gain rounded and clamped; 0 when the division faults.
int16_t AccToRaw(const TAccCalibration& cal, int type, bool setB, float x);

}  // namespace axo
