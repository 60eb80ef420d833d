// A simulated logger's registers by name, for tests that compare what a write left in the logger
// with what the test put there: the recording set-up every family has, an info area by its parts,
// and the list of registers that differ.
#pragma once

#include "sim/uSimLoggerState.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace axo::test {

using TRegisters = std::map<std::string, int64_t>;

// Group masks and flags, intervals, modes and limits.
inline TRegisters RecordingRegisters(const sim::TSimCommonState& s)
{
    TRegisters r;
    for (size_t k = 0; k < s.GroupMask.size(); ++k) {
        const std::string n = "[" + std::to_string(k) + "]";
        r["GroupMask" + n] = s.GroupMask[k];
        r["GroupFlag" + n] = s.GroupFlag[k];
        r["Interval" + n] = s.Interval[k];
    }
    r["StartMode"] = s.StartMode;
    r["StopMode"] = s.StopMode;
    r["Options"] = s.Options;
    for (size_t ch = 0; ch < s.Limits.size(); ++ch) {
        const std::string n = "Limits[" + std::to_string(ch) + "].";
        r[n + "Code"] = s.Limits[ch].Code;
        r[n + "Raw1"] = s.Limits[ch].Raw1;
        r[n + "Raw2"] = s.Limits[ch].Raw2;
    }
    return r;
}

inline void AddInfoArea(TRegisters& r, const wire::TInfoArea& area)
{
    for (size_t i = 0; i < area.size(); ++i)
        r["Info[" + std::to_string(i) + "]"] = area[i];
}

// The bytes of an info area: the name, the calibration date 2024-03-15, the flags, the calibration
// text, each padded with blanks.
inline wire::TInfoArea InfoArea(const std::string& name, uint8_t flags, const std::string& text)
{
    wire::TInfoArea a{};
    a.fill(' ');
    std::copy(name.begin(), name.end(), a.begin());
    a[12] = 24;  // year - 2000, month - 1, day - 1
    a[13] = 2;
    a[14] = 14;
    a[15] = flags;
    std::copy(text.begin(), text.end(), a.begin() + 16);
    return a;
}

// The registers that differ, as "name: wanted, got".
inline std::vector<std::string> Differences(const TRegisters& want, const TRegisters& got)
{
    std::vector<std::string> out;
    for (const auto& [name, value] : want) {
        const auto it = got.find(name);
        if (it == got.end())
            out.push_back(name + ": " + std::to_string(value) + ", missing");
        else if (it->second != value)
            out.push_back(name + ": " + std::to_string(value) + ", " + std::to_string(it->second));
    }
    for (const auto& [name, value] : got)
        if (!want.contains(name))
            out.push_back(name + ": missing, " + std::to_string(value));
    return out;
}

}  // namespace axo::test
