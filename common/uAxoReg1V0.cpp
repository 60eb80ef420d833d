/*
 * Loads and saves the catalogue's settings values in the current user's registry tree, under a
 * base key that is worked out once and cached behind a mutex. A load first resets the values to
 * their defaults. It then opens each section the program key reads and fills each value through a
 * visitor on its typed target pointer. Window sizes are read only while the section is not full
 * screen, and a size that is too small or larger than the screen turns full screen on. A save
 * gathers each section's values whose write mask matches and writes them, with floating values in
 * a fixed, locale-free text form.
 */
#include "common/uAxoReg1V0.h"

#include "common/uFiles1V1.h"
#include "common/uSettingsValues.h"
#include "platform/uIniFile.h"

#include <QGuiApplication>
#include <QScreen>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace axo {
namespace {

constexpr const char* kNormalBaseKey = "\\Software\\Brevalund\\AXO";
constexpr const char* kPrototypeBaseKey = "\\Software\\Brevalund\\AXO_Prototypes\\";
// A stored width or height below this turns the section's ScreenFull on when it is loaded.
constexpr int kMinWindowSize = 20;

// g_baseFixed tells SettingsBaseKey that g_baseKey holds a computed key; both are read and written
// only under g_baseMutex.
std::mutex g_baseMutex;
std::string g_baseKey;
bool g_baseFixed = false;

std::mutex g_screenMutex;
// Set by SetSettingsScreenSize; while it holds a value it wins over the primary screen.
std::optional<TScreenSize> g_screenOverride;

// The prototype key is used only when the ini file exists, reads without failure, and the key
// exists or can be created; every other case gives the normal key. A missing "Key" entry gives the
// suffix "unknown".
std::string ComputeBaseKey()
{
    const std::string ini = ProgramDir() + "axo_reg.ini";
    if (!FileExists(ini))
        return kNormalBaseKey;
    const TIniFile file(ini);
    if (file.ReadFailed())
        return kNormalBaseKey;
    const std::string candidate = kPrototypeBaseKey + file.ReadString("Settings", "Key", "unknown");
    TRegistry reg(TRegRoot::CurrentUser);
    if (reg.KeyExists(candidate) || reg.OpenKey(candidate, true))
        return candidate;
    return kNormalBaseKey;
}

void SetDefault(const TSettingValue& v)
{
    // std::get throws std::bad_variant_access when the Default alternative is not the target's
    // pointee type, so each catalogue entry must pair the two.
    std::visit(
        [&](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            *target = std::get<T>(v.Default);
        },
        v.Target);
}

template <typename T>
T ReadNumber(const TAXORegistry& reg, const std::string& name, T current)
{
    // A missing value keeps the current one; a value that is there but no number reads as 0.
    const std::string text = reg.ReadStringDef(name, FloatToRegStr(current, "0"));
    // A missing value reads back the current value in register form: 2.5 becomes "
    // 2.50000000000000E+0000", which parses to 2.5 again. A non-finite current value becomes "0",
    // and so 0.
    return static_cast<T>(RegStrToFloat(text, 0));
}

void ReadValue(const TAXORegistry& reg, const TSettingValue& v)
{
    // Each overload passes the target's current value as the default, so a missing registry value
    // leaves that setting unchanged.
    struct TReader {
        const TAXORegistry& reg;
        const std::string& name;
        void operator()(int* p) const { *p = reg.ReadIntegerDef(name, *p); }
        void operator()(bool* p) const { *p = reg.ReadBoolDef(name, *p); }
        void operator()(std::string* p) const { *p = reg.ReadStringDef(name, *p); }
        void operator()(double* p) const { *p = ReadNumber(reg, name, *p); }
        void operator()(float* p) const { *p = ReadNumber(reg, name, *p); }
    };
    std::visit(TReader{reg, v.Name}, v.Target);
}

void WriteValue(TAXORegistry& reg, const TSettingValue& v)
{
    // double and float values are stored as strings in FloatToRegStr form, and a non-finite one as
    // "0".
    struct TWriter {
        TAXORegistry& reg;
        const std::string& name;
        void operator()(const int* p) const { reg.WriteIntegerSafe(name, *p); }
        void operator()(const bool* p) const { reg.WriteBoolSafe(name, *p); }
        void operator()(const std::string* p) const { reg.WriteStringSafe(name, *p); }
        void operator()(const double* p) const { reg.WriteStringSafe(name, FloatToRegStr(*p, "0")); }
        void operator()(const float* p) const { reg.WriteStringSafe(name, FloatToRegStr(*p, "0")); }
    };
    std::visit(TWriter{reg, v.Name}, v.Target);
}

bool WindowSizeUnusable(int width, int height)
{
    // Example on a 1920x1080 screen: 1920x1080 passes, while 1921x800 and 19x500 are unusable.
    // Without a known screen only the lower bound counts.
    if (width < kMinWindowSize || height < kMinWindowSize)
        return true;
    const auto screen = SettingsScreenSize();
    return screen && (width > screen->Width || height > screen->Height);
}

void LoadSection(TAXORegistry& reg, const TSettingSection& section)
{
    // The result of OpenRead is not checked: on a missing key the reads give their defaults, which
    // are the current values.
    reg.OpenRead(section.SubKey);
    // Non-size values are read first, so ScreenFull holds its stored value before the sizes are
    // considered.
    for (const TSettingValue& v : section.Values)
        if (!v.ScreenSize)
            ReadValue(reg, v);
    // Size values are read only when the section has a ScreenFull flag and it is false; otherwise
    // they keep their defaults. Both ScreenWidth and ScreenHeight are dereferenced, so a section
    // with ScreenFull must set them.
    if (section.ScreenFull && !*section.ScreenFull) {
        for (const TSettingValue& v : section.Values)
            if (v.ScreenSize)
                ReadValue(reg, v);
        if (WindowSizeUnusable(*section.ScreenWidth, *section.ScreenHeight))
            *section.ScreenFull = true;
    }
    reg.CloseKey();
}

void SaveSection(TAXORegistry& reg, const TSettingSection& section, unsigned mask)
{
    std::vector<const TSettingValue*> values;
    auto take = [&](const TSettingValue& v) {
        // Size values are skipped while the section is full screen, which leaves the size stored
        // earlier in place.
        if ((v.WriteUnder & mask) && !(v.ScreenSize && section.ScreenFull && *section.ScreenFull))
            values.push_back(&v);
    };
    if (section.WriteOrder.empty()) {
        for (const TSettingValue& v : section.Values)
            take(v);
    } else {
        // WriteOrder holds indices into Values and fixes the order of the writes.
        for (const std::size_t i : section.WriteOrder)
            take(section.Values[i]);
    }
    // The main key is always opened, so a save creates the base key; other sections only when
    // the program writes something there.
    if (values.empty() && !section.SubKey.empty())
        return;
    // A key that cannot be opened or created skips the section without an error.
    if (!reg.OpenWrite(section.SubKey))
        return;
    for (const TSettingValue* v : values)
        WriteValue(reg, *v);
    reg.CloseKey();
}

}  // namespace

const std::string& SettingsBaseKey()
{
    {
        const std::lock_guard lock(g_baseMutex);
        if (g_baseFixed)
            return g_baseKey;
    }
    // The lock is released first because InitAxoReg takes the same mutex itself.
    return InitAxoReg();
}

const std::string& InitAxoReg()
{
    // The file and registry access runs before the lock is taken. Each call recomputes the key and
    // replaces the stored one.
    std::string key = ComputeBaseKey();
    const std::lock_guard lock(g_baseMutex);
    g_baseKey = std::move(key);
    g_baseFixed = true;
    return g_baseKey;
}

bool TAXORegistry::OpenRead(std::string_view subKey)
{
    // The root is set on each open, so one object can serve section after section between CloseKey
    // calls.
    SetRootKey(TRegRoot::CurrentUser);
    return OpenKeyReadOnly(SettingsBaseKey() + std::string(subKey));
}

bool TAXORegistry::OpenWrite(std::string_view subKey)
{
    SetRootKey(TRegRoot::CurrentUser);
    return OpenKey(SettingsBaseKey() + std::string(subKey), true);
}

int TAXORegistry::ReadIntegerDef(std::string_view name, int def) const
{
    return ReadInteger(name).value_or(def);
}

bool TAXORegistry::ReadBoolDef(std::string_view name, bool def) const
{
    // Booleans are stored as integers: 0 is false, and 1, 5 or -1 are true.
    const auto v = ReadInteger(name);
    return v ? *v != 0 : def;
}

std::string TAXORegistry::ReadStringDef(std::string_view name, std::string_view def) const
{
    auto v = ReadString(name);
    return v ? std::move(*v) : std::string(def);
}

void TAXORegistry::WriteIntegerSafe(std::string_view name, int value)
{
    WriteInteger(name, value);
}

void TAXORegistry::WriteBoolSafe(std::string_view name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

void TAXORegistry::WriteStringSafe(std::string_view name, std::string_view value)
{
    WriteString(name, value);
}

std::string FloatToRegStr(double value, std::string_view fallback)
{
    if (!std::isfinite(value))
        return std::string(fallback);
    // to_chars ignores the C locale, which the application object sets from the environment.
    char buf[64];
    // The magnitude is formatted and the sign is added by hand, so a positive value gets a leading
    // blank and every result has the same width.
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    if (r.ec != std::errc())
        return std::string(fallback);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const auto e = text.find('e');
    if (e == std::string_view::npos || e + 2 > text.size())
        return std::string(fallback);
    int exponent = 0;
    // The exponent digits after its sign are parsed again so they can be padded to four. For
    // example, "1.00000000000000e-05" gives 5 and ends as "E-0005".
    std::from_chars(text.data() + e + 2, text.data() + text.size(), exponent);
    char out[32];
    // The mantissa is copied up to the 'e'. For example, -2.5 gives "-2.50000000000000E+0000".
    std::snprintf(out, sizeof out, "%c%.*sE%c%04d", value < 0 ? '-' : ' ', static_cast<int>(e), text.data(),
                  text[e + 1] == '-' ? '-' : '+', exponent);
    return out;
}

double RegStrToFloat(std::string_view text, double def)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    bool negative = false;
    // The sign is taken here because from_chars does not accept a leading '+'.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only digits may follow: from_chars would also take "inf" and "nan".
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return def;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // Any trailing text, a blank included, gives def: "1.5 " and "1.5x" both do. So does a result
    // out of range.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
        return def;
    return negative ? -v : v;
}

void SetDefaultSettings()
{
    // The catalogues of both generations are reset whatever program runs; only values flagged
    // ResetByDefaults change.
    for (const TRegGeneration g : {TRegGeneration::Older, TRegGeneration::Newer})
        for (const TSettingSection& section : SettingSections(g))
            for (const TSettingValue& v : section.Values)
                if (v.ResetByDefaults)
                    SetDefault(v);
    // The two extensions take the member defaults of a freshly built TRegMain.
    const TRegMain defaults;
    RegMain().DataFileExt = defaults.DataFileExt;
    RegMain().TemplateExt = defaults.TemplateExt;
}

void LoadRegistrySettings(std::string_view programKey, TRegGeneration generation)
{
    SetDefaultSettings();
    try {
        TAXORegistry reg;
        for (const TSettingSection& section : SettingSections(generation))
            if (SectionReadUnder(section, programKey))
                LoadSection(reg, section);
    } catch (...) {
        // The values read so far stay, the rest keep their defaults.
    }
    // This runs after the read, so the stored folder and template file are checked on disk. A
    // folder that no longer exists becomes the default data folder.
    try {
        RegMain().FileDir = GetDataDir(RegMain().FileDir);
        RegMain().TemplateFile = GetTemplateFile(RegMain().TemplateFile);
    } catch (...) {
    }
}

void SaveRegistrySettings(std::string_view programKey, TRegGeneration generation)
{
    try {
        TAXORegistry reg;
        for (const TSettingSection& section : SettingSections(generation)) {
            const unsigned mask = SectionWriteMask(section, programKey);
            // The main key (empty SubKey) goes to SaveSection even with mask 0. There it is opened
            // for writing with no values, which creates the base key.
            if (section.SubKey.empty() || mask != 0)
                SaveSection(reg, section, mask);
        }
    } catch (...) {
        // What was written stays written.
    }
}

void LoadProgramSettings(TAxoProgram program)
{
    const TProgramSettings& p = ProgramSettings(program);
    // An empty Key marks a program without settings.
    if (*p.Key)
        LoadRegistrySettings(p.Key, p.Generation);
}

void SaveProgramSettings(TAxoProgram program)
{
    const TProgramSettings& p = ProgramSettings(program);
    if (*p.Key && p.Save != TSavePoint::Never)
        SaveRegistrySettings(p.Key, p.Generation);
}

std::string GetDataDir(const std::string& folder)
{
    if (!DirExists(folder))
        return GetDefaultDataDir();
    // File names are joined straight onto the data folder: without its "/" they would land beside it.
    std::string dir = folder;
    // Example: "/data//" becomes "/data/". A lone "/" is kept, since one character always stays.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return AddBackslash(dir);
}

std::string GetDefaultDataDir()
{
    try {
        const std::string docs = DocumentsDir();
        if (docs.empty())
            return {};
        // A Documents folder "/home/x/Documents" gives "/home/x/Documents/AXO/data/".
        const std::string dir = AddBackslash(docs) + "AXO/data";
        return ForceDirs(dir) ? AddBackslash(dir) : std::string();
    } catch (...) {
        return {};
    }
}

std::string GetTemplateFile(const std::string& file)
{
    if (FileExists(file))
        return file;
    // The fallback is not checked for existence. Example: "/opt/axo/viewer" with TemplateExt
    // ".axs" gives "/opt/axo/viewer.axs".
    return ReplaceFileExt(ProgramFileName(), RegMain().TemplateExt);
}

std::optional<TScreenSize> SettingsScreenSize()
{
    {
        const std::lock_guard lock(g_screenMutex);
        if (g_screenOverride)
            return g_screenOverride;
    }
    // The cast fails in a console QCoreApplication or before any application exists, and
    // primaryScreen is then not called.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return TScreenSize{screen->size().width(), screen->size().height()};
}

void SetSettingsScreenSize(std::optional<TScreenSize> size)
{
    const std::lock_guard lock(g_screenMutex);
    g_screenOverride = size;
}

}  // namespace axo
