// A port that cannot be opened: the error text of code 2 keeps its wording and names, on a line of
// its own, the port and the system's reason, in each language of the windows; a refused right
// also names the group that owns the device.
#include "common/uLanguage1V2.h"
#include "link/uErrorTextRows.h"
#include "link/uExceptions1V0.h"
#include "link/uRS232c1V2.h"
#include "platform/uClock.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_files.h"
#include "tests/support/support_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace axo;

namespace {

// The texts of code 2 for one failure: German, English, French.
struct TTexts {
    std::string German;
    std::string English;
    std::string French;
};

// What the windows show for code 2 after the failure: the texts without a table (German), the
// fixed languages of the compact set-ups and the three-language tables switched to each language.
TTexts ShownTexts(const TPortFailure& port)
{
    const TJobFailure failure(err::kPortOpen, {}, port);
    TTexts t;
    EXPECT_EQ(Axo7ErrorText(failure), ErrorText(failure)) << "the valve tester's text is German";
    t.German = ErrorText(failure);
    EXPECT_EQ(ErrorTextIn(failure, TLineLanguage::German), t.German);
    t.English = ErrorTextIn(failure, TLineLanguage::English);
    for (int setting : {1, 2}) {
        ResetLanguageModule();
        TLanguageTable table(TLineBreak::LfCr);
        table.Add(ErrorTextRows()).Add(PortFailureRows());
        ApplyLanguage(table, setting);
        if (setting == 1)
            EXPECT_EQ(ErrorText(failure), t.English);
        else
            t.French = ErrorText(failure);
    }
    ResetLanguageModule();
    return t;
}

// The expected texts: the wording of code 2 in each language, then "port: reason".
TTexts Expected(const std::string& port, int error, const std::string& group = {})
{
    const std::string line = "\n\r" + port + ": " + std::strerror(error);
    TTexts t{"Kann seriellen Port nicht öffnen !" + line, "Cannot open serial port!" + line,
             "Impossible d’ouvrir le port série !" + line};
    if (!group.empty()) {
        t.German += "\n\rFügen Sie Ihren Benutzer der Gruppe " + group + " hinzu.";
        t.English += "\n\rAdd your user to the group " + group + ".";
        t.French += "\n\rAjoutez votre utilisateur au groupe " + group + ".";
    }
    return t;
}

void ExpectTexts(const TTexts& got, const TTexts& expected)
{
    EXPECT_EQ(got.German, expected.German);
    EXPECT_EQ(got.English, expected.English);
    EXPECT_EQ(got.French, expected.French);
}

}  // namespace

TEST(PortFailure, EachKindOfNameGivesThePortAndTheSystemsReason)
{
    const TScopedClock clock(0.01);
    test::TScratchDir dir;
    struct Case {
        const char* name;
        std::function<std::string()> setup;  // the port name
        int error;
    };
    const Case cases[] = {
        {"missing device", [&] { return dir.File("ttyUSB9"); }, ENOENT},
        {"regular file",
         [&] {
             test::WriteText(dir.File("file"), "x");
             return dir.File("file");
         },
         ENOTTY},
        {"FIFO",
         [&] {
             EXPECT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
             return dir.File("fifo");
         },
         ENOTTY},
        {"folder",
         [&] {
             EXPECT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
             return dir.File("folder");
         },
         EISDIR},
        {"name of 300 characters", [&] { return dir.File(std::string(300, 'p')); }, ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string port = c.setup();
        for (uint8_t mode : {kPortModeAxo7, kPortModeLogger, kPortModeProbe}) {
            TSerialPort opened = OpenComPort(port, mode == kPortModeAxo7 ? 115200 : 9600, mode);
            EXPECT_FALSE(opened.IsOpen());
            EXPECT_EQ(opened.Failure().Port, port);
            EXPECT_EQ(opened.Failure().Error, c.error) << std::strerror(opened.Failure().Error);
            EXPECT_TRUE(opened.Failure().Group.empty());
            // Nothing stays open: the port opens again at once (as far as it can be opened at all).
            EXPECT_EQ(OpenComPort(port, 9600, kPortModeLogger).Failure().Error, c.error);
        }
        ExpectTexts(ShownTexts(OpenComPort(port, 9600, kPortModeLogger).Failure()), Expected(port, c.error));
    }
    // A port another program holds.
    sim::TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    TSerialPort held = OpenComPort(peer.SlavePath(), 9600, kPortModeLogger);
    ASSERT_TRUE(held.IsOpen());
    const TSerialPort second = OpenComPort(peer.SlavePath(), 9600, kPortModeLogger);
    EXPECT_FALSE(second.IsOpen());
    ExpectTexts(ShownTexts(second.Failure()), Expected(peer.SlavePath(), EBUSY));
    // No failure, no line.
    ExpectTexts(ShownTexts({}), {"Kann seriellen Port nicht öffnen !", "Cannot open serial port!",
                                 "Impossible d’ouvrir le port série !"});
}

// A device the user has no right to open: the reason and the group to join. As the superuser the
// test makes a pseudo-terminal of the group "dialout" (where there is one) with no right for
// others and runs again as "nobody"; an unprivileged user tries a file of its own without rights.
TEST(PortFailure, ARefusedRightNamesTheGroupThatOwnsTheDevice)
{
    if (const char* port = std::getenv("AXO_TEST_REFUSED_PORT")) {
        ASSERT_NE(::geteuid(), 0u);
        const std::string group = std::getenv("AXO_TEST_REFUSED_GROUP");
        const TSerialPort opened = OpenComPort(port, 9600, kPortModeLogger);
        EXPECT_FALSE(opened.IsOpen());
        EXPECT_EQ(opened.Failure().Error, EACCES);
        EXPECT_EQ(opened.Failure().Group, group);
        ExpectTexts(ShownTexts(opened.Failure()), Expected(port, EACCES, group));
        return;
    }
    if (::geteuid() == 0) {
        sim::TSimPeer peer;
        ASSERT_TRUE(peer.IsOpen());
        std::string group = "dialout";
        const ::group* g = ::getgrnam(group.c_str());
        if (!g) {
            struct stat st {};
            ASSERT_EQ(::stat(peer.SlavePath().c_str(), &st), 0);
            g = ::getgrgid(st.st_gid);
            ASSERT_NE(g, nullptr);
            group = g->gr_name;
        }
        ASSERT_EQ(::chown(peer.SlavePath().c_str(), 0, g->gr_gid), 0);
        ASSERT_EQ(::chmod(peer.SlavePath().c_str(), 0660), 0);
        const auto status = test::RunAsNobody("PortFailure.ARefusedRightNamesTheGroupThatOwnsTheDevice",
                                              {"AXO_TEST_REFUSED_PORT=" + peer.SlavePath(),
                                               "AXO_TEST_REFUSED_GROUP=" + group});
        if (!status)
            GTEST_SKIP() << "cannot run as an unprivileged user here";
        EXPECT_EQ(*status, 0);
        return;
    }
    test::TScratchDir dir;
    const std::string port = dir.File("ttyS9");
    test::WriteText(port, "");
    ASSERT_EQ(::chmod(port.c_str(), 0), 0);
    struct stat st {};
    ASSERT_EQ(::stat(port.c_str(), &st), 0);
    const ::group* g = ::getgrgid(st.st_gid);
    ASSERT_NE(g, nullptr);
    const TSerialPort opened = OpenComPort(port, 9600, kPortModeLogger);
    EXPECT_EQ(opened.Failure().Error, EACCES);
    ExpectTexts(ShownTexts(opened.Failure()), Expected(port, EACCES, g->gr_name));
}
