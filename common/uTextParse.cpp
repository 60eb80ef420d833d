/*
 * Trims with string_view searches and reads whole numbers with std::from_chars, which takes no
 * leading '+' or blanks and reports a value out of range as an error.
 */
#include "common/uTextParse.h"

#include <charconv>

namespace axo {

std::string Trimmed(std::string_view s, std::string_view blanks)
{
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // A text of blanks only gives an empty result; " ab " gives first 1, last 2, so two
    // characters.
    return std::string(s.substr(first, s.find_last_not_of(blanks) - first + 1));
}

std::optional<int64_t> WholeNumber(std::string_view text)
{
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    // p != end rejects trailing characters, e.g. "12x".
    if (text.empty() || ec != std::errc() || p != end)
        return std::nullopt;
    return v;
}

std::optional<int64_t> WholeNumber(std::string_view text, int64_t min, int64_t max)
{
    const auto v = WholeNumber(text);
    if (!v || *v < min || *v > max)
        return std::nullopt;
    return v;
}

}  // namespace axo
