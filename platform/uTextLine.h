// The blanks of the text files the platform layer reads (settings files, registry exports), once.
#pragma once

#include <string_view>

namespace axo {

// A space or a tab.
inline bool IsLineBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The line without blanks and carriage returns at both ends.
inline std::string_view TrimLine(std::string_view s)
{
    const auto cut = [](char c) { return IsLineBlank(c) || c == '\r'; };
    while (!s.empty() && cut(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && cut(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace axo
