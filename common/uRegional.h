// The regional formats as they were when the program started. Later changes of the system's
// regional settings are not followed; tests inject their own snapshot.
#pragma once

#include <string>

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

}  // namespace axo
