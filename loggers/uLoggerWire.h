// Number, text, clock and info-area formats of the logger protocol at explicit byte offsets.
// Every read checks its offset against the buffer it is given.
#pragma once

#include "loggers/uLoggerTime.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace axo::wire {

// Little-endian words and longs at byte offset k; a short buffer raises EAxo err::kBadAnswer.
uint16_t Word(std::span<const uint8_t> b, std::size_t k);
int16_t SignedWord(std::span<const uint8_t> b, std::size_t k);
uint32_t Long(std::span<const uint8_t> b, std::size_t k);
void PutWord(std::span<uint8_t> b, std::size_t k, uint16_t v);
void PutLong(std::span<uint8_t> b, std::size_t k, uint32_t v);

// 3-byte single of the AXO40 and AXO42 calibration: bits 8 to 15, 16 to 23, 24 to 31 of an IEEE
// single in this order; bits 0 to 7 are 0.
float Single3(std::span<const uint8_t> b, std::size_t k);
void PutSingle3(std::span<uint8_t> b, std::size_t k, float x);
// 4-byte single of the AXO880 gains and offsets, least significant byte first.
float Single4(std::span<const uint8_t> b, std::size_t k);
void PutSingle4(std::span<uint8_t> b, std::size_t k, float x);

// A text read from the logger: one Windows-1252 character per byte, trimmed of blanks and control
// characters at both ends, returned as UTF-8.
std::string TextFromWire(std::span<const uint8_t> bytes);
// A UTF-8 text as exactly `width` wire bytes: cut, or padded with blanks; characters that the
// logger's code page lacks become "?".
std::vector<uint8_t> TextToWire(const std::string& utf8, std::size_t width);

// Clock bytes: seconds, minutes, hours as numbers; day - 1, month - 1, year - 2000.
struct TClockBytes {
    uint8_t Second = 0;
    uint8_t Minute = 0;
    uint8_t Hour = 0;
    uint8_t Day = 0;    // day - 1
    uint8_t Month = 0;  // month - 1
    uint8_t Year = 0;   // low byte of year - 2000
};
TClockBytes ClockBytesOf(double dateTime);
// No value when the bytes form no valid date and time.
std::optional<double> DateTimeOf(const TClockBytes& c);

// The clock write packs the seconds into the top bits of hours and day.
struct TClockWrite {
    uint8_t Minute, HourSec, DaySec, Month, Year;
};
TClockWrite PackClockWrite(const TClockBytes& c);
TClockBytes UnpackClockWrite(const TClockWrite& w);

// PC time minus logger time in whole seconds (cut toward zero) when its magnitude is below the limit.
std::optional<int32_t> ClockOffsetSeconds(double pcTime, double loggerTime, double limitSeconds);

// The 24-byte info area: name, calibration date, adjustment flags, calibration text.
inline constexpr std::size_t kInfoAreaSize = 24;
inline constexpr std::size_t kInfoReadPiece = 6;   // [3:5 n], n = 0 to 3
inline constexpr std::size_t kInfoWritePiece = 4;  // [4:5 n], n = 0 to 5
using TInfoArea = std::array<uint8_t, kInfoAreaSize>;

struct TInfoContent {
    std::string Name;  // up to 12 characters
    double CalibrationDate = kDate2000;
    uint8_t Flags = 0;            // AXO42: bit 0 humidity, bit 1 temperature, bit 2 humidity temperature
    std::string CalibrationText;  // up to 8 characters
};
TInfoArea EncodeInfoArea(const TInfoContent& content);
TInfoContent DecodeInfoArea(const TInfoArea& area);
// Year - 2000, month - 1, day - 1; 0, 0, 0 for a date outside 2000 to 2099.
std::array<uint8_t, 3> CalibrationDateBytes(double date);
// 2000-01-01 when the bytes form no valid day.
double CalibrationDateOf(uint8_t year, uint8_t month, uint8_t day);

// Limit codes: bits 0 to 2 the code of limit 1, bits 3 to 5 the code of limit 2.
uint8_t LimitCodeTwoState(uint8_t mode1, uint8_t mode2);
uint8_t LimitCodeThreeBit(uint8_t code1, uint8_t code2);
// Limit kind 1: two-state modes; otherwise (kind 2, AXO880) three-bit codes.
uint8_t LimitCodeByte(uint8_t limitKind, uint8_t mode1, uint8_t mode2);
struct TLimitCodes {
    uint8_t Code1;
    uint8_t Code2;
};
TLimitCodes SplitLimitCode(uint8_t code);

}  // namespace axo::wire
