// The regional formats as they were when the program started, and the number texts written and read
// with them. Later changes of the system's regional settings are not followed; tests inject their own snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace axo {

struct TFormatSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
    std::string ShortDateFormat = "dd.MM.yyyy";  // Qt date-format letters
    std::string LongTimeFormat = "HH:mm:ss";     // Qt time-format letters
};

// The snapshot; taken from the system locale on first use.
const TFormatSettings& FormatSettings();
// Replaces the snapshot (tests, or a program that wants fixed formats).
void SetFormatSettings(const TFormatSettings& settings);

// Fixed-point text with the snapshot's decimal separator and no group separators.
std::string FormatFixed(double value, int decimals);

// Number texts with the snapshot's decimal separator. Group separators, blanks, infinity and NaN are
// not numbers; integers are decimal.
std::optional<double> TextToFloat(std::string_view text);
std::optional<double> TextToFloat(std::string_view text, std::string_view decimalSeparator);
std::optional<std::int32_t> TextToInt32(std::string_view text);
// Shortest general text of the number: up to 15 significant digits, fixed below 1E15 and from 1E-5,
// scientific ("1,5E-7") otherwise.
std::string FloatToText(double value);
std::string FloatToText(double value, std::string_view decimalSeparator);
// The same with at most significantDigits (1 to 15) significant digits, trailing zeros dropped.
std::string FloatToText(double value, int significantDigits);
std::string FloatToText(double value, int significantDigits, std::string_view decimalSeparator);

}  // namespace axo
