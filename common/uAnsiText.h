// Texts in data files and logger answers are Windows-1252 bytes; inside the programs they are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace axo {

// Characters that Windows-1252 cannot hold become '?', as the Windows conversion does;
// invalid UTF-8 bytes become '?' one by one.
std::string Utf8ToWin1252(std::string_view utf8);

// Every byte maps to one character; the five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control characters of the same number, so bytes survive a round trip.
std::string Win1252ToUtf8(std::string_view ansi);

}  // namespace axo
