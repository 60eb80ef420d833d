// The catalogue of the settings store: every section with its values (registry name, kind,
// variable, default, under which keys it is written), per generation of the store, and the table
// of the suite's programs with their settings keys and save points.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace axo {

enum class TRegGeneration { Older, Newer };

enum class TSettingKind { Integer, Flag, Text, Number, DateTime };

// Under which program keys a value is written.
enum TWriteUnder : unsigned {
    kWriteNever = 0,
    kWriteOwnKey = 1,  // the key that selects the section
    kWriteAxoExe = 2,  // "axo.exe", the suite's main program (not part of this suite)
};

using TSettingTarget = std::variant<int*, bool*, std::string*, double*, float*>;
using TSettingDefault = std::variant<int, bool, std::string, double, float>;

struct TSettingValue {
    std::string Name;
    TSettingKind Kind;
    TSettingTarget Target;
    TSettingDefault Default;
    unsigned WriteUnder = kWriteNever;
    bool ResetByDefaults = true;  // false: SetDefaultSettings leaves the value alone
    bool ScreenSize = false;      // read and written only while the section's full-screen flag is off
};

struct TSettingSection {
    std::string SubKey;                   // "" for the main key, else "\" + name
    std::string OwnKey;                   // the program key that selects the section; "" for main key and "\Prototype"
    bool AlwaysRead = false;              // main key and "\Prototype"
    bool ReadUnderAxoExe = true;          // "\axo2csv.exe" is read only under its own key
    std::vector<TSettingValue> Values;    // in reading order
    std::vector<std::size_t> WriteOrder;  // indexes into Values; empty: reading order
    bool* ScreenFull = nullptr;           // the full-screen flag of the section, if it has one
    int* ScreenWidth = nullptr;
    int* ScreenHeight = nullptr;
};

// The key of the suite's main program, under which every known section is read.
inline constexpr std::string_view kAxoExeKey = "axo.exe";

// The main key, "\Prototype", then every section the generation knows.
const std::vector<TSettingSection>& SettingSections(TRegGeneration generation);

// Whether the loader reads a section under a program key (compared exactly, case included).
bool SectionReadUnder(const TSettingSection& section, std::string_view programKey);
// The write mask (kWriteOwnKey / kWriteAxoExe) that a program key selects for a section.
unsigned SectionWriteMask(const TSettingSection& section, std::string_view programKey);

enum class TAxoProgram {
    axo40_online,
    axo880_online,
    axo42_set_intern,
    axo880_set_up,
    axo880_reader,
    axo42_reader,
    axo40_reader,
    axo42_set_up,
    axo40_set_up,
    axo7_ventrio,
    axo7_comptest,
    axo2awd,
    axo_output,
};

enum class TSavePoint { Never, MainWindowCloses, MainWindowDestroyed };

struct TProgramSettings {
    TAxoProgram Program;
    const char* Name;
    const char* Key;  // "" for a program that loads no settings
    TRegGeneration Generation;
    TSavePoint Save;
};

std::span<const TProgramSettings> ProgramSettingsTable();
const TProgramSettings& ProgramSettings(TAxoProgram program);

}  // namespace axo
