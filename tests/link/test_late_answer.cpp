// The quiet-line guard on its own and in the logger transport: after a retried request got its
// answer, the answer of the try before may still be on its way, so the next request waits for the
// quiet line too; and that wait reads on while bytes keep coming, up to a few rounds.
#include "support_link.h"

#include "link/uLateAnswerGuard.h"
#include "link/uRS232c1V2.h"
#include "sim/uSimPeer.h"
#include "sim/uSimPty.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace axo;
using namespace axo::test;
using axo::sim::TFault;
using axo::sim::TFaultKind;
using axo::sim::TFrame;
using Lines = std::vector<std::string>;

namespace {

constexpr int64_t kDeadline = 508;  // of an 8-byte answer in port mode 1, real time

// The answer to a late try comes three deadlines after it: after the quiet wait that follows the
// failed try, and after the retry's own answer, which comes in time. The answers after it come in
// time but not at once, so that the late one, taken for a later request, would show in the values.
TEST(LateAnswer, TheRequestAfterARetriedOneWaitsForTheQuietLine)
{
    const TScopedClock clock{kFastClock};
    sim::TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    peer.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1], 0x22, 0x33, 0x44, 0x55, 0x66); });
    TFault fault(TFaultKind::Late, 1, 1, 0, 3 * kDeadline);
    fault.After = 2;     // the third request
    fault.ThenLate = 8;  // the retry's answer and those after it
    fault.ThenDelayMs = 150;
    peer.InjectFault(fault);
    std::vector<int> answers;
    const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
        for (uint8_t k = 1; k <= 9; ++k) {
            j.Command(1, k);
            answers.push_back(j.AnswerByte(1));
        }
    });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(run.Log, (Lines{"Start..", "Timeout", "#1", "Sleep 0", "ok 1"}));
    EXPECT_EQ(EventPairs(run.Events).back(), (std::pair<int64_t, int64_t>{evJobDone, 7}));
}

class QuietLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.IsOpen());
        pty.Start([](const TFrame&) {});
        port = OpenComPort(pty.SlavePath(), 9600, kPortModeLogger);
        ASSERT_TRUE(port.IsOpen());
    }
    void TearDown() override
    {
        port.Close();
        pty.Stop();
    }
    // Bytes waiting on the line, as answers that came late do.
    void Waiting(size_t n)
    {
        std::vector<uint8_t> bytes(n);
        for (size_t k = 0; k < n; ++k)
            bytes[k] = static_cast<uint8_t>(k + 1);
        pty.Send(bytes);
    }
    // What one read of an 8-byte answer gets now.
    size_t ReadNow()
    {
        std::vector<uint8_t> buffer(8);
        size_t got = 0;
        EXPECT_TRUE(port.Read(buffer, got));
        return got;
    }

    sim::TSimPty pty;
    TSerialPort port;
};

// Three answers' worth waiting: the wait reads all of them and ends on the read that gets nothing.
TEST_F(QuietLine, TheWaitReadsOnWhileBytesKeepComing)
{
    Waiting(3 * 8);
    EXPECT_TRUE(WaitForQuietLine(port, 8));
    EXPECT_EQ(ReadNow(), 0u) << "the wait ended with bytes still coming";
}

// A line that never falls quiet holds the wait a few rounds only: bytes are still there after it.
TEST_F(QuietLine, ALineThatNeverFallsQuietEndsTheWaitAtItsLimit)
{
    Waiting(64 * 8);
    EXPECT_TRUE(WaitForQuietLine(port, 8));
    EXPECT_EQ(ReadNow(), 8u) << "the wait read the line empty";
}

}  // namespace
