// Reading what a user typed or a device sent: blanks trimmed, whole numbers checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace axo {

// The text without the given blanks at either end.
std::string Trimmed(std::string_view s, std::string_view blanks = " \t\r\n");
// A whole decimal number, optionally negative, taking the whole text; no value for anything
// else (an empty text, a sign '+', blanks, other characters, a value beyond 64 bits).
std::optional<int64_t> WholeNumber(std::string_view text);
// The same within min..max.
std::optional<int64_t> WholeNumber(std::string_view text, int64_t min, int64_t max);

}  // namespace axo
