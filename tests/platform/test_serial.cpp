#include "link/uLoggerFrame.h"
#include "link/uRS232c1V2.h"
#include "platform/uClock.h"
#include "platform/uSerial.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_files.h"
#include "tests/support/support_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace axo;
using axo::sim::TSimPeer;

namespace {

// Set in the child that runs as an unprivileged user (see OpensAsNonRootUser).
const char* NonRootPort()
{
    return std::getenv("AXO_TEST_NONROOT_PORT");
}

}  // namespace

TEST(PortNames, Resolution)
{
    struct Case {
        const char* name;
        std::optional<std::string> path;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},      {"com12", "/dev/ttyS11"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"ttyACM0", "/dev/ttyACM0"}, {"COM0", "/dev/COM0"},    {"", std::nullopt},
        {"..", std::nullopt},        {"COM3x", "/dev/COM3x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolvePortPath(c.name), c.path) << c.name;

    // The device map wins where it has an entry.
    SetPortResolver([](const std::string& n) -> std::optional<std::string> {
        if (n == "COM3")
            return "/dev/pts/77";
        return std::nullopt;
    });
    EXPECT_EQ(ResolvePortPath("COM3"), "/dev/pts/77");
    EXPECT_EQ(ResolvePortPath("COM4"), "/dev/ttyS3");
    SetPortResolver(nullptr);
    EXPECT_EQ(ResolvePortPath("COM3"), "/dev/ttyS2");
}

TEST(OpenComPort, Failures)
{
    if (NonRootPort())
        GTEST_SKIP();
    const test::TScratchDir dir;
    const std::string file = dir.File("not-a-port.bin");
    test::WriteText(file, "not a port");
    struct Case {
        const char* what;
        std::string port;
        uint8_t mode;
    };
    const Case cases[] = {
        {"missing path", "/dev/axo-no-such-port", kPortModeLogger},
        {"regular file refuses line settings", file, kPortModeLogger},
        {"/dev/null refuses line settings", "/dev/null", kPortModeLogger},
        {"unknown mode", "/dev/null", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TSerialPort port = OpenComPort(c.port, 9600, c.mode);
        EXPECT_FALSE(port.IsOpen());
        EXPECT_FALSE(port.CheckValid());
    }
    // A port whose configuration failed was closed: it opens again at once, lock included.
    TSerialPort again;
    EXPECT_TRUE(again.Open(file));

    TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    EXPECT_FALSE(OpenComPort(peer.SlavePath(), 4800, kPortModeLogger).IsOpen());
}

TEST(OpenComPort, HeldPortFailsAlsoForRoot)
{
    if (NonRootPort())
        GTEST_SKIP();
    TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    TSerialPort first = OpenComPort(peer.SlavePath(), 9600, kPortModeLogger);
    ASSERT_TRUE(first.IsOpen());
    EXPECT_TRUE(first.CheckValid());
    EXPECT_FALSE(OpenComPort(peer.SlavePath(), 9600, kPortModeProbe).IsOpen());
    CloseComPort(first);
    EXPECT_FALSE(first.CheckValid());
    EXPECT_TRUE(OpenComPort(peer.SlavePath(), 9600, kPortModeProbe).IsOpen());
}

TEST(OpenComPort, ModeZeroPausesHalfASecond)
{
    if (NonRootPort())
        GTEST_SKIP();
    TScopedClock clock(0.05);
    TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    const int64_t t0 = Clock()->NowMs();
    TSerialPort port = OpenComPort(peer.SlavePath(), 115200, kPortModeAxo7);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_GE(Clock()->NowMs() - t0, 500);
    EXPECT_EQ(port.Baud(), 115200);
}

TEST(SerialPort, ReadDeadlineAndPurge)
{
    if (NonRootPort())
        GTEST_SKIP();
    TScopedClock clock(0.05);
    TSimPeer peer;  // answers nothing: no handler, no device
    ASSERT_TRUE(peer.IsOpen());
    TSerialPort port = OpenComPort(peer.SlavePath(), 9600, kPortModeLogger);
    ASSERT_TRUE(port.IsOpen());
    uint8_t buf[8];
    size_t got = 99;
    // 500 + 8 x 1 ms, in real time even on the fast clock: a device answers in its own time.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(port.Read(buf, got));
    EXPECT_EQ(got, 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(508));

    // The hello that the peer answers itself: read once, purged once.
    const auto hello = TLoggerRequest{0, {0x41, 0x58, 0x4F, 0x2D, 0x48, 0x49}}.Encode();
    size_t written = 0;
    ASSERT_TRUE(port.Write(hello, written));
    EXPECT_EQ(written, 8u);
    ASSERT_TRUE(port.Read(buf, got));
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + got), sim::HelloAnswer());

    ASSERT_TRUE(port.Write(hello, written));
    ASSERT_TRUE(peer.WaitForAnswers(2, std::chrono::seconds(30)));
    ASSERT_TRUE(port.Purge());
    ASSERT_TRUE(port.Read(buf, got));
    EXPECT_EQ(got, 0u);
}

namespace {

// Runs the non-root test of this program as the unprivileged user "nobody" on the port; the exit
// status, or no value when the machine cannot run it that way.
std::optional<int> RunAsNobody(const std::string& port, const char* expect)
{
    return test::RunAsNobody("SerialNonRoot.*",
                             {"AXO_TEST_NONROOT_PORT=" + port, std::string("AXO_TEST_NONROOT_EXPECT=") + expect});
}

}  // namespace

// A pseudo-terminal keeps its exclusive flag after a close unless the port clears it: an
// unprivileged program would then never open it again.
TEST(SerialNonRoot, HeldPortRefusedAndReleasedOnClose)
{
    if (const char* port = NonRootPort()) {
        const bool expectFree = std::string(std::getenv("AXO_TEST_NONROOT_EXPECT")) == "free";
        ASSERT_NE(::geteuid(), 0u);
        EXPECT_EQ(OpenComPort(port, 9600, kPortModeProbe).IsOpen(), expectFree) << port;
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "already unprivileged: the other serial tests cover it";
    TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_EQ(::chmod(peer.SlavePath().c_str(), 0666), 0);
    TSerialPort held = OpenComPort(peer.SlavePath(), 9600, kPortModeLogger);
    ASSERT_TRUE(held.IsOpen());
    const auto busy = RunAsNobody(peer.SlavePath(), "busy");
    if (!busy)
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(*busy, 0);
    CloseComPort(held);
    EXPECT_EQ(RunAsNobody(peer.SlavePath(), "free"), 0);
}
