// The guard against late answers on a port of its own: the test writes what the device sends on
// the other end of a pseudo-terminal, at the moments a late answer could come.
#include "link/uLateAnswerGuard.h"
#include "link/uRS232c1V2.h"
#include "platform/uClock.h"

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

class LateAnswerGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        termios raw{};
        ::cfmakeraw(&raw);
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, &raw, nullptr), 0);
        port_ = OpenComPort(::ttyname(slave_), 9600, kPortModeLogger);
        ASSERT_TRUE(port_.IsOpen());
    }
    void TearDown() override
    {
        port_.Close();
        ::close(slave_);
        ::close(master_);
    }

    // The device sends n bytes; returns once they wait at the port.
    void Send(size_t n)
    {
        size_t before = 0;
        ASSERT_TRUE(port_.InQueue(before));
        const std::vector<uint8_t> bytes(n, 0x5A);
        ASSERT_EQ(::write(master_, bytes.data(), n), static_cast<ssize_t>(n));
        ASSERT_TRUE(WaitingAtLeast(before + n));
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
    // A request answered in time, one that got no answer, and the retry of it answered.
    void Answered(TLateAnswerGuard& g)
    {
        EXPECT_TRUE(g.BeforeRequest(port_));
        g.AfterRequest(true, kAnswer);
    }
    void Failed(TLateAnswerGuard& g)
    {
        EXPECT_TRUE(g.BeforeRequest(port_));
        g.AfterRequest(false, kAnswer);
    }
    // A failed try, its wake frame and the retry answered: the quiet time after the retry is due.
    void Retried(TLateAnswerGuard& g)
    {
        Failed(g);
        EXPECT_TRUE(g.BeforeWake(port_));
        Answered(g);
    }

    TScopedClock clock_{0.2};
    int master_ = -1;
    int slave_ = -1;
    TSerialPort port_;
};

// A job without a failed try: what waits before a request is purged as ever, and the end of the job
// waits for nothing (a waiting byte stays unread).
TEST_F(LateAnswerGuard, AJobWithoutAFailedTryIsLeftAsItWas)
{
    TLateAnswerGuard g;
    Answered(g);
    Send(kAnswer);
    EXPECT_TRUE(g.BeforeRequest(port_));
    EXPECT_TRUE(g.MayPurge());
    EXPECT_TRUE(g.BeforeWake(port_));
    g.AfterRequest(true, kAnswer);
    EXPECT_TRUE(g.AtJobEnd(port_));
    EXPECT_EQ(Waiting(), kAnswer) << "the end of the job read nothing, so it waited for nothing";
}

// The late answer of the try that failed, coming in the quiet times before the retry and after it,
// is the retried request's own and is dropped: the job goes on.
TEST_F(LateAnswerGuard, TheRetriedRequestsOwnLateAnswerIsDropped)
{
    struct Case {
        const char* name;
        bool beforeRetry;  // else after the retry's answer
    };
    for (const Case c : {Case{"before the retry", true}, Case{"after the retry", false}}) {
        SCOPED_TRACE(c.name);
        TLateAnswerGuard g;
        Answered(g);
        Failed(g);
        if (c.beforeRetry)
            Send(kAnswer);
        EXPECT_TRUE(g.BeforeRequest(port_));
        EXPECT_EQ(Waiting(), 0u);
        g.AfterRequest(true, kAnswer);
        if (!c.beforeRetry)
            Send(kAnswer);
        EXPECT_TRUE(g.BeforeRequest(port_));
        EXPECT_EQ(Waiting(), 0u);
        g.AfterRequest(true, kAnswer);
        EXPECT_FALSE(g.MayPurge()) << "an answer may still be outstanding";
        EXPECT_TRUE(g.AtJobEnd(port_));
    }
}

// Once the retry's quiet time has passed, an answer may still come, however late: any byte found on
// the line where no answer is due means the answers are out of step.
TEST_F(LateAnswerGuard, ABytePastTheQuietTimesPutsTheJobOutOfStep)
{
    struct Case {
        const char* name;
        std::function<bool(TLateAnswerGuard&)> afterStray;  // what the guard says next
    };
    const Case cases[] = {
        {"waiting before a request", [&](TLateAnswerGuard& g) { return g.BeforeRequest(port_); }},
        {"waiting before a wake frame", [&](TLateAnswerGuard& g) { return g.BeforeWake(port_); }},
        {"after the last answer of the job", [&](TLateAnswerGuard& g) { return g.AtJobEnd(port_); }},
        {"in the quiet time after a later failed try",
         [&](TLateAnswerGuard& g) {
             g.AfterRequest(false, kAnswer);
             return g.BeforeRequest(port_);
         }},
        {"in the quiet time after a later retry",
         [&](TLateAnswerGuard& g) {
             g.AfterRequest(false, kAnswer);
             g.AfterRequest(true, kAnswer);
             return g.BeforeRequest(port_);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLateAnswerGuard g;
        Retried(g);
        Answered(g);  // the quiet time after the retry passes
        EXPECT_FALSE(g.MayPurge());
        Send(kAnswer);
        EXPECT_FALSE(c.afterStray(g));
        ::tcflush(slave_, TCIFLUSH);
    }
}

// The same places with a quiet line: the job goes on and ends well.
TEST_F(LateAnswerGuard, AQuietLineKeepsTheJobInStep)
{
    TLateAnswerGuard g;
    Retried(g);
    Answered(g);
    Failed(g);
    EXPECT_TRUE(g.BeforeWake(port_));
    Answered(g);
    Answered(g);
    EXPECT_TRUE(g.AtJobEnd(port_));
}

// A late answer outlives its job: the next job on the port drops what came while no job listened and
// watches from its first request on, until its own first failed try, whose retry takes its own late
// answer in as ever. A job on another device
// (a new pseudo-terminal, an adapter plugged in again) starts as any job.
TEST_F(LateAnswerGuard, TheJobAfterOneWithAFailedTryWatchesFromItsStart)
{
    {
        TLateAnswerGuard before;
        before.JobStarts(port_);
        Retried(before);
        before.JobEnds(port_);
    }
    struct Case {
        const char* name;
        std::function<bool(TLateAnswerGuard&)> afterStray;
    };
    const Case cases[] = {
        {"waiting before its first request",
         [&](TLateAnswerGuard& g) {
             Send(kAnswer);
             return g.BeforeRequest(port_);
         }},
        {"after its last answer",
         [&](TLateAnswerGuard& g) {
             Answered(g);
             Send(kAnswer);
             return g.AtJobEnd(port_);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLateAnswerGuard next;
        next.JobStarts(port_);
        EXPECT_FALSE(next.MayPurge());
        EXPECT_FALSE(c.afterStray(next));
        ::tcflush(slave_, TCIFLUSH);
    }
    Send(kAnswer);  // came while no job listened
    TLateAnswerGuard next;
    next.JobStarts(port_);
    EXPECT_EQ(Waiting(), 0u);
    Answered(next);
    Failed(next);
    Send(kAnswer);
    EXPECT_TRUE(next.BeforeRequest(port_)) << "its own retry's late answer";
    next.AfterRequest(true, kAnswer);

    int master = -1, slave = -1;
    termios raw{};
    ::cfmakeraw(&raw);
    ASSERT_EQ(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
    TSerialPort other = OpenComPort(::ttyname(slave), 9600, kPortModeLogger);
    ASSERT_TRUE(other.IsOpen());
    TLateAnswerGuard elsewhere;
    elsewhere.JobStarts(other);
    EXPECT_TRUE(elsewhere.MayPurge());
    other.Close();
    ::close(slave);
    ::close(master);
}

}  // namespace
}  // namespace axo
