/*
 * Keeps one function-local static record per settings section and returns a reference to it, so
 * every caller reads and changes the same object, which is created on first use.
 * RestoreStartSettings assigns each record a fresh value-initialized copy, which brings back the
 * member initializers from the header. InternalMode compares the main record's intern value with a
 * code parsed at compile time from a build definition.
 */
#include "common/uSettingsValues.h"

#include <optional>
#include <string_view>

namespace axo {
namespace {

// Each distinct T gets its own static instance, so one type can back only one section.
template <typename T>
T& Record()
{
    static T record;
    return record;
}

// The build passes the code as text, so a code with leading zeros stays the decimal number it is.
constexpr std::optional<int> ParseInternCode(std::string_view text)
{
    // Nine digits at most reach 999999999, which fits an int, so the loop cannot overflow; an
    // empty text has no value.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Digits accumulate left to right, e.g. "042" gives 0, then 4, then 42.
        value = value * 10 + (c - '0');
    }
    return value;
}

#ifdef AXO_INTERN_CODE_TEXT
constexpr std::optional<int> kInternCode = ParseInternCode(AXO_INTERN_CODE_TEXT);
// A code text with anything but digits, or with more than nine digits, stops the build here.
static_assert(kInternCode.has_value(), "AXO_INTERN_CODE must be a decimal number");
#else
constexpr std::optional<int> kInternCode = std::nullopt;
#endif

}  // namespace

TRegMain& RegMain()
{
    return Record<TRegMain>();
}
TRegPrototype& RegPrototype()
{
    return Record<TRegPrototype>();
}
TRegReader& RegReader()
{
    return Record<TRegReader>();
}
TRegOnline& RegOnline()
{
    return Record<TRegOnline>();
}
TRegAwd& RegAwd()
{
    return Record<TRegAwd>();
}
TRegViewer& RegViewer()
{
    return Record<TRegViewer>();
}
TRegCsv& RegCsv()
{
    return Record<TRegCsv>();
}
TRegResample& RegResample()
{
    return Record<TRegResample>();
}
TRegQrtSetup& RegQrtSetup()
{
    return Record<TRegQrtSetup>();
}
TRegSetup535& RegSetup535()
{
    return Record<TRegSetup535>();
}
TRegOnline960& RegOnline960()
{
    return Record<TRegOnline960>();
}

// The three set-up sections share the type TRegSetup, so Record<TRegSetup> would give them one
// object; each of these functions keeps its own static instead.
TRegSetup& RegSetup()
{
    static TRegSetup record;
    return record;
}

TRegSetup& RegSetup880()
{
    static TRegSetup record;
    return record;
}

TRegSetup& RegSetup885()
{
    static TRegSetup record;
    return record;
}

void RestoreStartSettings()
{
    // Assigning {} replaces the record with a default-built one, e.g. Comport is "COM1" again.
    RegMain() = {};
    RegPrototype() = {};
    RegReader() = {};
    RegOnline() = {};
    RegSetup() = {};
    RegSetup880() = {};
    RegSetup885() = {};
    RegAwd() = {};
    RegViewer() = {};
    RegCsv() = {};
    RegResample() = {};
    RegQrtSetup() = {};
    RegSetup535() = {};
    RegOnline960() = {};
}

bool InternalMode()
{
    // Without a build code this is false whatever intern holds; with a code of 42 it is true only
    // while RegMain().intern is 42.
    return kInternCode.has_value() && RegMain().intern == *kInternCode;
}

}  // namespace axo
