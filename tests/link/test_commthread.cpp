/*
 * Drives TFnJob jobs against a simulated serial peer to pin down the logger transport: the request
 * frame with its CRC-8, a run's events and log lines, where a terminate request stops a job, retry
 * and failure counting, baud switching and the fall-back to 9600, late answers, and the text of
 * failures. The fixture opens a TSimPeer, answers command 1 by echoing parameter 1, and runs the
 * clock at kFastClock. Tests inject faults into the peer, run one job to its end, and then compare
 * the peer's request log, wake count and line baud.
 */
#include "support_link.h"

#include "link/uCrc.h"
#include "link/uErrorTextRows.h"
#include "link/uExceptions1V0.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_late.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <latch>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace axo;
using namespace axo::test;
using axo::sim::TFault;
using axo::sim::TFaultKind;
using axo::sim::TFrame;
using axo::sim::TSimPeer;
using Lines = std::vector<std::string>;
using Events = std::vector<std::pair<int64_t, int64_t>>;

namespace {

// Builds the frame a logger request with command c and six parameters encodes to, for comparison
// with the requests the peer recorded.
TFrame Req(uint8_t c, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0, uint8_t p5 = 0, uint8_t p6 = 0)
{
    return TLoggerRequest{c, {p1, p2, p3, p4, p5, p6}}.Encode();
}

class CommThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsOpen());
        // Answer byte 1 echoes the request's first parameter, and bytes 2 to 6 are fixed. The
        // retry test reads the echo back, and the word test reads bytes 2 and 3.
        peer.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1], 0x22, 0x33, 0x44, 0x55, 0x66); });
    }

    // Declared before the peer, so the fast clock is set up before the peer is built and is torn
    // down only after the peer is destroyed.
    TScopedClock clock{kFastClock};
    TSimPeer peer;
};

// A job whose log lines also go to hook, on the job thread; the hook gets the job's own handle.
TJobRun RunJobHooked(const std::string& port, TFnJob::TBody body,
                     std::function<void(const std::string& line, const TJobHandle& job)> hook)
{
    // The handle is set only after the job is made, so the log lambda reads it through a shared
    // pointer. RunJobWith starts the job after make returns, so every logged line sees the set
    // handle.
    auto self = std::make_shared<TJobHandle>();
    return RunJobWith([&](TWindowHandle wnd, TLogCallback log) {
        auto job = std::make_shared<TFnJob>(
            wnd, port,
            [log = std::move(log), self, hook](const std::string& line) {
                log(line);
                // The hook runs on the job thread after the line is stored, so a hook that throws
                // or terminates acts inside the job's own logging call.
                hook(line, *self);
            },
            std::move(body));
        *self = job->Handle();
        return job;
    });
}

}  // namespace

TEST_F(CommThread, RequestFrameOnTheWire)
{
    // 0x41 masked with 0x3F is 1, so the first byte is 0x81 and the peer's command-1 handler
    // answers.
    const auto run = RunJob(peer.SlavePath(), [](TFnJob& j) { j.Command(0x41, 2, 3, 4, 5, 6, 7); });
    ASSERT_TRUE(run.Ended);
    const auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const TFrame& f = requests[0];
    EXPECT_EQ(f[0], 0x81);  // 0x80 OR (command AND 0x3F)
    EXPECT_EQ((std::vector<uint8_t>(f.begin() + 1, f.begin() + 7)), (std::vector<uint8_t>{2, 3, 4, 5, 6, 7}));
    // The last byte is the CRC-8 over the seven bytes before it.
    EXPECT_EQ(f[7], Crc8(f.data(), 7));
}

TEST_F(CommThread, EventSequencesOfAJob)
{
    struct Case {
        const char* name;
        std::string port;    // "*" = the peer
        TFnJob::TBody body;  // empty: RunJob not overridden
        Events events;
        std::string lastLog;
        std::string lastMessage;  // LastExceptionMessage after a failure
    };
    // A port that cannot be opened ends the job with code 2 before evBaudRate and evJobStarted.
    // Every other case starts at 9600 first and then fails with its own code: 4 for a missing
    // body, 0 for anything not an EAxo, and 5 for port I/O, including an empty port name, which
    // fails only at the first command.
    const Case cases[] = {
        {"success",
         "*",
         [](TFnJob& j) { j.Command(1, 9); },
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobDone, 7}},
         "Start..",
         ""},
        // The message names the port and the system's reason.
        {"port cannot be opened",
         "/dev/axo-no-such-port",
         [](TFnJob&) {},
         {{evJobError, 2}},
         "Exception #2 : /dev/axo-no-such-port: " + std::string(std::strerror(ENOENT)),
         "/dev/axo-no-such-port: " + std::string(std::strerror(ENOENT))},
        {"RunJob not overridden",
         "*",
         nullptr,
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobError, 4}},
         "Exception #4 : ",
         ""},
        {"other exception",
         "*",
         [](TFnJob&) { throw std::runtime_error("boom"); },
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobError, 0}},
         "Exception #0 : boom",
         "boom"},
        {"other thrown object",
         "*",
         [](TFnJob&) { throw 42; },
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobError, 0}},
         "Exception #0 : ",
         ""},
        {"empty port name",
         "",
         [](TFnJob& j) { j.Command(1); },
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobError, 5}},
         "Exception #5 : ClearCommError",
         "ClearCommError"},
        {"answer longer than the buffer",
         "*",
         [](TFnJob& j) { j.SendCommand(10, 2001); },
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobError, 5}},
         "Exception #5 : ReadFile > 2000",
         "ReadFile > 2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.ClearLog();
        // The cases share one peer, so its request log is cleared first; "*" stands for the peer's
        // path.
        const auto run = RunJob(c.port == "*" ? peer.SlavePath() : c.port, c.body);
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(EventPairs(run.Events), c.events);
        ASSERT_FALSE(run.Log.empty());
        EXPECT_EQ(run.Log.front(), "Start..");
        EXPECT_EQ(run.Log.back(), c.lastLog);
        // Only failing cases carry a message, which Failure() takes from the evJobError event.
        if (c.events.back().first == evJobError) {
            EXPECT_EQ(run.Failure().Message, c.lastMessage);
        }
        // 2001 bytes exceeds the 2000-byte limit the message names, so nothing may reach the peer.
        if (std::string(c.name) == "answer longer than the buffer") {
            EXPECT_TRUE(peer.Requests().empty());  // refused before anything was sent
        }
    }
    // Every job closed its port: it can be opened again at once.
    TSerialPort again = OpenComPort(peer.SlavePath(), 9600, kPortModeLogger);
    EXPECT_TRUE(again.IsOpen());
}

TEST_F(CommThread, TerminateDuringEndlessTimeouts)
{
    // A count of -1 keeps the peer silent for every request, so the job retries until it is
    // terminated.
    peer.InjectFault({TFaultKind::Silence, -1});
    const auto run = RunJobWith(
        [&](TWindowHandle wnd, TLogCallback log) {
            return std::make_shared<TFnJob>(wnd, peer.SlavePath(), std::move(log), [](TFnJob& j) { j.Command(1); });
        },
        [&](const TJobHandle& h) {
            // Three requests show the job is in its retry loop before Terminate. The run must end
            // with evJobError 3, the code every terminate test expects.
            ASSERT_TRUE(peer.WaitForRequests(3, kJobBound));
            h.Terminate();
        });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(EventPairs(run.Events).back(), (std::pair<int64_t, int64_t>{evJobError, 3}));
    EXPECT_EQ(run.Log.back(), "Exception #3 : ");
}

TEST_F(CommThread, TerminateIsCheckedAtEveryCheckpoint)
{
    struct Case {
        const char* name;
        bool silent;              // command 1 gets no answer once
        const char* terminateAt;  // the window asks to terminate after this log line; nullptr: the body asks
        TFnJob::TBody body;
        Lines log;
    };
    const Case cases[] = {
        {"before a try",
         false,
         nullptr,
         [](TFnJob& j) {
             // Terminate is called on the job itself before any I/O, so nothing may be logged
             // between Start.. and the exception.
             j.Terminate();
             j.Command(1);
         },
         {"Start..", "Exception #3 : "}},
        {"before a wake frame",
         false,
         nullptr,
         [](TFnJob& j) {
             j.Terminate();
             j.Wake();
             j.Transceive(1, false, 8);
         },
         {"Start..", "Exception #3 : "}},
        // The failed try ends the job before its two wake frames go out.
        {"at the wake frames of a failed try",
         true,
         "#1",
         [](TFnJob& j) { j.Command(1); },
         {"Start..", "Timeout", "#1", "Exception #3 : "}},
        {"when a baud index is set",
         false,
         nullptr,
         [](TFnJob& j) {
             j.Terminate();
             j.SetBaudIndex(4);
             j.Transceive(1, false, 8);
         },
         {"Start..", "Exception #3 : "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.ClearFaults();
        peer.ClearLog();
        if (c.silent)
            peer.InjectFault({TFaultKind::Silence, 1, 1});
        const std::string at = c.terminateAt ? c.terminateAt : "";
        const auto run = RunJobHooked(peer.SlavePath(), c.body, [at](const std::string& line, const TJobHandle& h) {
            if (line == at)
                h.Terminate();
        });
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(EventPairs(run.Events).back(), (std::pair<int64_t, int64_t>{evJobError, 3}));
        EXPECT_EQ(run.Log, c.log);
        // No case may send a wake frame: each checkpoint stops the job before wake frames go out,
        // including the two a failed try would send.
        EXPECT_EQ(peer.WakeCount(), 0u);
    }
}

TEST_F(CommThread, TerminateOfAFinishedJobIsANoOp)
{
    TMessageQueue queue;
    TJobHandle handle;
    {
        // No log callback is given. Only the handle outlives this block, and the job's shared_ptr
        // is dropped right after the start.
        auto job = std::make_shared<TFnJob>(queue.Handle(), peer.SlavePath(), nullptr, [](TFnJob& j) { j.Command(1); });
        handle = job->Handle();
        job->StartJob(1);
    }
    ASSERT_TRUE(handle.WaitFinished(kJobBound));
    // The thread has already finished, so Terminate must leave the state Finished.
    handle.Terminate();
    EXPECT_EQ(handle.State(), TJobState::Finished);
}

TEST_F(CommThread, RetryTable)
{
    struct Case {
        const char* name;
        TFault fault;
        Lines log;
        Events tail;   // the last event
        size_t wakes;  // wake frames the peer saw
    };
    // A device exception status is not retried: the job logs once, fails with code 14, and sends
    // no wake frame.
    const Lines kException = {"Start..", "Exception 1", "Exception #14 : "};
    // Each failed try logs its reason, then #n, then Sleep 0, and sends two wake frames. The try
    // that succeeds logs ok with the number of failed tries of this request, so two bad CRCs give
    // ok 2 and four wakes. An all-zero answer logs no reason, only #1. Status bits 0 to 4, an
    // answer 250 ms late, or a fault on command 3 leave the run clean.
    const Case cases[] = {
        {"time-out", {TFaultKind::Silence, 1, 1}, {"Start..", "Timeout", "#1", "Sleep 0", "ok 1"}, {{evJobDone, 7}}, 2},
        {"short answer",
         {TFaultKind::ShortAnswer, 1, 1},
         {"Start..", "bad length", "#1", "Sleep 0", "ok 1"},
         {{evJobDone, 7}},
         2},
        {"bad crc",
         {TFaultKind::BadCrc, 2, 1},
         {"Start..", "bad crc8", "#1", "Sleep 0", "bad crc8", "#2", "Sleep 0", "ok 2"},
         {{evJobDone, 7}},
         4},
        {"all-zero answer", {TFaultKind::AllZero, 1, 1}, {"Start..", "#1", "Sleep 0", "ok 1"}, {{evJobDone, 7}}, 2},
        {"exception status bit 7", {TFaultKind::ExceptionStatus, 1, 1, 0x80}, kException, {{evJobError, 14}}, 0},
        {"exception status bit 6", {TFaultKind::ExceptionStatus, 1, 1, 0x40}, kException, {{evJobError, 14}}, 0},
        {"exception status bit 5", {TFaultKind::ExceptionStatus, 1, 1, 0x20}, kException, {{evJobError, 14}}, 0},
        {"status bits 0 to 4 are no exception",
         {TFaultKind::ExceptionStatus, 1, 1, 0x1F},
         {"Start.."},
         {{evJobDone, 7}},
         0},
        {"late but in time", {TFaultKind::Late, 1, 1, 0, 250}, {"Start.."}, {{evJobDone, 7}}, 0},
        {"fault on another command", {TFaultKind::Silence, 1, 3}, {"Start.."}, {{evJobDone, 7}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer.ClearFaults();
        peer.ClearLog();
        peer.InjectFault(c.fault);
        uint8_t answer1 = 0;
        const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
            j.Command(1, 0x5A);
            // Byte 1 echoes the 0x5A that was sent; it is checked only for runs that end done.
            answer1 = j.AnswerByte(1);
        });
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(run.Log, c.log);
        EXPECT_EQ(EventPairs(run.Events).back(), c.tail.front());
        EXPECT_EQ(peer.WakeCount(), c.wakes);
        if (c.tail.front().first == evJobDone) {
            EXPECT_EQ(answer1, 0x5A);
        }
    }
}

TEST_F(CommThread, FailureCounterRunsOverTheWholeJob)
{
    peer.InjectFault({TFaultKind::Silence, 1, 1});
    const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
        j.Command(1);
        // This is injected after the first command has succeeded, so the all-zero fault hits the
        // second command's first try.
        peer.InjectFault({TFaultKind::AllZero, 1, 1});
        j.Command(1);
    });
    // The # count runs on across requests (#2 on the second command), while the ok count starts
    // again for each request.
    EXPECT_EQ(run.Log, (Lines{"Start..", "Timeout", "#1", "Sleep 0", "ok 1", "#2", "Sleep 0", "ok 1"}));
}

TEST_F(CommThread, AnswerWordAndOutOfRangeBytes)
{
    uint16_t w = 0;
    uint8_t beyond = 1;
    RunJob(peer.SlavePath(), [&](TFnJob& j) {
        j.Command(1, 0x11);
        // Bytes 2 and 3 are joined low byte first: 0x22 and 0x33 give 0x3322.
        w = j.AnswerWord(2);
        // An index past the answer gives 0 instead of throwing.
        beyond = j.AnswerByte(5000);
    });
    EXPECT_EQ(w, 0x3322);  // little-endian
    EXPECT_EQ(beyond, 0);
}

TEST_F(CommThread, NoAnswerRequestReturnsAfterTheWrite)
{
    // The 0 after the command asks for no answer, so the frame carries only the parameters after
    // it, as Req(5, 2, 0, 0x5A, 0xA5).
    const auto run = RunJob(peer.SlavePath(), [](TFnJob& j) { j.SendCommand(5, 0, 2, 0, 0x5A, 0xA5); });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(run.Log, (Lines{"Start.."}));
    // The job can end before the peer has logged the request, so the test waits for it.
    ASSERT_TRUE(peer.WaitForRequests(1, kJobBound));
    EXPECT_EQ(peer.Requests().front(), Req(5, 2, 0, 0x5A, 0xA5));
}

TEST_F(CommThread, NoAnswerRequestLeavesTheSwitchAsAFailedTryLeftIt)
{
    // A log callback that fails right after the failed try ends that request with the switch
    // forbidden; the job goes on. A request without an answer says nothing about the line.
    peer.InjectFault({TFaultKind::Silence, 1, 1});
    const auto run = RunJobHooked(
        peer.SlavePath(),
        [](TFnJob& j) {
            try {
                // Fails through the hook's throw right after the first failed try, before any
                // retry, so only one Req(1) goes out here.
                j.Command(1);
            } catch (const std::runtime_error&) {
            }
            j.SetBaudIndex(4);
            j.SendCommand(6, 0, 1);
            j.Command(1);  // still at 9600: its answer allows the switch
            j.Command(1);
        },
        [](const std::string& line, const TJobHandle&) {
            if (line == "#1")
                throw std::runtime_error("log lost");
        });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(EventPairs(run.Events).back(), (std::pair<int64_t, int64_t>{evJobDone, 7}));
    // The switch frame Req(5, 1, 4) goes out only after a successful answer and before the next
    // request. It does not go out before the no-answer request 6.
    EXPECT_EQ(peer.Requests(), (std::vector<TFrame>{Req(1), Req(6, 1), Req(1), Req(5, 1, 4), Req(1)}));
}

TEST_F(CommThread, BaudSwitchBeforeTheNextRequest)
{
    struct Case {
        int index;
        std::vector<TFrame> requests;
        Events events;
        int lineBaud;
    };
    // Indexes 4 and 5 send Req(5, 1, index) before the first request and post the new rate.
    // Indexes 7 and 0 send no switch frame and leave the line at 9600.
    const Case cases[] = {
        {4,
         {Req(5, 1, 4), Req(1), Req(1)},
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evBaudRate, 115200}, {evJobDone, 7}},
         115200},
        {5,
         {Req(5, 1, 5), Req(1), Req(1)},
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evBaudRate, 230400}, {evJobDone, 7}},
         230400},
        {7, {Req(1), Req(1)}, {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobDone, 7}}, 9600},  // 7 means 9600
        {0, {Req(1), Req(1)}, {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobDone, 7}}, 9600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        peer.ClearLog();
        // With the default options a switch must record no waits, which shows the port is reopened
        // at once.
        Clock()->RecordWaits();
        const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
            j.SetBaudIndex(c.index);
            j.Command(1);
            j.Command(1);
        });
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(peer.Requests(), c.requests);
        EXPECT_EQ(EventPairs(run.Events), c.events);
        EXPECT_EQ(peer.LineBaud(), c.lineBaud);
        EXPECT_EQ(run.Log, (Lines{"Start.."}));
        EXPECT_EQ(Clock()->RecordedWaits(), std::vector<int64_t>{}) << "reopened at once";
    }
}

TEST_F(CommThread, FallBackTo9600AfterMoreThanThreeFailedTries)
{
    Clock()->RecordWaits();
    const auto run = RunJob(
        peer.SlavePath(),
        [&](TFnJob& j) {
            j.SetBaudIndex(4);
            j.Command(1);
            peer.InjectFault({TFaultKind::Silence, 4, 1});
            // Four silent tries on this command exceed three failed tries and trigger the
            // fall-back.
            j.Command(1);
            j.Command(1);
        },
        TCommOptions{100});
    ASSERT_TRUE(run.Ended);
    // After the fourth failed try the job logs >5 instead of Sleep 0 and switches to 9600 with
    // Req(5, 1, 0). The retry there succeeds as ok 4, and the third command switches back up to
    // index 4.
    EXPECT_EQ(run.Log, (Lines{"Start..", "Timeout", "#1", "Sleep 0", "Timeout", "#2", "Sleep 0", "Timeout", "#3",
                              "Sleep 0", "Timeout", "#4", ">5", "ok 4"}));
    EXPECT_EQ(EventPairs(run.Events), (Events{{evBaudRate, 9600},
                                              {evJobStarted, 7},
                                              {evBaudRate, 115200},
                                              {evBaudRate, 9600},
                                              {evBaudRate, 115200},
                                              {evJobDone, 7}}));
    EXPECT_EQ(peer.Requests(), (std::vector<TFrame>{Req(5, 1, 4), Req(1), Req(1), Req(1), Req(1), Req(1), Req(5, 1, 0),
                                                    Req(1), Req(5, 1, 4), Req(1)}));
    // Two wake frames for each of the four failed tries.
    EXPECT_EQ(peer.WakeCount(), 8u);
    // Each switch pauses before reopening; the fall-back adds its 2 s before the wake frames.
    EXPECT_EQ(Clock()->RecordedWaits(), (std::vector<int64_t>{100, 100, 2000, 100}));
}

TEST_F(CommThread, MemoryPageAnswerOf1058Bytes)
{
    // The status byte 0x01, these 1056 page bytes and the check bytes SealAnswer adds make up the
    // 1058-byte answer the request asks for.
    std::vector<uint8_t> page(1056);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<uint8_t>(i * 7 + 3);
    peer.SetHandler(10, [&](const TFrame&) {
        std::vector<uint8_t> a{0x01};
        a.insert(a.end(), page.begin(), page.end());
        return sim::SealAnswer(a);
    });
    // The first answer comes back short, so the long answer also goes through one retry.
    peer.InjectFault({TFaultKind::ShortAnswer, 1, 10});
    std::vector<uint8_t> copied;
    const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
        j.SendCommand(10, 1058, 1, 0x34, 0x12);
        // AnswerData is compared with the page alone, so it must exclude the status byte and the
        // check bytes.
        const auto data = j.AnswerData();
        copied.assign(data.begin(), data.end());
    });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(copied, page);
    EXPECT_EQ(run.Log, (Lines{"Start..", "bad length", "#1", "Sleep 0", "ok 1"}));
}

// Real time: the read time-out of port mode 1 is 500 ms plus 1 ms a byte.
TEST(CommThreadRealTime, EightByteTimeoutIs508Ms)
{
    TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    peer.SetHandler(1, [](const TFrame&) { return sim::Answer8(1); });
    // The silent fault takes the first try and the late one the second, as the results checked
    // below show.
    peer.InjectFault({TFaultKind::Silence, 1});
    peer.InjectFault({TFaultKind::Late, 1, std::nullopt, 0, 300});
    std::chrono::steady_clock::duration silent{}, late{};
    bool lateOk = false, silentOk = true;
    RunJob(peer.SlavePath(), [&](TFnJob& j) {
        auto t0 = std::chrono::steady_clock::now();
        silentOk = j.Transceive(1, false, 8);
        silent = std::chrono::steady_clock::now() - t0;
        t0 = std::chrono::steady_clock::now();
        lateOk = j.Transceive(1, false, 8);
        late = std::chrono::steady_clock::now() - t0;
    });
    EXPECT_FALSE(silentOk);
    // No TScopedClock here, so the silent try lasts at least 500 ms plus 1 ms for each of its 8
    // bytes. The upper bound only catches a hang.
    EXPECT_GE(silent, std::chrono::milliseconds(508));
    EXPECT_LT(silent, std::chrono::milliseconds(5000));
    EXPECT_TRUE(lateOk);
    // 300 ms late is still inside the 508 ms deadline, so the second try succeeds.
    EXPECT_GE(late, std::chrono::milliseconds(300));
}

// An answer that comes after its deadline, but within the quiet times around the retry, is never
// taken for the answer of a later request: the retry and every request after it get their own answers.
// The answers after it come in time but not at once, so that one taken a request late would show.
TEST_F(CommThread, ALateAnswerIsNeverTakenForTheNextRequest)
{
    for (const double late : kLateFactors) {
        // Only delays up to kLateFactorRetryCovers are run here.
        if (late > kLateFactorRetryCovers)
            continue;
        SCOPED_TRACE(late);
        peer.ClearFaults();
        peer.ClearLog();
        // The delay is the factor times the 508 ms deadline of an eight-byte try.
        TFault fault(TFaultKind::Late, 1, 1, 0, static_cast<int64_t>(late * 508));
        fault.After = 2;     // the third request
        fault.ThenLate = 6;  // in time with room to spare, and on past the late answer
        fault.ThenDelayMs = 150;
        peer.InjectFault(fault);
        std::vector<int> answers;
        const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
            for (uint8_t k = 1; k <= 6; ++k) {
                j.Command(1, k);
                answers.push_back(j.AnswerByte(1));
            }
        });
        ASSERT_TRUE(run.Ended);
        // Each of the six commands must read back its own k, even after the late answer.
        EXPECT_EQ(answers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(run.Log, (Lines{"Start..", "Timeout", "#1", "Sleep 0", "ok 1"}));
        std::vector<int> asked;
        for (const TFrame& f : peer.Requests())
            asked.push_back(f[1]);
        // Seven requests: the third is sent twice, and the second copy is its retry after the
        // timeout.
        EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 3, 4, 5, 6})) << "the requests and their order stay";
        EXPECT_EQ(peer.WakeCount(), 2u);
    }
}

// A job that fails on its own once its answers may be out of step, with a byte on the line behind
// its last answer, fails with the port-I/O error: its own failure may come from an answer taken for
// another request's. Without the byte its own failure stands.
TEST(CommThreadLateAnswer, AFailureBehindAnAnswerOutOfStepIsThePortError)
{
    TScopedClock clock{kFastClock};
    struct Case {
        const char* name;
        TFaultKind first;  // the first try of the first request
        std::pair<int64_t, int64_t> end;
        std::string message;
    };
    const Case cases[] = {
        {"its late answer behind the last", TFaultKind::Late, {evJobError, 5}, kOutOfStepMessage},
        {"no answer ever", TFaultKind::Silence, {evJobError, 42}, "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSimPeer peer;
        ASSERT_TRUE(peer.IsOpen());
        peer.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1]); });
        // Past the quiet times around the retry.
        peer.InjectFault(TFault(c.first, 1, 1, 0, LateMs(6, 508)));
        const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
            j.Command(1, 1);
            j.Command(1, 2);
            // Waits for the peer's held answers to go out, so that in the late case the answer is
            // on the line when the body throws.
            EXPECT_TRUE(peer.WaitForHeldAnswers(std::chrono::seconds(20)));
            // The body's own failure is 42 "other". It must give way to port error 5 only when a
            // late answer sits behind the last one.
            throw EAxo(42, "other");
        });
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(EventPairs(run.Events).back(), c.end);
        EXPECT_EQ(run.Log.back(), "Exception #" + std::to_string(c.end.second) + " : " + c.message);
    }
}

// Two jobs of one program that fail at the same moment: each failure message carries its own code
// and text, whichever the window handles first.
TEST_F(CommThread, TwoJobsFailingAtOnceEachCarryTheirOwnFailure)
{
    // Both bodies wait on the latch, so the two throws happen at the same moment.
    std::latch bothRunning(2);
    const auto failing = [&](int code, const std::string& text) {
        return [&bothRunning, code, text](TFnJob&) {
            bothRunning.arrive_and_wait();
            throw EAxo(code, text);
        };
    };
    TMessageQueue first, second;
    // Each job posts to its own queue with no log. An empty port name still lets a job reach its
    // body, as the empty-port case above shows.
    auto a = std::make_shared<TFnJob>(first.Handle(), "", nullptr, failing(50, "first"));
    auto b = std::make_shared<TFnJob>(second.Handle(), "", nullptr, failing(51, "second"));
    a->StartJob(7);
    b->StartJob(7);
    const auto failed = [](const TMessage& m) { return m.Msg == kMsgJob && m.WParam == evJobError; };
    const auto endA = first.WaitFor(failed, kJobBound);
    const auto endB = second.WaitFor(failed, kJobBound);
    ASSERT_TRUE(endA && endB);
    a->Handle().WaitFinished(kJobBound);
    b->Handle().WaitFinished(kJobBound);
    // Each text and message must come from its own event, whichever job failed last.
    EXPECT_EQ(ErrorText(FailureOf(*endA)), "Es ist die Exception 50 aufgetreten !\n\rfirst");
    EXPECT_EQ(ErrorText(FailureOf(*endB)), "Es ist die Exception 51 aufgetreten !\n\rsecond");
    EXPECT_EQ(LastExceptionMessage(*endA), "first");
    EXPECT_EQ(LastExceptionMessage(*endB), "second");
}

// A job that fails on the line names its port: with the system's reason where the port gave one
// (a pulled adapter hangs the line up), else with the port function that failed; a failure of
// another kind, or of a job without a port, names none.
TEST_F(CommThread, AFailureOnTheLineNamesThePort)
{
    struct Case {
        const char* name;
        std::string port;  // "*" = the peer
        std::optional<TFault> fault;
        TFnJob::TBody body;
        int code;
        std::string reason;  // the line after the code's text is "<port>: <reason>"; none when empty
    };
    // Only port-I/O failures on a named port get a second line. A hang-up gives the system's EIO
    // text, while the buffer limit and a thrown WriteFile give the function's name. A job without
    // a port, or a device exception, gets the table text alone.
    const Case cases[] = {
        {"the line hangs up", "*", TFault(TFaultKind::HangUp), [](TFnJob& j) { j.Command(1); }, err::kPortIo,
         std::strerror(EIO)},
        {"an answer longer than the buffer", "*", std::nullopt, [](TFnJob& j) { j.SendCommand(10, 2001); },
         err::kPortIo, "ReadFile > 2000"},
        {"a port function that failed without a reason", "*", std::nullopt,
         [](TFnJob& j) {
             j.Command(1);
             throw EAxo(err::kPortIo, "WriteFile");
         },
         err::kPortIo, "WriteFile"},
        {"a job without a port", "", std::nullopt, [](TFnJob& j) { j.Command(1); }, err::kPortIo, ""},
        {"a device exception", "*", TFault(TFaultKind::ExceptionStatus), [](TFnJob& j) { j.Command(1); },
         err::kDeviceException, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSimPeer own;
        ASSERT_TRUE(own.IsOpen());
        own.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1]); });
        if (c.fault)
            own.InjectFault(*c.fault);
        // Each case on a line of its own: a hung-up line stays gone.
        const auto run = RunJob(c.port == "*" ? own.SlavePath() : c.port, c.body);
        ASSERT_TRUE(run.Ended);
        const TJobFailure failure = run.Failure();
        ASSERT_EQ(failure.Code, c.code);
        const std::string german = c.code == err::kPortIo ? "Fehler beim Lesen/Schreiben des seriellen Ports !"
                                                          : "Der AXO meldet eine Exception !";
        const std::string english = c.code == err::kPortIo ? "Error when reading/writing to serial port!"
                                                           : "The AXO is reporting an exception!";
        // The second line follows "\n\r" and reads the port path, a colon and the reason.
        const std::string after = c.reason.empty() ? "" : "\n\r" + own.SlavePath() + ": " + c.reason;
        EXPECT_EQ(ErrorText(failure), german + after);
        EXPECT_EQ(ErrorTextIn(failure, TLineLanguage::English), english + after);
        if (c.code == err::kPortIo) {
            // For port-I/O failures the AXO7 text must equal the logger text.
            EXPECT_EQ(Axo7ErrorText(failure), ErrorText(failure));
        }
    }
    // Without a port (a failure posted by hand) the text is the table's alone.
    EXPECT_EQ(ErrorText(TJobFailure(err::kPortIo, "ReadFile")), "Fehler beim Lesen/Schreiben des seriellen Ports !");
}
