// The count of answers a line may still bring, on a port of its own: the test plays the device on the
// other end of a pseudo-terminal and tells the guard what each try got, at the moments a late answer,
// a stray answer or line noise could come.
#include "link/uCommThread.h"
#include "link/uLateAnswerGuard.h"
#include "link/uRS232c1V2.h"
#include "platform/uClock.h"
#include "sim/uSimPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace axo {
namespace {

constexpr size_t kAnswer = 8;
using TBytes = std::vector<uint8_t>;

const TBytes kPositive = sim::Answer8(0x01, 1, 2, 3, 4, 5, 6);
const TBytes kException = sim::Answer8(0x21, 1, 2, 3, 4, 5, 6);
const TBytes kThreeStray = {0x13, 0x37, 0x42};
const TBytes kEightNoise = {0x55, 0xAA, 0x55, 0xAA, 0x12, 0x34, 0x56, 0x78};  // no valid answer

class LateAnswerGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        termios raw{};
        ::cfmakeraw(&raw);
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, &raw, nullptr), 0);
        port_ = OpenComPort(::ttyname(slave_), 9600, kPortModeLogger);
        ASSERT_TRUE(port_.IsOpen());
        // Quiet waits that see nothing cost a read deadline each: a short one keeps the table quick.
        ASSERT_TRUE(port_.SetTimeouts({.ReadPerByteMs = 1, .ReadConstantMs = 100}));
    }
    void TearDown() override
    {
        port_.Close();
        ::close(slave_);
        ::close(master_);
    }

    // The device sends the bytes; returns once they wait at the port.
    void Send(const TBytes& bytes)
    {
        size_t before = 0;
        ASSERT_TRUE(port_.InQueue(before));
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_TRUE(WaitingAtLeast(before + bytes.size()));
    }
    bool WaitingAtLeast(size_t n)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        size_t waiting = 0;
        while (port_.InQueue(waiting) && waiting < n && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return waiting >= n;
    }
    size_t Waiting()
    {
        size_t waiting = 0;
        EXPECT_TRUE(port_.InQueue(waiting));
        return waiting;
    }

    // One request of the job and what its try got (BeforeRequest first, as the transports do).
    TLineVerdict Ask(TLateAnswerGuard& g, TTryOutcome outcome, TAnswerUse use = TAnswerUse::Value)
    {
        const TLineVerdict v = g.BeforeRequest(port_);
        g.AfterTry(outcome, kAnswer, use);
        return v;
    }
    // A new request answered in time.
    TLineVerdict Answered(TLateAnswerGuard& g, TAnswerUse use = TAnswerUse::Value)
    {
        g.NewRequest();
        return Ask(g, TTryOutcome::Answered, use);
    }
    // A new request whose first try gets nothing, and its retry answered: as the transports do it,
    // the wake frames between them.
    void FailedThenRetried(TLateAnswerGuard& g, TAnswerUse use = TAnswerUse::Value)
    {
        g.NewRequest();
        EXPECT_EQ(Ask(g, TTryOutcome::Nothing), TLineVerdict::InStep);
        EXPECT_EQ(g.BeforeWake(port_), TLineVerdict::InStep);
        EXPECT_EQ(Ask(g, TTryOutcome::Answered, use), TLineVerdict::InStep);
    }
    // The same, then the next request answered while the first try's answer is still due: what that
    // answer gives is taken in doubt.
    void TakeInDoubt(TLateAnswerGuard& g, TAnswerUse use = TAnswerUse::Value)
    {
        FailedThenRetried(g);
        Answered(g, use);
        EXPECT_TRUE(g.LastInDoubt());
        EXPECT_EQ(g.Due(), 1u);
    }

    TScopedClock clock_{0.2};
    int master_ = -1;
    int slave_ = -1;
    TSerialPort port_;
};

TLateAnswerGuard Guard()
{
    return TLateAnswerGuard(kLoggerAnswerShape);
}

// What each kind of try leaves due, and when a later answer is taken in doubt.
TEST_F(LateAnswerGuard, EachTryLeavesDueWhatMayStillCome)
{
    struct Case {
        const char* name;
        TTryOutcome first;
        size_t due;  // after the first try
    };
    const Case cases[] = {
        {"nothing came", TTryOutcome::Nothing, 1},
        {"a garbled whole answer came", TTryOutcome::Garbled, 0},
        {"a valid answer came", TTryOutcome::Answered, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLateAnswerGuard g = Guard();
        g.NewRequest();
        Ask(g, c.first);
        EXPECT_EQ(g.Due(), c.due);
        EXPECT_EQ(g.MayPurge(), c.due == 0) << "the line is purged only with nothing due";
        if (c.first != TTryOutcome::Answered) {
            Ask(g, TTryOutcome::Answered);  // the retry, after the quiet wait
            EXPECT_FALSE(g.LastInDoubt()) << "a retry takes an answer of its own request either way";
        }
        Answered(g);
        EXPECT_EQ(g.LastInDoubt(), c.due > 0) << "the next request may get the due answer instead of its own";
        EXPECT_EQ(g.Due(), c.due) << "taking an answer leaves as many due";
    }
}

// Late answers that come in the quiet wait after their own failed try settle their count and are
// dropped: one, two or three in a job leave it as good as none, and a lost answer before them does
// not fail it.
TEST_F(LateAnswerGuard, LateAnswersInTheirQuietWaitsAreSettled)
{
    struct Case {
        const char* name;
        bool lostFirst;  // a try whose answer never comes, before the late ones
        int late;
        size_t dueAtEnd;
    };
    const Case cases[] = {
        {"one late", false, 1, 0},       {"two late", false, 2, 0},
        {"three late", false, 3, 0},     {"a lost answer then one late", true, 1, 1},
        {"a lost answer then two late", true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLateAnswerGuard g = Guard();
        if (c.lostFirst)
            FailedThenRetried(g);
        for (int k = 0; k < c.late; ++k) {
            Answered(g);
            g.NewRequest();
            EXPECT_EQ(Ask(g, TTryOutcome::Nothing), TLineVerdict::InStep);
            EXPECT_EQ(g.BeforeWake(port_), TLineVerdict::InStep);
            Send(kPositive);  // comes after the failed try, before the quiet wait ends
            EXPECT_EQ(Ask(g, TTryOutcome::Answered), TLineVerdict::InStep);
            EXPECT_EQ(Waiting(), 0u) << "the late answer was taken off the line";
            Answered(g);
        }
        EXPECT_EQ(g.Due(), c.dueAtEnd);
        EXPECT_EQ(g.AtJobEnd(port_), TLineVerdict::InStep);
    }
}

// Once every answer counted due has come, a value taken in doubt was another request's: the answer
// that empties the count in a quiet wait shows the answers out of step. With the first answer lost the
// count never empties, and the job goes on.
TEST_F(LateAnswerGuard, AllCountedAnswersComingShowAValueTakenInDoubtWasAnothers)
{
    struct Case {
        const char* name;
        bool retrysAnswerComesToo;
        TLineVerdict verdict;
        size_t due;
    };
    const Case cases[] = {
        {"every answer came", true, TLineVerdict::OutOfStep, 0},
        {"the first answer was lost", false, TLineVerdict::InStep, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLateAnswerGuard g = Guard();
        ASSERT_NO_FATAL_FAILURE(TakeInDoubt(g));
        g.NewRequest();
        Ask(g, TTryOutcome::Nothing);
        EXPECT_EQ(g.BeforeWake(port_), TLineVerdict::InStep);
        Send(kPositive);  // in the quiet wait: this try's answer, or the one taken for the value
        EXPECT_EQ(Ask(g, TTryOutcome::Answered), TLineVerdict::InStep) << "one answer is still due";
        if (c.retrysAnswerComesToo)
            Send(kPositive);
        EXPECT_EQ(Answered(g), c.verdict);
        EXPECT_EQ(g.Due(), c.due);
    }
}

// A whole answer found where no answer is due to an exchange settles one, and shows the answers out
// of step only where something taken in doubt could have been its place.
TEST_F(LateAnswerGuard, AnAnswerFoundWhereNoneIsDueShowsWhatWasTakenInDoubt)
{
    struct Case {
        const char* name;
        TAnswerUse taken;  // by the request after the retried one, in doubt
        const TBytes& found;
        TLineVerdict verdict;
    };
    const Case cases[] = {
        {"a value, the answer positive", TAnswerUse::Value, kPositive, TLineVerdict::OutOfStep},
        {"a value, the answer an exception", TAnswerUse::Value, kException, TLineVerdict::OutOfStep},
        {"an acknowledgement, the answer positive", TAnswerUse::Acknowledgement, kPositive, TLineVerdict::InStep},
        {"an acknowledgement, the answer an exception", TAnswerUse::Acknowledgement, kException,
         TLineVerdict::OutOfStep},
    };
    struct Place {
        const char* name;
        std::function<TLineVerdict(TLateAnswerGuard&)> look;
    };
    const Place places[] = {
        {"before a request",
         [this](TLateAnswerGuard& g) {
             g.NewRequest();
             return g.BeforeRequest(port_);
         }},
        {"before a wake frame", [this](TLateAnswerGuard& g) { return g.BeforeWake(port_); }},
        {"at the job's end", [this](TLateAnswerGuard& g) { return g.AtJobEnd(port_); }},
    };
    for (const Place& p : places) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ", " + c.name);
            TLateAnswerGuard g = Guard();
            ASSERT_NO_FATAL_FAILURE(TakeInDoubt(g, c.taken));
            Send(c.found);
            EXPECT_EQ(p.look(g), c.verdict);
            EXPECT_EQ(g.Due(), 0u) << "the answer found settled the one due";
            EXPECT_EQ(Waiting(), 0u);
            EXPECT_EQ(Answered(g), TLineVerdict::InStep);
            EXPECT_FALSE(g.LastInDoubt()) << "with nothing due the line is in step again";
        }
    }
    // The retried request's own answer, after its quiet wait: nothing was taken in doubt.
    TLateAnswerGuard g = Guard();
    FailedThenRetried(g);
    Send(kPositive);
    EXPECT_EQ(g.AtJobEnd(port_), TLineVerdict::InStep);
    EXPECT_EQ(g.Due(), 0u);
}

// Bytes that are no whole answer are line noise: dropped, nothing settled, nothing shown, even with a
// value taken in doubt; a line that never falls quiet holds the quiet wait a few rounds only.
TEST_F(LateAnswerGuard, LineNoiseIsDroppedAndSettlesNothing)
{
    struct Case {
        const char* name;
        TBytes bytes;
    };
    TBytes aLongBurst;
    for (int k = 0; k < 40; ++k)
        aLongBurst.insert(aLongBurst.end(), kEightNoise.begin(), kEightNoise.end());
    const Case cases[] = {
        {"three stray bytes", kThreeStray},
        {"eight bytes that are no answer", kEightNoise},
        {"part of an answer", TBytes(kPositive.begin(), kPositive.begin() + 5)},
        {"noise before an answer", [] {
             TBytes b = kThreeStray;
             b.insert(b.end(), kPositive.begin(), kPositive.end());
             return b;
         }()},
        {"a long burst of noise", aLongBurst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLateAnswerGuard g = Guard();
        ASSERT_NO_FATAL_FAILURE(TakeInDoubt(g));
        Send(c.bytes);
        g.NewRequest();
        EXPECT_EQ(g.BeforeRequest(port_), TLineVerdict::InStep);
        EXPECT_EQ(g.Due(), 1u) << "noise settles nothing";
        EXPECT_EQ(Waiting(), 0u) << "noise is dropped";
        g.AfterTry(TTryOutcome::Answered, kAnswer, TAnswerUse::Value);
        Send(c.bytes);
        EXPECT_EQ(g.AtJobEnd(port_), TLineVerdict::InStep);
    }
    TLateAnswerGuard g = Guard();
    g.NewRequest();
    Ask(g, TTryOutcome::Nothing);
    TBytes endless;
    for (int k = 0; k < 200; ++k)
        endless.insert(endless.end(), kEightNoise.begin(), kEightNoise.end());
    Send(endless);
    g.BeforeRequest(port_);
    EXPECT_GT(Waiting(), 0u) << "the quiet wait read the line empty however long it kept sending";
}

// With nothing due the guard looks at nothing: the exchange purges what waits, as ever, and a job
// without a failed try waits for nothing at its end.
TEST_F(LateAnswerGuard, AJobWithNothingDueIsLeftAsItWas)
{
    TLateAnswerGuard g = Guard();
    g.JobStarts(port_);
    Answered(g);
    Send(kPositive);
    EXPECT_EQ(Answered(g), TLineVerdict::InStep);
    EXPECT_EQ(Waiting(), kPositive.size()) << "left for the exchange's purge";
    EXPECT_TRUE(g.MayPurge());
    EXPECT_EQ(g.AtJobEnd(port_), TLineVerdict::InStep);
    EXPECT_EQ(Waiting(), kPositive.size()) << "the end of the job read nothing, so it waited for nothing";
    g.JobEnds(port_);
}

// What a job leaves due goes to the next job on the same device: an answer that came between the
// jobs settles it at the start, one that comes later is looked for as any due answer. A job on
// another device, or after a job that left nothing due, starts with nothing due.
TEST_F(LateAnswerGuard, DueAnswersGoToTheNextJobOnTheDevice)
{
    const auto leaveOneDue = [&] {
        TLateAnswerGuard before = Guard();
        before.JobStarts(port_);
        FailedThenRetried(before);
        before.JobEnds(port_);
    };
    struct Case {
        const char* name;
        bool answerBetweenTheJobs;
        size_t dueAtStart;
    };
    for (const Case c : {Case{"nothing came between", false, 1}, Case{"the answer came between", true, 0}}) {
        SCOPED_TRACE(c.name);
        leaveOneDue();
        if (c.answerBetweenTheJobs)
            Send(kPositive);
        TLateAnswerGuard next = Guard();
        next.JobStarts(port_);
        EXPECT_EQ(next.Due(), c.dueAtStart);
        EXPECT_EQ(Waiting(), 0u);
        EXPECT_EQ(Answered(next), TLineVerdict::InStep);
        EXPECT_EQ(next.LastInDoubt(), c.dueAtStart > 0) << "an answer of the job before may come instead";
        if (c.dueAtStart > 0) {
            Send(kPositive);
            EXPECT_EQ(next.AtJobEnd(port_), TLineVerdict::OutOfStep);
        }
        next.JobEnds(port_);
        TLateAnswerGuard after = Guard();
        after.JobStarts(port_);
        EXPECT_EQ(after.Due(), 0u) << "a job that left nothing due hands nothing on";
        after.JobEnds(port_);
    }

    leaveOneDue();
    int master = -1, slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    ASSERT_EQ(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    TSerialPort other = OpenComPort(::ttyname(slave), 9600, kPortModeLogger);
    ASSERT_TRUE(other.IsOpen());
    TLateAnswerGuard elsewhere = Guard();
    elsewhere.JobStarts(other);
    EXPECT_EQ(elsewhere.Due(), 0u);
    EXPECT_TRUE(elsewhere.MayPurge());
    other.Close();
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace axo
