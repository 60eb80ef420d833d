/*
 * Tests the settings store: how typed registry values are read, the fixed-width float text, how a
 * prototype ini file moves the key tree, the defaults for the data folder and template, the
 * window-size check, which sections each program reads and writes, concurrent saves, damaged store
 * files and the internal-mode check. The fixture points AXO_REGISTRY_DIR and XDG_DOCUMENTS_DIR at
 * a scratch folder. It then calls InitAxoReg and RestoreStartSettings, so each test starts on an
 * empty store with start values, and TearDown reverses this. Seed writes single values below
 * SettingsBaseKey. Tree walks the stored hive back into a map of key to value names, which tests
 * compare with expected layouts.
 */
#include "common/uAxoReg1V0.h"
#include "common/uFiles1V1.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace axo {
namespace {

namespace fs = std::filesystem;

// The base key that settings stay under when no prototype file moves the tree; keys returned by
// Tree are compared against it.
const std::string kBase = "\\Software\\Brevalund\\AXO";

using test::ReadText;

// Creates the parent folders first, so the file can be written where no folder exists yet, such as
// the registry folder of a cleared store.
void WriteText(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    test::WriteText(p, text);
}

using TTree = std::map<std::string, std::vector<std::string>>;

// Every key of the current-user hive that holds values, with its value names in file order.
void Walk(const std::string& key, TTree& tree)
{
    TRegistry reg;
    // A key that cannot be opened adds nothing and ends this branch of the recursion.
    if (!reg.OpenKeyReadOnly(key))
        return;
    // Keys without values are left out of the map, so only keys that actually hold settings
    // appear, but their subkeys are still visited.
    if (auto names = reg.GetValueNames(); !names.empty())
        tree[key] = names;
    // Subkey paths are joined with a backslash, the same form as kBase, so the map's keys can be
    // compared with kBase + "\\online" and the like.
    for (const std::string& sub : reg.GetKeyNames())
        Walk(key + "\\" + sub, tree);
}

TTree Tree()
{
    TTree tree;
    // Starting from the empty key name walks the whole current-user hive, so a comparison also
    // catches keys written outside kBase.
    Walk("", tree);
    return tree;
}

// Each test runs on an empty store and documents folder of its own, as a program living in a
// scratch folder without a prototype file.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An unset variable is saved as an empty text, which TearDown then sets back.
        for (const char* name : {"AXO_REGISTRY_DIR", "XDG_DOCUMENTS_DIR"})
            saved_[name] = std::getenv(name) ? std::getenv(name) : "";
        fs::create_directories(root_ / "bin");
        setenv("AXO_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root_ / "Documents").c_str(), 1);
        // The program lives in a bin folder with no axo_reg.ini beside it, so InitAxoReg keeps
        // kBase as the base key.
        SetProgramFileName((root_ / "bin" / "axo880_online").string());
        // A 1024x768 screen; the window-size limits checked in WindowSizeCheck are measured
        // against it.
        SetSettingsScreenSize(TScreenSize{1024, 768});
        // InitAxoReg has to run after the variables point at the scratch store, because it chooses
        // and may create the base key there. RestoreStartSettings then resets the in-memory
        // variables.
        InitAxoReg();
        RestoreStartSettings();
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
        // Clearing the program name and screen size and re-running both calls leaves no scratch
        // state for later suites.
        SetProgramFileName("");
        SetSettingsScreenSize(std::nullopt);
        InitAxoReg();
        RestoreStartSettings();
    }
    // The single file that holds the current-user hive; DamagedStoreFile writes and reads it
    // directly.
    fs::path Hive() const { return root_ / "registry" / "HKEY_CURRENT_USER.reg"; }
    // Removing the whole store folder and resetting the variables keeps one table case's seeds and
    // loaded values out of the next case.
    void ClearStore()
    {
        fs::remove_all(root_ / "registry");
        RestoreStartSettings();
    }
    // Creates the key SettingsBaseKey() + sub if needed. Dword data goes through WriteInteger with
    // a cast to int; any other type writes Text as a string. A failed ASSERT here returns only
    // from this helper, not from the calling test.
    static void Seed(const std::string& sub, const std::string& name, const TRegData& data)
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(SettingsBaseKey() + sub, true));
        if (data.Type == TRegDataType::Dword)
            reg.WriteInteger(name, static_cast<int>(data.Dword));
        else
            reg.WriteString(name, data.Text);
        ASSERT_TRUE(reg.CloseKey());
    }

    // scratch_ is declared before root_, so it is constructed first and root_ can be initialised
    // from its path.
    test::TScratchDir scratch_;
    fs::path root_ = scratch_.Path();
    std::map<std::string, std::string> saved_;
};

TRegData Dword(int v)
{
    // Negative inputs wrap when converted to uint32_t; for example -1 becomes 0xFFFFFFFF.
    return TRegData::MakeDword(static_cast<std::uint32_t>(v));
}

TRegData Str(const char* v)
{
    return TRegData::MakeString(v);
}

std::string Num(double v)
{
    // std::to_string prints six decimals, so bools, ints and doubles all compare as text.
    // Num(true) is "1.000000" and Num(2.5) is "2.500000".
    return std::to_string(v);
}

TEST_F(SettingsTest, TypedReads)
{
    // key is the program key passed to LoadRegistrySettings, sub is the section below the base
    // key, and actual reads the loaded variable back as text.
    struct Case {
        const char* key;
        const char* sub;
        const char* name;
        TRegData stored;
        std::function<std::string()> actual;
        std::string expected;
    };
    // Each case stores one value with one type. For example, "Rate" stored as the text "250" is
    // ignored and the default 1000 stays, while the same value stored as a dword reads 250. "Gain"
    // stored as "2,5" reads 0 because only a point counts as the decimal mark.
    const Case cases[] = {
        // a number stored as text: the default
        {"online", "", "Language", Str("1"), [] { return Num(RegMain().Language); }, Num(-1)},
        {"online", "\\online", "Rate", Str("250"), [] { return Num(RegOnline().Rate); }, Num(1000)},
        {"online", "\\online", "Rate", Dword(250), [] { return Num(RegOnline().Rate); }, Num(250)},
        // a text stored as a flag, and flags stored as numbers
        {"online", "", "CheckRange", Str("0"), [] { return Num(RegMain().CheckRange); }, Num(true)},
        {"online", "", "CheckRange", Dword(0), [] { return Num(RegMain().CheckRange); }, Num(false)},
        {"online", "", "MultipleInstances", Dword(7), [] { return Num(RegMain().MultipleInstances); }, Num(true)},
        {"online", "", "Comport", Dword(3), [] { return RegMain().Comport; }, "COM1"},
        {"online", "", "Comport", Str("/dev/ttyUSB0"), [] { return RegMain().Comport; }, "/dev/ttyUSB0"},
        {"online", "\\Prototype", "VersionPC", Dword(513), [] { return Num(RegPrototype().VersionPC); }, Num(513)},
        // number texts: not a number reads 0, a number of the wrong type the default
        {"axo2awd.exe", "\\axo2awd.exe", "Limit", Str("abc"), [] { return Num(RegAwd().Limit); }, Num(0)},
        {"axo2awd.exe", "\\axo2awd.exe", "Limit", Str(""), [] { return Num(RegAwd().Limit); }, Num(0)},
        {"axo2awd.exe", "\\axo2awd.exe", "Gain", Str("   2.5E+0000"), [] { return Num(RegAwd().Gain); }, Num(2.5)},
        {"axo2awd.exe", "\\axo2awd.exe", "Gain", Dword(3), [] { return Num(RegAwd().Gain); }, Num(1.0)},
        {"axo2awd.exe", "\\axo2awd.exe", "Gain", Str("2,5"), [] { return Num(RegAwd().Gain); }, Num(0)},
        {"axo2awd.exe", "\\axo2awd.exe", "Select", Str("x"), [] { return Num(RegAwd().Select); }, Num(1)},
        {"axo880_set_up.exe", "\\axo880_set_up.exe", "Limit_Value3", Str("x"),
         [] { return Num(RegSetup880().Limit_Value[3]); }, Num(0)},
        {"axo880_set_up.exe", "\\axo880_set_up.exe", "Limit_ValueH14", Str(" 1.25000000000000E+0000"),
         [] { return Num(RegSetup880().Limit_ValueH[14]); }, Num(1.25)},
        {"axo510b_set_up.exe", "\\axo510b_set_up.exe", "RecStartTime", Str(" 1.00000000000000E+0001"),
         [] { return Num(RegSetup().RecStartTime); }, Num(10)},
        // a section another key selects is not read
        {"online", "\\reader", "MultipleAXO", Dword(1), [] { return Num(RegReader().MultipleAXO); }, Num(false)},
    };
    for (const Case& c : cases) {
        // Clearing per case means each load sees only that case's single seeded value.
        ClearStore();
        Seed(c.sub, c.name, c.stored);
        LoadRegistrySettings(c.key, TRegGeneration::Newer);
        // The message names the section and value, since the table repeats value names.
        EXPECT_EQ(c.actual(), c.expected) << c.sub << "\\" << c.name;
    }
}

// Each text is 23 characters: a sign or space, one digit, a point, 14 digits, "E", a sign and four
// exponent digits. Non-finite values give the fallback text passed as the second argument.
TEST(RegNumberTextTest, FloatToRegStr)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {10.0, " 1.00000000000000E+0001"},
        {-0.5, "-5.00000000000000E-0001"},
        {0.0, " 0.00000000000000E+0000"},
        {1.0 / 86400.0, " 1.15740740740741E-0005"},
        {123456789.123, " 1.23456789123000E+0008"},
        {1e-300, " 1.00000000000000E-0300"},
        {-1.5e308, "-1.50000000000000E+0308"},
        {std::nan(""), "0"},
        {HUGE_VAL, "0"},
    };
    // The program's format settings, the Qt default locale and, where it is installed, the C
    // numeric locale are all switched to a comma decimal mark. This shows the text keeps its point
    // whatever locale is active.
    const TFormatSettings savedFormats = FormatSettings();
    TFormatSettings comma;
    comma.DecimalSeparator = ",";
    comma.ThousandSeparator = ".";
    SetFormatSettings(comma);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string savedC = std::setlocale(LC_NUMERIC, nullptr);
    // The German C locale may be missing; then only the other two settings are changed, and only a
    // successful switch is undone later.
    const bool germanC = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToRegStr(c.value, "0"), c.text) << c.value;
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::string(c.text).size(), 23u);
            // The tolerance is relative to the value, so for 0.0 it is zero and the round trip
            // must be exact. Non-finite cases are skipped because their text "0" reads back as 0.
            EXPECT_NEAR(RegStrToFloat(c.text, 99), c.value, std::fabs(c.value) * 1e-14) << c.text;
        }
    }
    // Restores the three locale settings that were changed above.
    if (germanC)
        std::setlocale(LC_NUMERIC, savedC.c_str());
    QLocale::setDefault(QLocale::c());
    SetFormatSettings(savedFormats);
}

// Only a whole number text, with optional leading blanks and a sign, is read. Trailing blanks, a
// comma, hex, inf, nan, a doubled sign or an exponent out of range all return the default 99.
TEST(RegNumberTextTest, RegStrToFloat)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {" 1.50000000000000E+0000", 1.5},
        {"  \t-2", -2},
        {"+3", 3},
        {".5", 0.5},
        {"7", 7},
        {"1,5", 99},
        {"", 99},
        {"   ", 99},
        {"abc", 99},
        {"nan", 99},
        {"inf", 99},
        {"-inf", 99},
        {"1.5 ", 99},
        {"1.5x", 99},
        {"1E+9999", 99},
        {"--1", 99},
        {"0x10", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegStrToFloat(c.text, 99), c.value) << "'" << c.text << "'";
}

// The ini beside the program names a subkey of the prototypes key in its Settings section. The
// section and key names match case-insensitively and are trimmed. A missing key or an empty file
// gives "unknown". A key name too long to create, or a store that cannot be written, falls back to
// kBase.
TEST_F(SettingsTest, PrototypeFileMovesTheTree)
{
    const std::string proto = "\\Software\\Brevalund\\AXO_Prototypes\\";
    struct Case {
        std::optional<std::string> ini;  // nullopt: no prototype file
        bool storeWritable;
        std::string base;
    };
    const Case cases[] = {
        {std::nullopt, true, kBase},
        {"[Settings]\nKey=test\n", true, proto + "test"},
        {"; prototype\r\n[settings]\r\n  key = test  \r\n", true, proto + "test"},
        {"[Settings]\nOther=1\n", true, proto + "unknown"},
        {"", true, proto + "unknown"},
        {"[Settings]\nKey=" + std::string(300, 'k') + "\n", true, kBase},  // cannot be created
        {"[Settings]\nKey=test\n", false, kBase},
    };
    for (const Case& c : cases) {
        ClearStore();
        // Removes the previous case's ini, so the case without a file really has none.
        fs::remove(root_ / "bin" / "axo_reg.ini");
        if (c.ini)
            WriteText(root_ / "bin" / "axo_reg.ini", *c.ini);
        // Pointing the store below a plain file means its folder cannot be created, so the store
        // cannot be written.
        if (!c.storeWritable) {
            WriteText(root_ / "plainfile", "x");
            setenv("AXO_REGISTRY_DIR", (root_ / "plainfile" / "registry").c_str(), 1);
        }
        EXPECT_EQ(InitAxoReg(), c.base) << c.ini.value_or("(none)");
        EXPECT_EQ(SettingsBaseKey(), c.base);
        // A moved base has to exist as a key once InitAxoReg returns.
        EXPECT_TRUE(c.base == kBase || TRegistry().KeyExists(c.base)) << c.base;
        // Restores the usable store folder before the next case.
        setenv("AXO_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
    }
    // The last case's ini is unchanged after InitAxoReg has read it.
    EXPECT_EQ(ReadText(root_ / "bin" / "axo_reg.ini"), "[Settings]\nKey=test\n");  // only read

    // Settings load from and save to the moved tree.
    ClearStore();
    // Seed writes through SettingsBaseKey, so the value lands in the moved tree, and the load
    // below must find it there.
    ASSERT_EQ(InitAxoReg(), proto + "test");
    Seed("\\online", "Rate", Dword(200));
    LoadProgramSettings(TAxoProgram::axo880_online);
    EXPECT_EQ(RegOnline().Rate, 200);
    SaveProgramSettings(TAxoProgram::axo880_online);
    // Saving into the moved tree must not create the default base key as well.
    EXPECT_FALSE(TRegistry().KeyExists(kBase));
}

TEST_F(SettingsTest, DataFolderAndTemplateFile)
{
    // The default data folder lies below the documents folder and ends in "/".
    const std::string defaultDir = (root_ / "Documents" / "AXO" / "data").string() + "/";
    const std::string existing = (root_ / "mine").string();
    fs::create_directories(existing);
    // No write test is made: a folder the user cannot write to stays the data folder.
    const std::string readOnly = (root_ / "locked").string();
    fs::create_directories(readOnly);
    // Owner read and execute only, with no write bit.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // An existing template file; "gone.axs" is never created, so it falls back.
    WriteText(root_ / "chart.axs", "[Chart]\n");
    const std::string program = (root_ / "bin" / "axo880_online").string();
    struct Case {
        std::optional<std::string> fileDir;
        std::optional<std::string> templateFile;
        std::string expectedDir;
        std::string expectedTemplate;
    };
    // A folder that does not exist, or an empty name, gives the default folder. Repeated trailing
    // slashes shrink to one. A template that is missing or empty becomes the program path with
    // ".axs".
    const Case cases[] = {
        {std::nullopt, std::nullopt, defaultDir, program + ".axs"},
        // Names are joined onto the data folder, so it always ends in one "/".
        {existing, (root_ / "chart.axs").string(), existing + "/", (root_ / "chart.axs").string()},
        {existing + "/", std::nullopt, existing + "/", program + ".axs"},
        {existing + "//", std::nullopt, existing + "/", program + ".axs"},
        {readOnly, std::nullopt, readOnly + "/", program + ".axs"},
        {(root_ / "gone").string(), (root_ / "gone.axs").string(), defaultDir, program + ".axs"},
        {"", "", defaultDir, program + ".axs"},
    };
    for (const Case& c : cases) {
        ClearStore();
        fs::remove_all(root_ / "Documents");
        if (c.fileDir)
            Seed("", "FileDir", TRegData::MakeString(*c.fileDir));
        if (c.templateFile)
            Seed("", "TemplateFile", TRegData::MakeString(*c.templateFile));
        LoadProgramSettings(TAxoProgram::axo880_online);
        EXPECT_EQ(RegMain().FileDir, c.expectedDir) << c.fileDir.value_or("(none)");
        EXPECT_EQ(RegMain().TemplateFile, c.expectedTemplate) << c.templateFile.value_or("(none)");
        EXPECT_TRUE(fs::is_directory(RegMain().FileDir));
    }

    // No usable documents folder: the data folder becomes empty.
    ClearStore();
    // A documents folder below a plain file cannot be created.
    setenv("XDG_DOCUMENTS_DIR", (root_ / "chart.axs" / "Documents").c_str(), 1);
    LoadProgramSettings(TAxoProgram::axo880_online);
    EXPECT_EQ(RegMain().FileDir, "");
    EXPECT_EQ(GetDefaultDataDir(), "");
}

// Checked against the 1024x768 screen from SetUp.
TEST_F(SettingsTest, WindowSizeCheck)
{
    struct Case {
        int full;
        int width;
        int height;
        bool expectedFull;
        int expectedWidth;
    };
    // A width below 20 (10), a height below 20 (19), a width of 1025 or a height of 769 switches
    // to full screen, while 20x20 and 1024x768 are kept. The stored width is read even when the
    // size is rejected. With the flag set, the width keeps its start value of -1.
    const Case cases[] = {
        {0, 10, 500, true, 10},   {0, 500, 19, true, 500},     {0, 500, 400, false, 500},
        {0, 20, 20, false, 20},   {0, 1024, 768, false, 1024}, {0, 1025, 400, true, 1025},
        {0, 500, 769, true, 500}, {1, 500, 400, true, -1},  // the size is read only while the flag is off
    };
    for (const Case& c : cases) {
        ClearStore();
        Seed("\\online", "ScreenFull", Dword(c.full));
        Seed("\\online", "ScreenWidth", Dword(c.width));
        Seed("\\online", "ScreenHeight", Dword(c.height));
        LoadProgramSettings(TAxoProgram::axo880_online);
        EXPECT_EQ(RegOnline().ScreenFull, c.expectedFull) << c.width << "x" << c.height;
        EXPECT_EQ(RegOnline().ScreenWidth, c.expectedWidth) << c.width << "x" << c.height;
    }

    ClearStore();
    // With ScreenFull off, the width and height are written after it. On an empty store only Rate
    // and ScreenFull are written (see ProgramCases).
    RegOnline().ScreenFull = false;
    RegOnline().ScreenWidth = 640;
    RegOnline().ScreenHeight = 480;
    SaveProgramSettings(TAxoProgram::axo880_online);
    EXPECT_EQ(Tree()[kBase + "\\online"],
              (std::vector<std::string>{"Rate", "ScreenFull", "ScreenWidth", "ScreenHeight"}));
}

// The value names of the set-up sections in writing order, as listed for the two layouts.
std::vector<std::string> SetupNames(bool withStandard)
{
    // 17 fixed names come first, in writing order.
    std::vector<std::string> names = {"Rec0",   "Rec1",      "Rec2",         "Rec3",        "Rec4",    "Rec5",
                                      "Peak1",  "RecRate1",  "RecRate2",     "RecMode",     "RecStop", "RecLED",
                                      "RecMem", "RecLevelH", "RecStartTime", "RecStopTime", "RecLimit"};
    // There are 15 limit rows of 4 names, or 6 with the standard pair. Row 0 with it gives
    // Limit_RL_STD0, Limit_RL_EXT0, Limit_AL_STD0, Limit_AL_EXT0, Limit_Value0 and Limit_ValueH0,
    // so 77 or 107 names in all.
    for (int n = 0; n < 15; ++n) {
        const std::string row = std::to_string(n);
        if (withStandard)
            names.push_back("Limit_RL_STD" + row);
        names.push_back("Limit_RL_EXT" + row);
        if (withStandard)
            names.push_back("Limit_AL_STD" + row);
        names.push_back("Limit_AL_EXT" + row);
        names.push_back("Limit_Value" + row);
        names.push_back("Limit_ValueH" + row);
    }
    return names;
}

// One table serves both the read test and the write test; an empty written tree means the program
// saves nothing.
struct TProgramCase {
    TAxoProgram program;
    std::vector<std::string> sectionsRead;  // besides the main key and "\Prototype"
    TTree written;                          // after load and save on an empty store
};

// One entry for each of the 13 programs in ProgramSettingsTable.
std::vector<TProgramCase> ProgramCases()
{
    const std::vector<std::string> onlineWritten = {"Rate", "ScreenFull"};
    return {
        {TAxoProgram::axo40_online, {"\\axo7_online.exe"}, {{kBase + "\\axo7_online.exe", onlineWritten}}},
        {TAxoProgram::axo880_online, {"\\online"}, {{kBase + "\\online", onlineWritten}}},
        {TAxoProgram::axo42_set_intern, {"\\axo510b_set_up.exe"}, {{kBase + "\\axo510b_set_up.exe", SetupNames(true)}}},
        {TAxoProgram::axo880_set_up, {"\\axo880_set_up.exe"}, {{kBase + "\\axo880_set_up.exe", SetupNames(false)}}},
        {TAxoProgram::axo880_reader, {"\\reader"}, {{kBase + "\\reader", {"MultipleAXO"}}}},
        {TAxoProgram::axo42_reader, {"\\axo7_reader.exe"}, {{kBase + "\\axo7_reader.exe", {"MultipleAXO"}}}},
        {TAxoProgram::axo40_reader, {"\\axo7_reader.exe"}, {{kBase + "\\axo7_reader.exe", {"MultipleAXO"}}}},
        {TAxoProgram::axo42_set_up, {"\\axo510b_set_up.exe"}, {}},
        {TAxoProgram::axo40_set_up, {"\\axo510b_set_up.exe"}, {}},
        {TAxoProgram::axo7_ventrio, {}, {}},
        {TAxoProgram::axo7_comptest, {"\\axo7_reader.exe"}, {}},
        {TAxoProgram::axo2awd, {"\\axo2awd.exe"}, {{kBase + "\\axo2awd.exe", {"Select", "Limit", "Gain"}}}},
        {TAxoProgram::axo_output, {}, {}},
    };
}

// Stores a value different from its default for every value of every section of both generations.
void SeedEverySection()
{
    // Both generations are seeded, so a program of either generation finds changed values in every
    // section it reads.
    for (const TRegGeneration g : {TRegGeneration::Older, TRegGeneration::Newer}) {
        for (const TSettingSection& section : SettingSections(g)) {
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(SettingsBaseKey() + section.SubKey, true));
            for (const TSettingValue& v : section.Values) {
                // Bools are flipped, ints get 7 added, strings get "x" appended, and any other
                // type is written as a float text of its default plus 1.5. For example, a default
                // of 1000 is stored as 1007.
                std::visit(
                    [&](const auto& def) {
                        using T = std::decay_t<decltype(def)>;
                        if constexpr (std::is_same_v<T, bool>)
                            reg.WriteInteger(v.Name, def ? 0 : 1);
                        else if constexpr (std::is_same_v<T, int>)
                            reg.WriteInteger(v.Name, def + 7);
                        else if constexpr (std::is_same_v<T, std::string>)
                            reg.WriteString(v.Name, def + "x");
                        else
                            reg.WriteString(v.Name, FloatToRegStr(def + 1.5, "0"));
                    },
                    v.Default);
            }
        }
    }
}

bool DiffersFromDefault(const TSettingValue& v)
{
    // Target holds a pointer to the live variable; its pointee type picks the same alternative
    // from Default. If Default held another type, std::get would throw std::bad_variant_access.
    return std::visit(
        [&](auto* target) {
            using T = std::remove_pointer_t<decltype(target)>;
            return *target != std::get<T>(v.Default);
        },
        v.Target);
}

// The sections of a generation whose variables no longer hold their defaults.
std::vector<std::string> SectionsThatWereRead(TRegGeneration generation)
{
    std::vector<std::string> read;
    // A section counts as read when any one of its variables changed, which works only because
    // every value was seeded with a non-default.
    for (const TSettingSection& section : SettingSections(generation))
        if (std::any_of(section.Values.begin(), section.Values.end(), DiffersFromDefault))
            read.push_back(section.SubKey);
    return read;
}

TEST_F(SettingsTest, SectionsEachProgramReads)
{
    SeedEverySection();
    for (const TProgramCase& c : ProgramCases()) {
        // Restoring before each load keeps the previous program's loaded values from counting.
        RestoreStartSettings();
        LoadProgramSettings(c.program);
        std::vector<std::string> expected;
        // Every program except axo_output reads the main key and "\\Prototype".
        if (c.program != TAxoProgram::axo_output)
            expected = {"", "\\Prototype"};
        expected.insert(expected.end(), c.sectionsRead.begin(), c.sectionsRead.end());
        // The program's own generation decides which section list is inspected.
        EXPECT_EQ(SectionsThatWereRead(ProgramSettings(c.program).Generation), expected)
            << ProgramSettings(c.program).Name;
    }
}

TEST_F(SettingsTest, ValuesEachProgramWritesOnAnEmptyStore)
{
    for (const TProgramCase& c : ProgramCases()) {
        ClearStore();
        LoadProgramSettings(c.program);
        SaveProgramSettings(c.program);
        const TProgramSettings& p = ProgramSettings(c.program);
        // The whole hive is compared, so any extra key or value a program writes fails the case.
        EXPECT_EQ(Tree(), c.written) << p.Name;
        // The hive file and the base key exist exactly when the program's save point is not Never.
        EXPECT_EQ(fs::exists(Hive()), p.Save != TSavePoint::Never) << p.Name;
        EXPECT_EQ(TRegistry().KeyExists(kBase), p.Save != TSavePoint::Never) << p.Name;
    }
}

TEST_F(SettingsTest, ProgramKeysAndGenerations)
{
    struct Case {
        TAxoProgram program;
        const char* key;
        TRegGeneration generation;
    };
    const Case cases[] = {
        {TAxoProgram::axo40_online, "axo7_online.exe", TRegGeneration::Older},
        {TAxoProgram::axo880_online, "online", TRegGeneration::Newer},
        {TAxoProgram::axo42_set_intern, "axo510b_set_up.exe", TRegGeneration::Older},
        {TAxoProgram::axo880_set_up, "axo880_set_up.exe", TRegGeneration::Newer},
        {TAxoProgram::axo880_reader, "reader", TRegGeneration::Newer},
        {TAxoProgram::axo42_reader, "axo7_reader.exe", TRegGeneration::Older},
        {TAxoProgram::axo7_ventrio, "axo7_ventrio.exe", TRegGeneration::Older},
        {TAxoProgram::axo2awd, "axo2awd.exe", TRegGeneration::Newer},
        {TAxoProgram::axo_output, "", TRegGeneration::Newer},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(ProgramSettings(c.program).Key, c.key);
        EXPECT_EQ(ProgramSettings(c.program).Generation, c.generation) << c.key;
    }
    // The table holds 13 programs, more than the cases listed here.
    EXPECT_EQ(ProgramSettingsTable().size(), 13u);
}

TEST_F(SettingsTest, SaveUnderTheMainProgramsKey)
{
    // Loading and saving as "axo.exe" writes the main key plus the reader, online and axo960
    // sections, with values in the order listed.
    LoadRegistrySettings("axo.exe", TRegGeneration::Newer);
    SaveRegistrySettings("axo.exe", TRegGeneration::Newer);
    const TTree tree = Tree();
    const TTree expected = {
        {kBase, {"ComportSearch", "Comport", "FileDir", "TemplateFile", "ShowTools", "Language", "ValReportFirma"}},
        {kBase + "\\reader", {"FileMode", "OutputMode"}},
        {kBase + "\\online", {"Rate", "Autostart", "ShowServerError", "Port", "ScreenFull"}},
        {kBase + "\\axo960_online.exe", {"Rate", "BackupFile", "ScreenFull"}},
    };
    EXPECT_EQ(tree, expected);

    // "\axo2csv.exe" is read only under its own key.
    ClearStore();
    Seed("\\axo2csv.exe", "Format", Dword(3));
    LoadRegistrySettings("axo.exe", TRegGeneration::Newer);
    // The seeded Format is not loaded under "axo.exe", so it keeps its start value of 0.
    EXPECT_EQ(RegCsv().Format, 0);
    LoadRegistrySettings("axo2csv.exe", TRegGeneration::Newer);
    EXPECT_EQ(RegCsv().Format, 3);
}

TEST_F(SettingsTest, SectionsOfProgramsOutsideTheSuite)
{
    // Older-generation saves of programs outside the suite still write their own sections.
    SaveRegistrySettings("axoQRT_set_up.exe", TRegGeneration::Older);
    SaveRegistrySettings("axo535_set_up.exe", TRegGeneration::Older);
    SaveRegistrySettings("axo885_set_up.exe", TRegGeneration::Older);  // unknown to the older generation
    SaveRegistrySettings("axo_viewer.exe", TRegGeneration::Older);
    TTree tree = Tree();
    EXPECT_EQ(tree[kBase + "\\axoQRT_set_up.exe"],
              (std::vector<std::string>{"Type", "RecCH1", "RecCH2", "RecCH3", "RecCH4", "RecCH5", "RecCH6", "MeasRate",
                                        "RecRate", "RecLED", "MeasRate2", "Mode", "RecLED2", "MeasRateHr",
                                        "MeasRateMin", "MeasRateSec"}));
    EXPECT_EQ(tree[kBase + "\\axo535_set_up.exe"].size(), 15u + 16u * 4u);
    EXPECT_EQ(tree.count(kBase + "\\axo885_set_up.exe"), 0u);
    // "Extended" is read but never written, so "File0" comes first.
    EXPECT_EQ(tree[kBase + "\\axo_viewer.exe"].front(), "File0");  // "Extended" is only read

    SaveRegistrySettings("axo535_set_up.exe", TRegGeneration::Newer);
    tree = Tree();
    EXPECT_EQ(tree[kBase + "\\axo535_set_up.exe"].size(), 17u + 16u * 4u);
}

TEST_F(SettingsTest, LimitValuesAndDefaultsOfTheSetupSection)
{
    Seed("\\axo510b_set_up.exe", "Limit_Value3", Str("not a number"));
    Seed("\\axo510b_set_up.exe", "RecLimit", Dword(1));
    // Setting 5.0 first shows the load replaces it: a text that is not a number reads 0 rather
    // than keeping the old value.
    RegSetup().Limit_Value[3] = 5.0f;
    LoadProgramSettings(TAxoProgram::axo42_set_intern);
    EXPECT_EQ(RegSetup().Limit_Value[3], 0.0f);
    EXPECT_TRUE(RegSetup().RecLimit);
    RegSetup().RecStartTime = 10.0;
    SaveProgramSettings(TAxoProgram::axo42_set_intern);

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kBase + "\\axo510b_set_up.exe"));
    // Floats are saved in the 23-character text form, and RecLimit as an integer.
    EXPECT_EQ(reg.ReadString("Limit_Value3"), " 0.00000000000000E+0000");
    EXPECT_EQ(reg.ReadString("RecStartTime"), " 1.00000000000000E+0001");
    EXPECT_EQ(reg.ReadInteger("RecLimit"), 1);

    RegSetup().Rec[2] = 4;
    // The defaults reset Rec[2] to 1 but keep RecLimit, and set the two file extensions.
    SetDefaultSettings();
    EXPECT_EQ(RegSetup().Rec[2], 1);
    EXPECT_TRUE(RegSetup().RecLimit);  // kept by the defaults
    EXPECT_EQ(RegMain().DataFileExt, ".axo");
    EXPECT_EQ(RegMain().TemplateExt, ".axs");
}

TEST_F(SettingsTest, TwoProgramsSavingAtOnceLoseNothing)
{
    // A value of a third program that neither thread saves; it must survive both threads' writes
    // to the shared hive.
    Seed("\\axo2awd.exe", "Select", Dword(3));  // another program's section
    LoadProgramSettings(TAxoProgram::axo880_online);
    RegReader().MultipleAXO = true;
    RegOnline().Rate = 250;
    constexpr int kRounds = 20;
    // Each thread saves its own section 20 times at once with the other, so neither save may
    // overwrite the other's values or the untouched section.
    std::thread reader([] {
        for (int i = 0; i < kRounds; ++i)
            SaveProgramSettings(TAxoProgram::axo880_reader);
    });
    std::thread online([] {
        for (int i = 0; i < kRounds; ++i)
            SaveProgramSettings(TAxoProgram::axo880_online);
    });
    reader.join();
    online.join();

    RestoreStartSettings();
    // Loading as "axo.exe" reads the online section as well (see SaveUnderTheMainProgramsKey).
    LoadRegistrySettings("axo.exe", TRegGeneration::Newer);
    EXPECT_EQ(RegOnline().Rate, 250);
    LoadProgramSettings(TAxoProgram::axo880_reader);
    EXPECT_TRUE(RegReader().MultipleAXO);
    LoadProgramSettings(TAxoProgram::axo2awd);
    EXPECT_EQ(RegAwd().Select, 3);
}

TEST_F(SettingsTest, DamagedStoreFile)
{
    const std::string damaged = "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO]\n"
                                "\"Language\"=dword:00000002\n"
                                "\xff\xfe binary rubbish \x01\n"
                                "\"CheckRange\"=dword:\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\online]\n"
                                "\"Rate\"=dword:000001f4\n"
                                "\"ScreenFull\"=dwo";
    // The readable lines are used even among unreadable ones. "dword:" with no digits and the
    // cut-off "dwo" are ignored, so CheckRange and ScreenFull keep their defaults, and 000001f4
    // reads as 500.
    WriteText(Hive(), damaged);
    LoadProgramSettings(TAxoProgram::axo880_online);
    EXPECT_EQ(RegMain().Language, 2);
    EXPECT_TRUE(RegMain().CheckRange);
    EXPECT_EQ(RegOnline().Rate, 500);
    EXPECT_TRUE(RegOnline().ScreenFull);

    RegOnline().Rate = 300;
    SaveProgramSettings(TAxoProgram::axo880_online);
    // The program's own values replace their lines; everything else stays as it was.
    std::string expected = damaged;
    // The save changes only this program's value lines: Rate becomes 300 (0000012c) and the
    // cut-off ScreenFull line is completed. All other bytes stay, and a final newline is added.
    expected.replace(expected.find("000001f4"), 8, "0000012c");
    expected.replace(expected.find("\"ScreenFull\"=dwo"), 16, "\"ScreenFull\"=dword:00000001");
    EXPECT_EQ(ReadText(Hive()), expected + "\n");
}

TEST_F(SettingsTest, InternalModeNeedsTheBuildsCode)
{
    int matches = 0;
    // Tries every code from 0 to 9999: at most one code enables internal mode, and 0 never does.
    for (int code = 0; code <= 9999; ++code) {
        RegMain().intern = code;
        matches += InternalMode() ? 1 : 0;
        EXPECT_TRUE(code != 0 || !InternalMode());
    }
    EXPECT_LE(matches, 1);
    // Resets the code, so internal mode is off for later tests.
    RegMain().intern = 0;
    EXPECT_FALSE(InternalMode());
}

}  // namespace
}  // namespace axo
