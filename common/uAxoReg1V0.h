// The settings store over the suite's registry tree: the base key, the typed reads with
// defaults and the writes that swallow errors, loading every settings value at start and saving
// the section of the program's own settings key, the data folder and the chart-template file.
#pragma once

#include "common/uSettingsCatalog.h"
#include "platform/uRegistry.h"

#include <optional>
#include <string>
#include <string_view>

namespace axo {

// "\Software\Brevalund\AXO", or "\Software\Brevalund\AXO_Prototypes\" + the "Key" of the section
// "Settings" of "axo_reg.ini" beside the program when that file is there and the key exists or
// can be created. Fixed on first use.
const std::string& SettingsBaseKey();
// Module start: fixes the base key again from the prototype file (programs call it once before
// any window exists; tests after changing the program's folder).
const std::string& InitAxoReg();

class TAXORegistry : public TRegistry {
public:
    TAXORegistry() = default;

    // Base key + sub-key ("" is the main key). A missing key is no error: reads give defaults.
    bool OpenRead(std::string_view subKey);
    // Creates the key when missing.
    bool OpenWrite(std::string_view subKey);

    // The default when the value is missing, of another type, or anything fails.
    int ReadIntegerDef(std::string_view name, int def) const;
    bool ReadBoolDef(std::string_view name, bool def) const;  // any non-zero number is true
    std::string ReadStringDef(std::string_view name, std::string_view def) const;

    void WriteIntegerSafe(std::string_view name, int value);
    void WriteBoolSafe(std::string_view name, bool value);  // 0 or 1
    void WriteStringSafe(std::string_view name, std::string_view value);
};

// 23 characters: blank or "-", one digit, ".", 14 digits, "E", sign, four exponent digits; "."
// whatever the regional settings say. The fallback when the value cannot be written so.
std::string FloatToRegStr(double value, std::string_view fallback);
// Such a text ("." as decimal point, leading blanks allowed); the default unless the whole text
// is one number.
double RegStrToFloat(std::string_view text, double def);

// Sets every settings value to its default (except the few the catalogue keeps).
void SetDefaultSettings();
// Defaults, then the main key, "\Prototype" and the program's sections, then the data folder and
// the template file are resolved. Never fails.
void LoadRegistrySettings(std::string_view programKey, TRegGeneration generation);
// Writes the values the program key writes. Never fails.
void SaveRegistrySettings(std::string_view programKey, TRegGeneration generation);
// The same for one program of the suite, with its key and generation (a program without
// settings does nothing; one that never saves does not save).
void LoadProgramSettings(TAxoProgram program);
void SaveProgramSettings(TAxoProgram program);

// The folder itself, ending in exactly one "/", when it exists (no write test), else GetDefaultDataDir().
std::string GetDataDir(const std::string& folder);
// Documents folder + "AXO/data/", created when missing; "" when that fails.
std::string GetDefaultDataDir();
// The file when it exists, else the program's own file name with the extension ".axs".
std::string GetTemplateFile(const std::string& file);

struct TScreenSize {
    int Width = 0;
    int Height = 0;
};
// The screen size that the window-size check of the settings uses: the injected one, else the
// primary screen's, nullopt before the application object exists (then only the lower bound counts).
std::optional<TScreenSize> SettingsScreenSize();
void SetSettingsScreenSize(std::optional<TScreenSize> size);  // tests

}  // namespace axo
