/*
 * Builds the catalogue of settings sections, one function per section, with fluent builder calls.
 * Each call binds a registry name to a field of a live record returned by RegMain(), RegSetup()
 * and the like, and takes its default from a default-constructed record of the same type.
 * BuildSections fixes the order of the sections for each generation, and SettingSections builds
 * both lists once and keeps them. SectionReadUnder and SectionWriteMask decide by program key
 * which sections are read and which WriteUnder bits apply. kPrograms maps each program to its key,
 * its generation and the point at which it saves.
 */
#include "common/uSettingsCatalog.h"

#include "common/uSettingsValues.h"

#include <algorithm>
#include <array>

namespace axo {
namespace {

// Short names for the write masks used in the section lists: O for the own key, A for "axo.exe",
// OA for both.
constexpr unsigned O = kWriteOwnKey;
constexpr unsigned A = kWriteAxoExe;
constexpr unsigned OA = kWriteOwnKey | kWriteAxoExe;

// Collects one TSettingSection. Each adder appends a value, so call order becomes reading order.
// KeptByDefaults and the ScreenSize mark in Screen act on the last value appended, so they must
// directly follow the value they mark. Build moves the section out, so each builder yields one
// section.
class TSectionBuilder {
public:
    TSectionBuilder(std::string subKey, std::string ownKey)
    {
        section_.SubKey = std::move(subKey);
        section_.OwnKey = std::move(ownKey);
    }

    TSectionBuilder& Int(std::string name, int& target, int def, unsigned write)
    {
        return Add(std::move(name), TSettingKind::Integer, &target, def, write);
    }
    TSectionBuilder& Flag(std::string name, bool& target, bool def, unsigned write)
    {
        return Add(std::move(name), TSettingKind::Flag, &target, def, write);
    }
    TSectionBuilder& Text(std::string name, std::string& target, const std::string& def, unsigned write)
    {
        return Add(std::move(name), TSettingKind::Text, &target, def, write);
    }
    TSectionBuilder& Number(std::string name, double& target, double def, unsigned write)
    {
        return Add(std::move(name), TSettingKind::Number, &target, def, write);
    }
    // A float target still has the Number kind; only the variant alternatives of the target and
    // the default differ from Number.
    TSectionBuilder& Single(std::string name, float& target, float def, unsigned write)
    {
        return Add(std::move(name), TSettingKind::Number, &target, def, write);
    }
    TSectionBuilder& Date(std::string name, double& target, double def, unsigned write)
    {
        return Add(std::move(name), TSettingKind::DateTime, &target, def, write);
    }
    // The full-screen flag and the window size that is kept only while the flag is off.
    template <typename R>
    TSectionBuilder& Screen(R& record, const R& defaults, unsigned write)
    {
        Flag("ScreenFull", record.ScreenFull, defaults.ScreenFull, write);
        Int("ScreenWidth", record.ScreenWidth, defaults.ScreenWidth, write);
        // Set right after each Int, while that size value is still the last one appended; the
        // full-screen flag itself stays unmarked.
        section_.Values.back().ScreenSize = true;
        Int("ScreenHeight", record.ScreenHeight, defaults.ScreenHeight, write);
        section_.Values.back().ScreenSize = true;
        // Gives the section the address of its full-screen flag, so the flag can be checked before
        // the size values are read or written.
        section_.ScreenFull = &record.ScreenFull;
        section_.ScreenWidth = &record.ScreenWidth;
        section_.ScreenHeight = &record.ScreenHeight;
        return *this;
    }
    // Start mode, stop, LED, memory, level, start and stop time and the limit switch of the
    // set-up sections, written under the section's own key; RecLimit comes last.
    template <typename R>
    TSectionBuilder& Recording(R& r, const R& d)
    {
        // RecLimit ends the chain, so a KeptByDefaults call straight after Recording marks
        // RecLimit.
        return Int("RecMode", r.RecMode, d.RecMode, kWriteOwnKey)
            .Flag("RecStop", r.RecStop, d.RecStop, kWriteOwnKey)
            .Flag("RecLED", r.RecLED, d.RecLED, kWriteOwnKey)
            .Flag("RecMem", r.RecMem, d.RecMem, kWriteOwnKey)
            .Flag("RecLevelH", r.RecLevelH, d.RecLevelH, kWriteOwnKey)
            .Date("RecStartTime", r.RecStartTime, d.RecStartTime, kWriteOwnKey)
            .Date("RecStopTime", r.RecStopTime, d.RecStopTime, kWriteOwnKey)
            .Flag("RecLimit", r.RecLimit, d.RecLimit, kWriteOwnKey);
    }
    // Acts on the value added last, so it needs at least one value before it.
    TSectionBuilder& KeptByDefaults()
    {
        section_.Values.back().ResetByDefaults = false;
        return *this;
    }
    TSectionBuilder& AlwaysRead()
    {
        section_.AlwaysRead = true;
        return *this;
    }
    TSectionBuilder& OnlyUnderOwnKey()
    {
        section_.ReadUnderAxoExe = false;
        return *this;
    }
    // Writes the value named first right before the value named second.
    TSectionBuilder& WriteBefore(std::string_view first, std::string_view second)
    {
        // Starts from the reading order each time, so only the last WriteBefore call on a section
        // takes effect. Both names must already be in Values.
        std::vector<std::size_t> order(section_.Values.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        const auto index = [&](std::string_view name) {
            return static_cast<std::size_t>(std::find_if(section_.Values.begin(), section_.Values.end(),
                                                         [&](const TSettingValue& v) { return v.Name == name; }) -
                                            section_.Values.begin());
        };
        const std::size_t a = index(first);
        order.erase(std::find(order.begin(), order.end(), a));
        // The index of first is removed, then put back in front of the index of second. In
        // QrtSection, Mode is index 10 and MeasRate2 is 11, so the order runs 9, 11, 10, 12.
        order.insert(std::find(order.begin(), order.end(), index(second)), a);
        section_.WriteOrder = std::move(order);
        return *this;
    }
    TSettingSection Build() { return std::move(section_); }

private:
    template <typename T, typename D>
    TSectionBuilder& Add(std::string name, TSettingKind kind, T* target, D def, unsigned write)
    {
        // The target pointer and the default convert into the variant alternatives of their own
        // types, such as float* and float for Single, or std::string for Text.
        section_.Values.push_back({std::move(name), kind, target, def, write});
        return *this;
    }

    TSettingSection section_;
};

// Appends the decimal number to the name: Nth("Rec", 3) gives "Rec3".
std::string Nth(const char* name, int n)
{
    return name + std::to_string(n);
}

TSettingSection MainSection()
{
    TRegMain& r = RegMain();
    const TRegMain d;
    // The empty subkey and empty own key make this the main key. AlwaysRead has it read under
    // every program key. A values are written only under "axo.exe", and kWriteNever values under
    // no key.
    return TSectionBuilder("", "")
        .AlwaysRead()
        .Int("ComportSearch", r.ComportSearch, d.ComportSearch, A)
        .Int("ComportDevice", r.ComportDevice, d.ComportDevice, kWriteNever)
        .Text("Comport", r.Comport, d.Comport, A)
        .Text("FileDir", r.FileDir, d.FileDir, A)
        .Text("TemplateFile", r.TemplateFile, d.TemplateFile, A)
        .Flag("ShowTools", r.ShowTools, d.ShowTools, A)
        .Int("Language", r.Language, d.Language, A)
        .Flag("MultipleInstances", r.MultipleInstances, d.MultipleInstances, kWriteNever)
        .Int("Test", r.Test, d.Test, kWriteNever)
        .Int("intern", r.intern, d.intern, kWriteNever)
        .Flag("CheckRange", r.CheckRange, d.CheckRange, kWriteNever)
        .Text("ValReportFirma", r.ValReportFirma, d.ValReportFirma, A)
        .Build();
}

TSettingSection PrototypeSection()
{
    TRegPrototype& r = RegPrototype();
    const TRegPrototype d;
    return TSectionBuilder("\\Prototype", "")
        .AlwaysRead()
        .Int("VersionPC", r.VersionPC, d.VersionPC, kWriteNever)
        .Text("SetupExe", r.SetupExe, d.SetupExe, kWriteNever)
        .Text("ReaderExe", r.ReaderExe, d.ReaderExe, kWriteNever)
        .Text("OnlineExe", r.OnlineExe, d.OnlineExe, kWriteNever)
        .Text("FormatExe", r.FormatExe, d.FormatExe, kWriteNever)
        .Build();
}

TSettingSection ReaderSection(const std::string& key)
{
    TRegReader& r = RegReader();
    const TRegReader d;
    // The subkey is the own key with a leading backslash. The key itself depends on the
    // generation, as chosen in BuildSections.
    return TSectionBuilder("\\" + key, key)
        .Flag("Report", r.Report, d.Report, kWriteNever)
        .Int("FileMode", r.FileMode, d.FileMode, A)
        .Int("OutputMode", r.OutputMode, d.OutputMode, A)
        .Flag("MultipleAXO", r.MultipleAXO, d.MultipleAXO, O)
        .Build();
}

TSettingSection OnlineSection(const std::string& key)
{
    TRegOnline& r = RegOnline();
    const TRegOnline d;
    return TSectionBuilder("\\" + key, key)
        .Int("Rate", r.Rate, d.Rate, OA)
        .Flag("Autostart", r.Autostart, d.Autostart, A)
        .Flag("ShowServerError", r.ShowServerError, d.ShowServerError, A)
        .Int("Port", r.Port, d.Port, A)
        .Screen(r, d, OA)
        .Build();
}

// The set-up layout of the AXO42 internal set-up program; withStandard false gives the AXO880
// layout, whose rows keep only the extended limit modes.
TSettingSection SetupSection(const std::string& key, TRegSetup& r, bool withStandard)
{
    const TRegSetup d;
    TSectionBuilder b("\\" + key, key);
    for (int i = 0; i < 6; ++i)
        b.Int(Nth("Rec", i), r.Rec[i], d.Rec[i], O);
    // This KeptByDefaults marks RecLimit, the last value Recording appends.
    b.Flag("Peak1", r.Peak1, d.Peak1, O)
        .Int("RecRate1", r.RecRate1, d.RecRate1, O)
        .Int("RecRate2", r.RecRate2, d.RecRate2, O)
        .Recording(r, d)
        .KeptByDefaults();
    // Each row yields, in this order, Limit_RL_STD, Limit_RL_EXT, Limit_AL_STD, Limit_AL_EXT,
    // Limit_Value and Limit_ValueH, all suffixed by the row number. Without withStandard, both STD
    // entries of every row are left out.
    for (int n = 0; n < kSetupLimitRows; ++n) {
        if (withStandard)
            b.Int(Nth("Limit_RL_STD", n), r.Limit_RL_STD[n], d.Limit_RL_STD[n], O);
        b.Int(Nth("Limit_RL_EXT", n), r.Limit_RL_EXT[n], d.Limit_RL_EXT[n], O);
        if (withStandard)
            b.Int(Nth("Limit_AL_STD", n), r.Limit_AL_STD[n], d.Limit_AL_STD[n], O);
        b.Int(Nth("Limit_AL_EXT", n), r.Limit_AL_EXT[n], d.Limit_AL_EXT[n], O)
            .Single(Nth("Limit_Value", n), r.Limit_Value[n], d.Limit_Value[n], O)
            .Single(Nth("Limit_ValueH", n), r.Limit_ValueH[n], d.Limit_ValueH[n], O);
    }
    return b.Build();
}

TSettingSection AwdSection()
{
    TRegAwd& r = RegAwd();
    const TRegAwd d;
    return TSectionBuilder("\\axo2awd.exe", "axo2awd.exe")
        .Int("Select", r.Select, d.Select, O)
        .Number("Limit", r.Limit, d.Limit, O)
        .Number("Gain", r.Gain, d.Gain, O)
        .Build();
}

TSettingSection ViewerSection()
{
    TRegViewer& r = RegViewer();
    const TRegViewer d;
    TSectionBuilder b("\\axo_viewer.exe", "axo_viewer.exe");
    b.Flag("Extended", r.Extended, d.Extended, kWriteNever);
    // Registry names File0 to File9, followed by the screen values.
    for (int i = 0; i < 10; ++i)
        b.Text(Nth("File", i), r.File[i], d.File[i], O);
    return b.Screen(r, d, O).Build();
}

TSettingSection CsvSection()
{
    TRegCsv& r = RegCsv();
    const TRegCsv d;
    return TSectionBuilder("\\axo2csv.exe", "axo2csv.exe")
        .OnlyUnderOwnKey()
        .Int("Format", r.Format, d.Format, O)
        .KeptByDefaults()
        .Build();
}

TSettingSection ResampleSection()
{
    TRegResample& r = RegResample();
    const TRegResample d;
    return TSectionBuilder("\\axo_resample.exe", "axo_resample.exe")
        .Date("Period", r.Period, d.Period, O)
        .Flag("Empty", r.Empty, d.Empty, O)
        .Build();
}

TSettingSection QrtSection()
{
    TRegQrtSetup& r = RegQrtSetup();
    const TRegQrtSetup d;
    TSectionBuilder b("\\axoQRT_set_up.exe", "axoQRT_set_up.exe");
    b.Int("Type", r.Type, d.Type, O);
    for (int i = 0; i < 6; ++i)
        b.Flag(Nth("RecCH", i + 1), r.RecCH[i], d.RecCH[i], O);
    return b.Int("MeasRate", r.MeasRate, d.MeasRate, O)
        .Int("RecRate", r.RecRate, d.RecRate, O)
        .Flag("RecLED", r.RecLED, d.RecLED, O)
        .Int("Mode", r.Mode, d.Mode, O)
        .Int("MeasRate2", r.MeasRate2, d.MeasRate2, O)
        .Flag("RecLED2", r.RecLED2, d.RecLED2, O)
        .Int("MeasRateHr", r.MeasRateHr, d.MeasRateHr, O)
        .Int("MeasRateMin", r.MeasRateMin, d.MeasRateMin, O)
        .Int("MeasRateSec", r.MeasRateSec, d.MeasRateSec, O)
        .WriteBefore("MeasRate2", "Mode")
        .Build();
}

TSettingSection Setup535Section(TRegGeneration generation)
{
    TRegSetup535& r = RegSetup535();
    const TRegSetup535 d;
    TSectionBuilder b("\\axo535_set_up.exe", "axo535_set_up.exe");
    for (int i = 0; i < 5; ++i)
        b.Int(Nth("Rec", i), r.Rec[i], d.Rec[i], O);
    // Only the newer generation has Rec4b and Rec4c, placed between Rec4 and Rec5.
    if (generation == TRegGeneration::Newer)
        b.Int("Rec4b", r.Rec4b, d.Rec4b, O).Int("Rec4c", r.Rec4c, d.Rec4c, O);
    b.Int("Rec5", r.Rec5, d.Rec5, O).Int("RecRate1", r.RecRate1, d.RecRate1, O).Recording(r, d);
    for (int n = 0; n < kSetup535LimitRows; ++n) {
        b.Int(Nth("Limit_RL", n), r.Limit_RL[n], d.Limit_RL[n], O)
            .Int(Nth("Limit_AL", n), r.Limit_AL[n], d.Limit_AL[n], O)
            .Single(Nth("Limit_Value", n), r.Limit_Value[n], d.Limit_Value[n], O)
            .Single(Nth("Limit_ValueH", n), r.Limit_ValueH[n], d.Limit_ValueH[n], O);
    }
    return b.Build();
}

TSettingSection Online960Section()
{
    TRegOnline960& r = RegOnline960();
    const TRegOnline960 d;
    return TSectionBuilder("\\axo960_online.exe", "axo960_online.exe")
        .Int("Rate", r.Rate, d.Rate, OA)
        .Flag("BackupFile", r.BackupFile, d.BackupFile, OA)
        .Screen(r, d, OA)
        .Build();
}

std::vector<TSettingSection> BuildSections(TRegGeneration generation)
{
    // The older list holds 11 sections. The newer one adds the axo880 set-up, axo2awd and axo885
    // set-up sections for 14, and uses "reader" and "online" as the keys of the reader and online
    // sections.
    const bool newer = generation == TRegGeneration::Newer;
    std::vector<TSettingSection> s;
    s.push_back(MainSection());
    s.push_back(PrototypeSection());
    s.push_back(ReaderSection(newer ? "reader" : "axo7_reader.exe"));
    s.push_back(OnlineSection(newer ? "online" : "axo7_online.exe"));
    s.push_back(SetupSection("axo510b_set_up.exe", RegSetup(), true));
    if (newer) {
        s.push_back(SetupSection("axo880_set_up.exe", RegSetup880(), false));
        s.push_back(AwdSection());
    }
    s.push_back(ViewerSection());
    s.push_back(CsvSection());
    s.push_back(ResampleSection());
    s.push_back(QrtSection());
    s.push_back(Setup535Section(generation));
    if (newer)
        s.push_back(SetupSection("axo885_set_up.exe", RegSetup885(), false));
    s.push_back(Online960Section());
    return s;
}

using G = TRegGeneration;
using S = TSavePoint;
// Exactly one entry for each of the 13 TAxoProgram enumerators. Several programs share a key, such
// as three on "axo510b_set_up.exe". "axo7_ventrio.exe" is no section's own key, so under it only
// the always-read sections are read.
constexpr std::array<TProgramSettings, 13> kPrograms{{
    {TAxoProgram::axo40_online, "axo40_online", "axo7_online.exe", G::Older, S::MainWindowDestroyed},
    {TAxoProgram::axo880_online, "axo880_online", "online", G::Newer, S::MainWindowDestroyed},
    {TAxoProgram::axo42_set_intern, "axo42_set_intern", "axo510b_set_up.exe", G::Older, S::MainWindowCloses},
    {TAxoProgram::axo880_set_up, "axo880_set_up", "axo880_set_up.exe", G::Newer, S::MainWindowCloses},
    {TAxoProgram::axo880_reader, "axo880_reader", "reader", G::Newer, S::MainWindowDestroyed},
    {TAxoProgram::axo42_reader, "axo42_reader", "axo7_reader.exe", G::Older, S::MainWindowDestroyed},
    {TAxoProgram::axo40_reader, "axo40_reader", "axo7_reader.exe", G::Older, S::MainWindowDestroyed},
    {TAxoProgram::axo42_set_up, "axo42_set_up", "axo510b_set_up.exe", G::Older, S::Never},
    {TAxoProgram::axo40_set_up, "axo40_set_up", "axo510b_set_up.exe", G::Older, S::Never},
    {TAxoProgram::axo7_ventrio, "axo7_ventrio", "axo7_ventrio.exe", G::Older, S::Never},
    {TAxoProgram::axo7_comptest, "axo7_comptest", "axo7_reader.exe", G::Older, S::Never},
    {TAxoProgram::axo2awd, "axo2awd", "axo2awd.exe", G::Newer, S::MainWindowDestroyed},
    {TAxoProgram::axo_output, "axo_output", "", G::Newer, S::Never},
}};

}  // namespace

const std::vector<TSettingSection>& SettingSections(TRegGeneration generation)
{
    // Function-local statics, so the first call builds both lists, whichever generation is asked
    // for.
    static const std::vector<TSettingSection> older = BuildSections(TRegGeneration::Older);
    static const std::vector<TSettingSection> newer = BuildSections(TRegGeneration::Newer);
    return generation == TRegGeneration::Newer ? newer : older;
}

bool SectionReadUnder(const TSettingSection& section, std::string_view programKey)
{
    // Under "reader", the main key, "\Prototype" and the reader section are read. Under "axo.exe",
    // every section is read except "\axo2csv.exe".
    return section.AlwaysRead || (!section.OwnKey.empty() && programKey == section.OwnKey) ||
           (programKey == kAxoExeKey && section.ReadUnderAxoExe);
}

unsigned SectionWriteMask(const TSettingSection& section, std::string_view programKey)
{
    // The emptiness check keeps the empty key of axo_output from matching the main key or
    // "\Prototype". Any key that neither owns the section nor is "axo.exe" gives 0.
    if (!section.OwnKey.empty() && programKey == section.OwnKey)
        return kWriteOwnKey;
    if (programKey == kAxoExeKey)
        return kWriteAxoExe;
    return 0;
}

std::span<const TProgramSettings> ProgramSettingsTable()
{
    return kPrograms;
}

const TProgramSettings& ProgramSettings(TAxoProgram program)
{
    // kPrograms lists every enumerator, so the search always finds an entry.
    return *std::find_if(kPrograms.begin(), kPrograms.end(),
                         [&](const TProgramSettings& p) { return p.Program == program; });
}

}  // namespace axo
