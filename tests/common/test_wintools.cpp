// Command-line values, port name lists, file versions, the Windows version code, starting programs
// and the single-instance check across two processes.
#include "common/uFiles1V1.h"
#include "common/uWinTools1V4.h"
#include "common/uWinTools1V4Window.h"
#include "platform/uDeviceMap.h"
#include "platform/uRegistry.h"
#include "tests/support/support_files.h"
#include "tests/support/support_wait.h"

#include <gtest/gtest.h>

#include <QMainWindow>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace axo;

namespace {

using TArgs = std::vector<std::string>;

TEST(WinTools, GetCmdLineValue)
{
    // The case table below expects a value cut to 1000 characters, so 1500 x's come back as 1000.
    const std::string long1500(1500, 'x');
    // The 1000 limit counts characters, not bytes: the two-byte "ä" stays whole as the thousandth
    // character and only "bc" is dropped.
    const std::string umlautAt1000 = std::string(999, 'a') + "\xC3\xA4" + "bc";  // "ä" is character 1000
    struct TCase {
        TArgs Args;
        const char* Prefix;
        const char* Default;
        std::string Want;
    } cases[] = {
        {{"r:s", "R:o"}, "r:", "", "s"},  // only the first match counts
        {{"R:o", "r:s"}, "r:", "", "o"},  // case ignored
        {{"r:"}, "r:", "none", "none"},   // exactly the prefix: no match
        {{"p:COM12"}, "p:", "", "COM12"},
        {{"p:COM12"}, "P:", "", "COM12"},
        {{"xp:COM1", "p:COM2"}, "p:", "", "COM2"},  // the argument must begin with the prefix
        {{"n:Kühlraum 2"}, "n:", "", "Kühlraum 2"},
        {{"b:l"}, "r:", "d", "d"},
        {{}, "r:", "d", "d"},
        {{"p:" + long1500}, "p:", "", std::string(1000, 'x')},
        {{"n:" + umlautAt1000}, "n:", "", std::string(999, 'a') + "\xC3\xA4"},
    };
    // The message names the prefix and the argument count, since many cases share the same prefix.
    for (const auto& c : cases)
        EXPECT_EQ(GetCmdLineValue(c.Args, c.Prefix, c.Default), c.Want) << c.Prefix << " " << c.Args.size();

    // The overload without an argument list reads the list set here; setting it empty again keeps
    // later tests from seeing these arguments.
    SetCmdLineArgs({"r:o", "p:/dev/ttyUSB1"});
    EXPECT_EQ(GetCmdLineValue("p:", ""), "/dev/ttyUSB1");
    SetCmdLineArgs({});
    EXPECT_EQ(GetCmdLineValue("p:", "COM1"), "COM1");
}

TEST(WinTools, AddDefaultComPorts)
{
    // The four defaults go in only when the list is empty; the current port is added whenever no
    // entry equals it exactly, even when it is empty.
    const TArgs defaults = {"COM1", "COM2", "COM3", "COM4"};
    struct TCase {
        TArgs List;
        const char* Current;
        TArgs Want;
    } cases[] = {
        {{}, "COM1", defaults},
        {{}, "COM7", {"COM1", "COM2", "COM3", "COM4", "COM7"}},
        {{}, "", {"COM1", "COM2", "COM3", "COM4", ""}},
        {{"/dev/ttyUSB0"}, "COM1", {"/dev/ttyUSB0", "COM1"}},
        {{"/dev/ttyUSB0"}, "/dev/ttyUSB0", {"/dev/ttyUSB0"}},
        {{"COM3"}, "com3", {"COM3", "com3"}},  // exact comparison
    };
    // Each case is copied because the call extends its list in place.
    for (auto c : cases) {
        AddDefaultComPorts(c.List, c.Current);
        EXPECT_EQ(c.List, c.Want) << c.Current;
    }
}

TEST(WinTools, GetComPortNamesListsTheDeviceMap)
{
    // An empty scratch folder stands in for the tty folder, so only registered ports can be
    // listed, and the stale entry shows the list is cleared first.
    const test::TScratchDir empty;
    SetTtyFolders(empty.Path(), "/dev");
    TArgs list = {"stale"};
    GetComPortNames(list);
    EXPECT_TRUE(list.empty());

    // Registering maps the device name to the path, which is what the listing then reports.
    ASSERT_TRUE(RegisterSerialPort("\\Device\\VCPsim7", "/dev/pts/77"));
    GetComPortNames(list);
    EXPECT_EQ(list, TArgs{"/dev/pts/77"});
    AddDefaultComPorts(list, "COM1");
    EXPECT_EQ(list, (TArgs{"/dev/pts/77", "COM1"}));
    // Both the registration and the folders are undone so later tests list real ports again.
    UnregisterSerialPort("\\Device\\VCPsim7");
    SetTtyFolders({}, {});
}

TEST(WinTools, FileVersions)
{
    // The running test program is the file that can carry a version.
    const std::string self = ProgramFileName();
    ASSERT_FALSE(self.empty());
    struct TCase {
        std::optional<TFileVersion> Own;
        std::string File;
        uint32_t Number;
        const char* Text;
        const char* Text3;
    } cases[] = {
        {std::nullopt, self, 0xFFFFFFFFu, "65535.65535", "0.00.0"},
        {TFileVersion{1, 5, 3}, self, 0x00010005u, "1.05", "1.05.3"},
        {TFileVersion{2, 12, 0}, self, 0x0002000Cu, "2.12", "2.12.0"},
        {TFileVersion{1, 5, 3}, "/bin/sh", 0xFFFFFFFFu, "65535.65535", "0.00.0"},  // other files: no version
        {TFileVersion{1, 5, 3}, "/nonexistent/file", 0xFFFFFFFFu, "65535.65535", "0.00.0"},
    };
    // The version set here belongs only to this program; every other file reads as having none:
    // all ones, "65535.65535" and "0.00.0". For 1.5.3 the major sits in the high 16 bits and the
    // minor in the low (0x00010005), the minor is printed with two digits and the third part
    // appears only in the three-part text.
    for (const auto& c : cases) {
        SetProgramFileVersion(c.Own);
        EXPECT_EQ(GetFileVersionNumber(c.File), c.Number) << c.File;
        EXPECT_EQ(GetFileVersionText(c.File), c.Text) << c.File;
        EXPECT_EQ(GetFileVersionText3(c.File), c.Text3) << c.File;
    }
    SetProgramFileVersion(std::nullopt);
}

TEST(WinTools, WindowsVersionCodes)
{
    struct TCase {
        TOsVersionInfo Info;
        int Code;
    } cases[] = {
        {{kPlatformWin95, 4, 0, ""}, 1},     {{kPlatformWin95, 4, 10, ""}, 2},
        {{kPlatformWin95, 4, 10, " A "}, 3}, {{kPlatformWin95, 4, 10, "A"}, 2},
        {{kPlatformWin95, 4, 90, ""}, 5},    {{kPlatformWin95, 4, 3, ""}, 0},
        {{kPlatformWinNT, 3, 51, ""}, 4},    {{kPlatformWinNT, 4, 0, ""}, 4},
        {{kPlatformWinNT, 5, 0, ""}, 6},     {{kPlatformWinNT, 5, 1, ""}, 7},
        {{kPlatformWinNT, 5, 2, ""}, 8},     {{kPlatformWinNT, 6, 0, ""}, 9},
        {{kPlatformWinNT, 6, 1, ""}, 10},    {{kPlatformWinNT, 6, 2, ""}, 0},
        {{kPlatformWinNT, 10, 0, ""}, 0},    {{0, 3, 1, ""}, 0},
    };
    // Each code is checked once directly and once through the injected version query.
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsVersionCode(c.Info), c.Code)
            << c.Info.PlatformId << " " << c.Info.Major << "." << c.Info.Minor;
        SetOsVersionQuery([&] { return std::optional<TOsVersionInfo>(c.Info); });
        EXPECT_EQ(GetWindowsVersion(), c.Code);
    }
    // A query that finds nothing and no query at all both give 0.
    SetOsVersionQuery([] { return std::optional<TOsVersionInfo>(); });
    EXPECT_EQ(GetWindowsVersion(), 0);
    SetOsVersionQuery({});
    EXPECT_EQ(GetWindowsVersion(), 0);
}

TEST(WinTools, RunProcessAndRunProgram)
{
    // Starting with 99 shows that a program that cannot start sets the code to 0.
    uint32_t code = 99;
    EXPECT_FALSE(RunProcess("/nonexistent/axo2csv", {"a.axo", "a.csv"}, SW_SHOWNORMAL, 0, code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(RunProcess("/bin/sh", {"-c", "exit 3"}, SW_SHOWNORMAL, 20000, code));
    EXPECT_EQ(code, 3u);
    // The 200 ms limit passes long before the 60 s sleep ends, so the call reports false with code
    // 1.
    EXPECT_FALSE(RunProcess("/bin/sleep", {"60"}, SW_SHOWNORMAL, 200, code));
    EXPECT_EQ(code, 1u);
    EXPECT_TRUE(RunProgram("/bin/true", {}, SW_SHOWNORMAL, 0));
    EXPECT_FALSE(RunProgram("/nonexistent/axo_viewer", {"x.axo"}, SW_SHOWNORMAL, 0));
}

TEST(WinTools, ForceForegroundWindowRestoresAMinimisedWindow)
{
    QMainWindow w;
    w.showMinimized();
    const bool active = ForceForegroundWindow(&w);
    EXPECT_FALSE(w.isMinimized());
    // The window system may refuse activation, so the result is compared with the window's real
    // state.
    EXPECT_EQ(active, w.isActiveWindow());
    EXPECT_FALSE(ForceForegroundWindow(nullptr));
}

// The second process of the test below: returns from the check only when it is the first.
TEST(SingleInstanceChild, SecondStart)
{
    // Only the parent test sets this variable; any other run of this test skips it.
    const char* title = std::getenv("AXO_TEST_INSTANCE_TITLE");
    if (!title)
        GTEST_SKIP() << "started by SingleInstance.SecondProcessEndsAndRaisesTheFirst";
    // Returning from the check means this process holds the title, so it exits with 42; the flush
    // is needed because _Exit does not flush stdio.
    CheckSingleInstance(title);
    std::fflush(nullptr);
    std::_Exit(42);
}

TEST(SingleInstance, SecondProcessEndsAndRaisesTheFirst)
{
    // The instance lock's socket path has at most 107 bytes.
    const test::TScratchDir run(test::TScratchBase::ShortTmp);
    // Pointing the runtime folder at a short scratch path keeps the lock's socket path within its
    // limit.
    setenv("XDG_RUNTIME_DIR", run.Path().c_str(), 1);

    QMainWindow main;
    main.setWindowTitle("AXO880 Setup V1.05.3");
    main.showMinimized();
    // The first check in this process takes the title and returns.
    CheckSingleInstance("AXO880 Setup ");  // the first: returns

    const auto child = [](const char* title) {
        setenv("AXO_TEST_INSTANCE_TITLE", title, 1);
        uint32_t code = 0;
        // The child is this same program, limited by the filter to the child test; -1 stands for a
        // child that did not end within 120 s.
        const bool ended = RunProcess(ProgramFileName(), {"--gtest_filter=SingleInstanceChild.SecondStart"},
                                      SW_SHOWNORMAL, 120000, code);
        unsetenv("AXO_TEST_INSTANCE_TITLE");
        return ended ? static_cast<int>(code) : -1;
    };

    EXPECT_EQ(child("AXO880 Setup "), 0);  // refused: ends with exit code 0
    (void)test::WaitUntil([&] { return !main.isMinimized(); }, std::chrono::seconds(20));
    EXPECT_FALSE(main.isMinimized());

    // Another title is not held: that start goes on.
    EXPECT_EQ(child("AXO42 Setup "), 42);
}

}  // namespace
