// The late-answer guard in the transports: after a retried request got its answer, the answer of the
// try before may still be on its way, so the next request waits for the quiet line too.
#include "support_link.h"

#include "sim/uSimPeer.h"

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

}  // namespace
