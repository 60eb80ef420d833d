/*
 * Exercises a registry store kept as text hive files, one per root, in a folder chosen from the
 * environment. The RegistryTest fixture points AXO_REGISTRY_DIR at a not-yet-existing folder
 * inside a scratch folder and restores the variable afterwards, so each test starts with an empty
 * store. The tests cover values keeping their types and escapes in the file, and case-blind key
 * and value names. They also cover refused key names, stores and hive files that cannot be
 * written, damaged files read as far as sound and rewritten line for line, concurrent writers, and
 * how the folder is chosen.
 */
#include "platform/uRegistry.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace axo {
namespace {

namespace fs = std::filesystem;

using test::ReadText;
using test::WriteText;

// Every test gets an empty store of its own.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved as an optional, so TearDown can tell an unset variable from one that was set.
        const char* old = std::getenv("AXO_REGISTRY_DIR");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("AXO_REGISTRY_DIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_)
            setenv("AXO_REGISTRY_DIR", saved_->c_str(), 1);
        else
            unsetenv("AXO_REGISTRY_DIR");
    }
    // The file holding the current-user root; the local-machine root has a file of its own.
    fs::path Hive() const { return dir_ / "HKEY_CURRENT_USER.reg"; }

    test::TScratchDir scratch_;
    // Not there yet: the store makes its folder on the first write.
    fs::path dir_ = scratch_.File("registry");
    std::optional<std::string> saved_;
};

TEST_F(RegistryTest, ValuesKeepTheirTypes)
{
    {
        TRegistry reg;
        // A leading backslash is given here and left out when the key is reopened; both forms name
        // the same key.
        ASSERT_TRUE(reg.OpenKey("\\Software\\Test", true));
        reg.WriteInteger("Number", -2);
        reg.WriteString("Text", "12");
        reg.WriteString("Tricky", "C:\\dir \"quoted\"\nsecond line");
        ASSERT_TRUE(reg.CloseKey());
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test"));
    EXPECT_EQ(reg.ReadInteger("Number"), -2);
    // A value written as an integer does not read as a string, nor the other way round.
    EXPECT_EQ(reg.ReadString("Number"), std::nullopt);
    EXPECT_EQ(reg.ReadString("Text"), "12");
    EXPECT_EQ(reg.ReadInteger("Text"), std::nullopt);
    // Value names compare without case, so "tricky" finds "Tricky".
    EXPECT_EQ(reg.ReadString("tricky"), "C:\\dir \"quoted\"\nsecond line");
    EXPECT_EQ(reg.ReadInteger("Missing"), std::nullopt);
    EXPECT_EQ(reg.GetDataType("Number"), TRegDataType::Dword);
    EXPECT_EQ(reg.GetDataType("Missing"), TRegDataType::None);

    // -2 is stored as its 32-bit two's complement, fffffffe. In strings, a backslash and a quote
    // are escaped with a backslash, and the newline becomes \x0a.
    EXPECT_EQ(ReadText(Hive()), "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Test]\n"
                                "\"Number\"=dword:fffffffe\n"
                                "\"Text\"=\"12\"\n"
                                "\"Tricky\"=\"C:\\\\dir \\\"quoted\\\"\\x0asecond line\"\n");
}

TEST_F(RegistryTest, KeysExistWithTheirParentsAndCompareWithoutCase)
{
    TRegistry reg;
    // Nothing exists yet, and OpenKey with false does not create the key.
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Brevalund\\AXO"));
    EXPECT_FALSE(reg.OpenKey("\\Software\\Brevalund\\AXO", false));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Brevalund\\AXO\\reader", true));
    reg.CloseKey();
    // Creating the deepest key makes every parent exist; a prefix of a key's name is not a key.
    EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\brevalund\\axo"));
    EXPECT_TRUE(reg.KeyExists("\\Software"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Brevalund\\AX"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Brevalund"));
    // Only direct subkeys are listed, with the case they were created with.
    EXPECT_EQ(reg.GetKeyNames(), std::vector<std::string>{"AXO"});
    EXPECT_FALSE(reg.WriteInteger("x", 1));  // read-only
}

TEST_F(RegistryTest, KeyNamesThatCannotBeCreated)
{
    TRegistry reg;
    // A newline in the name and a last part of 256 characters are both refused. A 255-character
    // part is accepted below.
    for (const std::string& key : {std::string("\\Software\\a\nb"), "\\Software\\" + std::string(256, 'k')}) {
        EXPECT_FALSE(reg.OpenKey(key, true)) << key.size();
        EXPECT_FALSE(reg.KeyExists(key));
    }
    // Refused keys must not make the hive file appear.
    EXPECT_FALSE(fs::exists(Hive()));
    EXPECT_TRUE(reg.OpenKey("\\Software\\" + std::string(255, 'k'), true));
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenReadsEmpty)
{
    fs::create_directories(dir_);
    WriteText(dir_ / "file", "x");
    // A folder path under a regular file can never be created, so every open fails and reads find
    // nothing.
    setenv("AXO_REGISTRY_DIR", (dir_ / "file" / "registry").c_str(), 1);
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey("\\Software\\Test", true));
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Test"));
    EXPECT_EQ(reg.ReadInteger("x"), std::nullopt);
}

TEST_F(RegistryTest, AnUnreadableHiveIsNeverReplaced)
{
    fs::create_directories(Hive());  // a folder where the file should be
    // With the hive unreadable, a write fails instead of starting a new file in its place.
    EXPECT_FALSE(RegWriteString(TRegRoot::CurrentUser, "\\Software\\Test", "a", "b"));
    EXPECT_TRUE(fs::is_directory(Hive()));
}

TEST_F(RegistryTest, DamagedFileIsReadAsFarAsSoundAndKeptOnRewrite)
{
    fs::create_directories(dir_);
    const std::string damaged = "Windows Registry Editor Version 5.00\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                                "\"Good\"=dword:0000000a\r\n"
                                "\"BadDigits\"=dword:zz\r\n"
                                "\"Unterminated\"=\"abc\r\n"
                                "garbage \x01\x02 line\r\n"
                                "\"Binary\"=hex:01,02,\\\r\n"
                                "  03,04\r\n"
                                "\"Text\"=\"fine\"\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Broken\r\n"
                                "\"Orphan\"=dword:00000001\r\n"
                                "[HKEY_LOCAL_MACHINE\\Software\\Test]\r\n"
                                "\"Foreign\"=dword:00000002\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                                "\"Kept\"=\"yes\"\r\n";
    WriteText(Hive(), damaged);

    TRegistry reg;
    // Opening without create succeeds because the damaged file still holds this key's header.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test", false));
    EXPECT_EQ(reg.ReadInteger("Good"), 10);
    // A value with bad digits or an unterminated string reads as missing, while the binary value
    // spread over two lines is still known, with type Other.
    EXPECT_EQ(reg.ReadInteger("BadDigits"), std::nullopt);
    EXPECT_EQ(reg.ReadString("Unterminated"), std::nullopt);
    EXPECT_EQ(reg.GetDataType("Binary"), TRegDataType::Other);
    EXPECT_EQ(reg.ReadString("Text"), "fine");
    // Orphan follows a header missing its closing bracket, and Foreign belongs to another root, so
    // neither becomes a value of this key.
    EXPECT_FALSE(reg.ValueExists("Orphan"));
    EXPECT_FALSE(reg.ValueExists("Foreign"));
    reg.WriteInteger("New", 5);
    reg.WriteInteger("Good", 11);
    ASSERT_TRUE(reg.CloseKey());

    // Only the changed value's line differs and the new one is added to the key's section.
    std::string expected = damaged;
    // 21 is the length of the Good line without its line end; only its last digit changes, from a
    // to b, for 11.
    expected.replace(expected.find("\"Good\"=dword:0000000a"), 21, "\"Good\"=dword:0000000b");
    // The new line goes at the end of the key's own lines, just before the next header, and takes
    // the file's CRLF line ends.
    expected.insert(expected.find("[HKEY_CURRENT_USER\\Software\\Broken"), "\"New\"=dword:00000005\r\n");
    EXPECT_EQ(ReadText(Hive()), expected);
    EXPECT_TRUE(reg.OpenKeyReadOnly("\\Software\\Other"));
    EXPECT_EQ(reg.ReadString("Kept"), "yes");
}

TEST_F(RegistryTest, ALineLeftRunningOnTakesInNoValueOrSection)
{
    fs::create_directories(dir_);
    WriteText(Hive(), "Windows Registry Editor Version 5.00\n"
                      "\n"
                      "[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\reader]\n"
                      "\"x\"=hex:01,\\\n"
                      "\"MultipleAXO\"=dword:00000001\n"
                      "\"y\"=hex(7):41,00,\\\n"
                      "  42,00,\\  \n"
                      "[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\online]\n"
                      "\"z\"=hex:03,\\\n"
                      "@=\"default\"\n"
                      "\"Rate\"=dword:000001f4\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Brevalund\\AXO\\reader"));
    // The quoted line after x's dangling continuation is read as a value of its own, not as part
    // of x.
    EXPECT_EQ(reg.ReadInteger("MultipleAXO"), 1);
    EXPECT_EQ(reg.GetDataType("y"), TRegDataType::Other);
    // The header after y's blanks-after-backslash line still starts a new key, so Rate is not in
    // reader.
    EXPECT_FALSE(reg.ValueExists("Rate"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Brevalund\\AXO\\online"));
    // An empty name reads the @ default value, which follows z's dangling continuation.
    EXPECT_EQ(reg.ReadString(""), "default");
    // 000001f4 is 500.
    EXPECT_EQ(reg.ReadInteger("Rate"), 500);
}

TEST_F(RegistryTest, ValuesWrittenBehindADamagedEndingAreNeverTakenIn)
{
    const std::string header =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\reader]\n";
    const std::string online = "[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\online]\n\"Rate\"=dword:000001f4\n";
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> damaged;  // lines that must stay as they are
    };
    const Case cases[] = {
        {"dangling at the end of the file", header + "\"x\"=hex:01,\\\n", {"\"x\"=hex:01,\\"}},
        {"no line end after it", header + "\"x\"=hex:01,\\", {"\"x\"=hex:01,\\"}},
        {"blanks after the backslash", header + "\"x\"=hex:01,\\  \n", {"\"x\"=hex:01,\\  "}},
        {"line ends of the other system",
         "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\reader]\r\n"
         "\"x\"=hex:01,\\\r\n",
         {"\"x\"=hex:01,\\\r"}},
        {"dangling after its hex lines",
         header + "\"x\"=hex(7):41,00,\\\n  42,00,\\\n",
         {"\"x\"=hex(7):41,00,\\", "  42,00,\\"}},
        {"two in a row", header + "\"x\"=hex:01,\\\n\"y\"=hex:02,\\\n", {"\"x\"=hex:01,\\", "\"y\"=hex:02,\\"}},
        {"unreadable name", header + "\"x=hex:01,\\\n", {"\"x=hex:01,\\"}},
        {"before a blank line and the next key", header + "\"x\"=hex:01,\\\n\n" + online, {"\"x\"=hex:01,\\"}},
        {"right before the next key", header + "\"x\"=hex:01,\\\n" + online, {"\"x\"=hex:01,\\"}},
        {"an older save's value behind it",
         header + "\"x\"=hex:01,\\\n\"MultipleAXO\"=dword:00000000\n",
         {"\"x\"=hex:01,\\"}},
        {"dangling in a key of its own that comes last",
         "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Other]\n\"x\"=hex:01,\\\n",
         {"\"x\"=hex:01,\\"}},
    };
    fs::create_directories(dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(Hive(), c.file);
        for (const int value : {1, 0}) {  // a new line, then the same line rewritten
            // Mode is written through the one-call helper and MultipleAXO through an open key;
            // both must land under the reader key and read back.
            ASSERT_TRUE(RegWriteString(TRegRoot::CurrentUser, "\\Software\\Brevalund\\AXO\\reader", "Mode", "ask"));
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("\\Software\\Brevalund\\AXO\\reader", true));
            reg.WriteInteger("MultipleAXO", value);
            ASSERT_TRUE(reg.CloseKey());

            TRegistry back;
            ASSERT_TRUE(back.OpenKeyReadOnly("\\Software\\Brevalund\\AXO\\reader"));
            EXPECT_EQ(back.ReadInteger("MultipleAXO"), value);
            EXPECT_EQ(back.ReadString("Mode"), "ask");
            // Cases holding the online section also check that its value survived the rewrite.
            if (c.file.find("online") != std::string::npos) {
                ASSERT_TRUE(back.OpenKeyReadOnly("\\Software\\Brevalund\\AXO\\online"));
                EXPECT_EQ(back.ReadInteger("Rate"), 500);
            }
        }
        std::istringstream text(ReadText(Hive()));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        // Each damaged line must still be in the file exactly as it was, including a trailing CR
        // where getline leaves one.
        for (const std::string& d : c.damaged)
            EXPECT_NE(std::find(lines.begin(), lines.end(), d), lines.end()) << d;
        // Even a reader that takes in any line after a backslash finds no written line there.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            std::string before = lines[i - 1];
            // Trailing blanks and a CR are trimmed, so a backslash followed by them still counts
            // as a line left running on.
            while (!before.empty() && (before.back() == ' ' || before.back() == '\r'))
                before.pop_back();
            if (before.ends_with('\\')) {
                EXPECT_FALSE(lines[i].starts_with("\"MultipleAXO\"") || lines[i].starts_with("\"Mode\"") ||
                             lines[i].starts_with("[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\reader]"))
                    << lines[i];
            }
        }
    }
}

TEST_F(RegistryTest, UnchangedWritesLeaveTheFileAlone)
{
    ASSERT_TRUE(RegWriteString(TRegRoot::CurrentUser, "\\Software\\Test", "a", "b"));
    const auto before = fs::last_write_time(Hive());
    // Moving the time back an hour means any rewrite would give a newer time. The second write
    // differs only in the case of the value name, so it changes nothing.
    fs::last_write_time(Hive(), before - std::chrono::hours(1));
    ASSERT_TRUE(RegWriteString(TRegRoot::CurrentUser, "\\Software\\Test", "A", "b"));
    EXPECT_EQ(fs::last_write_time(Hive()), before - std::chrono::hours(1));
}

TEST_F(RegistryTest, TwoWritersAtOnceLoseNothing)
{
    // Each thread writes every round's number to five values of its own key in the same hive file.
    // Both must end at the last round, 39, so a rewrite from a stale read would show as an older
    // round.
    constexpr int kRounds = 40;
    auto writer = [](std::string key) {
        for (int round = 0; round < kRounds; ++round) {
            TRegistry reg;
            if (!reg.OpenKey(key, true))
                return;
            for (int v = 0; v < 5; ++v)
                reg.WriteInteger("Value" + std::to_string(v), round);
            reg.CloseKey();
        }
    };
    std::thread a(writer, "\\Software\\Brevalund\\AXO\\reader");
    std::thread b(writer, "\\Software\\Brevalund\\AXO\\online");
    a.join();
    b.join();
    for (const char* key : {"\\Software\\Brevalund\\AXO\\reader", "\\Software\\Brevalund\\AXO\\online"}) {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKeyReadOnly(key)) << key;
        for (int v = 0; v < 5; ++v)
            EXPECT_EQ(reg.ReadInteger("Value" + std::to_string(v)), kRounds - 1) << key;
    }
}

TEST_F(RegistryTest, DeviceMapHelpersUseTheirOwnHive)
{
    const char* map = "\\HARDWARE\\DEVICEMAP\\SERIALCOMM";
    ASSERT_TRUE(RegWriteString(TRegRoot::LocalMachine, map, "\\Device\\Sim0", "/dev/pts/7"));
    ASSERT_TRUE(RegWriteString(TRegRoot::LocalMachine, map, "\\Device\\Sim1", "/dev/pts/8"));
    EXPECT_TRUE(fs::exists(dir_ / "HKEY_LOCAL_MACHINE.reg"));
    EXPECT_FALSE(fs::exists(Hive()));
    // Value names match without case here too.
    ASSERT_TRUE(RegDeleteValue(TRegRoot::LocalMachine, map, "\\device\\sim0"));
    // Deleting from a key that does not exist counts as success.
    EXPECT_TRUE(RegDeleteValue(TRegRoot::LocalMachine, "\\No\\Such\\Key", "x"));
    const auto values = RegReadValues(TRegRoot::LocalMachine, map);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].first, "\\Device\\Sim1");
    EXPECT_EQ(values[0].second, TRegData::MakeString("/dev/pts/8"));
    // The current-user root does not see the local-machine values.
    EXPECT_TRUE(RegReadValues(TRegRoot::CurrentUser, map).empty());
}

TEST(RegistryDirTest, LocationFromTheEnvironment)
{
    struct Case {
        const char* registryDir;
        const char* configHome;
        const char* home;
        std::string expected;
    };
    // A non-empty AXO_REGISTRY_DIR is used as is, and an empty one counts as unset. Next comes
    // XDG_CONFIG_HOME with axo appended, but only when it is an absolute path. Last comes
    // .config/axo under HOME.
    const Case cases[] = {
        {"/r", "/c", "/h", "/r"},
        {nullptr, "/c", "/h", "/c/axo"},
        {"", "relative", "/h", "/h/.config/axo"},
        {nullptr, nullptr, "/h", "/h/.config/axo"},
    };
    const std::string savedReg = std::getenv("AXO_REGISTRY_DIR") ? std::getenv("AXO_REGISTRY_DIR") : "";
    // Kept as a pointer as well, so an unset XDG_CONFIG_HOME is unset again afterwards.
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedCfg = cfg ? cfg : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    auto set = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        set("AXO_REGISTRY_DIR", c.registryDir);
        set("XDG_CONFIG_HOME", c.configHome);
        set("HOME", c.home);
        EXPECT_EQ(RegistryDir(), c.expected);
    }
    setenv("AXO_REGISTRY_DIR", savedReg.c_str(), 1);
    set("XDG_CONFIG_HOME", cfg ? savedCfg.c_str() : nullptr);
    setenv("HOME", savedHome.c_str(), 1);
    // The hive file is the folder joined with the root's name and .reg.
    EXPECT_EQ(RegistryHiveFile(TRegRoot::LocalMachine), savedReg + "/HKEY_LOCAL_MACHINE.reg");
}

}  // namespace
}  // namespace axo
