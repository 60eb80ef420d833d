// The late-answer guard in the transports: after a retried request got its answer, the answer of the
// try before may still be on its way, so the next request waits for the quiet line too.
#include "support_link.h"

#include "link/uAxo7CommandSet.h"
#include "sim/uSimAxo7Peer.h"
#include "sim/uSimPeer.h"
#include "tests/support/support_late.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

using namespace axo;
using namespace axo::test;
using axo::sim::TFault;
using axo::sim::TFaultKind;
using axo::sim::TFrame;
using Lines = std::vector<std::string>;
using Events = std::vector<std::pair<int64_t, int64_t>>;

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

// With nothing due, what waits on the line before a request (three stray bytes after an answer, in
// before the next request goes out) is purged: the next answer is read whole, with no retry.
TEST(LateAnswer, BytesWaitingBeforeARequestWithNothingDueArePurged)
{
    const TScopedClock clock{kFastClock};
    sim::TSimPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    peer.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1], 0x22, 0x33, 0x44, 0x55, 0x66); });
    TFault stray(TFaultKind::Stray, 1, 1, 0, 20);
    stray.After = 1;  // after the second answer
    peer.InjectFault(stray);
    std::vector<int> answers;
    bool strayCame = false;
    const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
        for (uint8_t k = 1; k <= 4; ++k) {
            if (k == 3)
                strayCame = peer.WaitForHeldAnswers(std::chrono::seconds(10));
            j.Command(1, k);
            answers.push_back(j.AnswerByte(1));
        }
    });
    ASSERT_TRUE(run.Ended);
    EXPECT_TRUE(strayCame);
    EXPECT_EQ(answers, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(peer.Requests().size(), 4u) << "no request was retried";
    EXPECT_EQ(EventPairs(run.Events).back(), (std::pair<int64_t, int64_t>{evJobDone, 7}));
}

// A begun write whose request after a lost one is refused with an exception: that answer may have been
// the lost request's, so the write goes on to its end, then fails as out of step and asks for a new
// read. Before the write began the same exception ends the job at once.
TEST(LateAnswer, AnExceptionTakenInDoubtLetsABegunWriteGoToItsEnd)
{
    const TScopedClock clock{kFastClock};
    struct Case {
        const char* name;
        bool writing;
        int sent;  // requests that reached the device, the lost one's retry not counted
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"a write", true, 6, err::kPortIo, kOutOfStepWriteMessage},
        {"a read", false, 4, err::kDeviceException, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::TSimPeer peer;
        ASSERT_TRUE(peer.IsOpen());
        peer.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1], 0x22, 0x33, 0x44, 0x55, 0x66); });
        TFault lost(TFaultKind::Silence, 1, 1);
        lost.After = 2;  // the third request
        peer.InjectFault(lost);
        TFault refused(TFaultKind::ExceptionStatus, 1, 1);
        refused.After = 1;  // the fourth, after the third one's retry
        peer.InjectFault(refused);
        const auto run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
            if (c.writing)
                j.AnnounceWrite();
            const TFnJob::TAcknowledged writes(j);
            for (uint8_t k = 1; k <= 6; ++k)
                j.Command(1, k);
        });
        ASSERT_TRUE(run.Ended);
        std::vector<int> sent;
        for (const TFrame& f : peer.Requests())
            if (sent.empty() || sent.back() != f[1])
                sent.push_back(f[1]);
        EXPECT_EQ(static_cast<int>(sent.size()), c.sent);
        const TJobFailure failure = run.Failure();
        EXPECT_EQ(failure.Code, c.code);
        if (c.message) {
            EXPECT_EQ(failure.Message, c.message);
        }
        EXPECT_EQ(failure.OutOfStep, c.writing);
    }
}

// What the line does to the answers of one job, in order: each event a few answers after the one
// before, its request retried, and the answers between in time but not at once, so that an answer
// taken a request late would show in the values.
enum class TLine { Late, Lost, Stray };
struct TLineEvent {
    TLine What;
    double Factor = 0;  // Late: times the read deadline of the request
};

struct TLateRow {
    std::string Name;
    std::vector<TLineEvent> Events;
    double NoisePerSecond = 0;  // random bytes towards the client, the whole job long; answers come at once
    bool MustSucceed = true;    // else the job may also fail as out of step, never with a shifted value
};

std::vector<TLateRow> LateRows()
{
    std::vector<TLateRow> rows;
    for (const double f : kLateFactors) {
        const bool covered = f <= kLateFactorRetryCovers;
        // Past the quiet waits the answer may meet a later request: then the job fails, or it does
        // not meet one and the job ends well.
        rows.push_back({"one answer late " + std::to_string(f), {{TLine::Late, f}}, 0, covered});
        if (covered)
            for (int n : {2, 3})
                rows.push_back({std::to_string(n) + " answers late " + std::to_string(f),
                                std::vector<TLineEvent>(n, {TLine::Late, f}), 0, true});
    }
    rows.push_back({"a lost answer then a late one", {{TLine::Lost}, {TLine::Late, 1.2}}});
    rows.push_back({"a lost answer then three stray bytes", {{TLine::Lost}, {TLine::Stray}}});
    rows.push_back({"line noise, 50 bytes a second", {}, 50});
    rows.push_back({"line noise, 800 bytes a second", {}, 800});
    return rows;
}

// One row's job on a device of one framing: what it asked and what it read, and how it ended.
struct TLateRun {
    std::vector<int> Asked;
    std::vector<int> Read;
    TJobRun Run;
};

constexpr int kAnswersBefore = 2;  // in time before the first event
constexpr int kAnswersBetween = 3;  // slow but in time after each event, its retry first
constexpr int64_t kSlowMs = 100;
constexpr int kLeastRequests = 12;
constexpr int64_t kPastTheLastMs = 1500;  // the job goes on so long after the latest answer is due

// The faults of a row for a device whose faults count answers as TFault and TAxo7Fault do.
template <class TFaultOf, class TPeer>
void InjectRow(TPeer& peer, const TLateRow& row, int64_t deadlineMs, const TFaultOf& make)
{
    for (size_t k = 0; k < row.Events.size(); ++k) {
        auto f = make(row.Events[k].What, LateMs(row.Events[k].Factor, deadlineMs));
        f.After = k == 0 ? kAnswersBefore : 0;
        f.ThenLate = kAnswersBetween;
        f.ThenDelayMs = kSlowMs;
        peer.InjectFault(f);
    }
    if (row.Events.empty())
        return;
    auto slow = make(TLine::Late, kSlowMs);
    slow.Count = -1;
    peer.InjectFault(slow);
}

// Requests until at least kLeastRequests are done and the latest answer of the row is well past,
// so that it meets a later request where it can.
void Requests(const TLateRow& row, int64_t deadlineMs, const std::function<void(int)>& request)
{
    int64_t latestMs = 0;
    for (const TLineEvent& e : row.Events)
        latestMs = std::max(latestMs, LateMs(e.Factor, deadlineMs));
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(latestMs + kPastTheLastMs);
    for (int k = 1; k <= kLeastRequests || std::chrono::steady_clock::now() < until; ++k)
        request(k);
}

TLateRun RunLoggerRow(const TLateRow& row)
{
    TLateRun r;
    sim::TSimPeer peer;
    if (!peer.IsOpen())
        return r;
    peer.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1], f[2]); });
    InjectRow(peer, row, kDeadline, [](TLine what, int64_t lateMs) {
        switch (what) {
        case TLine::Late: return TFault(TFaultKind::Late, 1, 1, 0, lateMs);
        case TLine::Lost: return TFault(TFaultKind::Silence, 1, 1);
        case TLine::Stray: return TFault(TFaultKind::Stray, 1, 1, 0, 20);
        }
        return TFault();
    });
    peer.SetLineNoise(row.NoisePerSecond, 7);
    r.Run = RunJob(peer.SlavePath(), [&](TFnJob& j) {
        Requests(row, kDeadline, [&](int k) {
            r.Asked.push_back(k);
            j.Command(1, static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8));
            r.Read.push_back(j.AnswerByte(1) | j.AnswerByte(2) << 8);
        });
    });
    peer.SetLineNoise(0);
    return r;
}

TLateRun RunAxo7Row(const TLateRow& row)
{
    TLateRun r;
    auto device = std::make_shared<sim::TSimAxo7>();
    auto state = device->State();
    for (size_t a = 0; a < state.Memory.size(); ++a)
        state.Memory[a] = static_cast<uint8_t>(a * 7 + 3);
    device->SetState(state);
    sim::TSimAxo7Peer peer{device};
    if (!peer.IsOpen())
        return r;
    constexpr int64_t kAxo7Deadline = 1000;
    static constexpr uint8_t kReadMemory = 39;
    using sim::TAxo7Fault;
    using sim::TAxo7FaultKind;
    InjectRow(peer, row, kAxo7Deadline, [](TLine what, int64_t lateMs) {
        TAxo7Fault f(TAxo7FaultKind::Late, 1, kReadMemory);
        switch (what) {
        case TLine::Late: f.DelayMs = lateMs; break;
        case TLine::Lost: f.Kind = TAxo7FaultKind::Silence; break;
        case TLine::Stray: f.Kind = TAxo7FaultKind::Stray; f.DelayMs = 20; break;
        }
        return f;
    });
    peer.SetLineNoise(row.NoisePerSecond, 7);
    r.Run = RunAxo7Job(peer.SlavePath(), [&](TFnJob1V0& j) {
        Requests(row, kAxo7Deadline, [&](int k) {
            const auto a = static_cast<uint8_t>(k);
            r.Asked.push_back((a * 7 + 3) & 0xFF);
            j.ExecuteCommand(axo7::ReadMemory(a));
            r.Read.push_back(j.AnswerByte(2));
        });
    });
    peer.SetLineNoise(0);
    return r;
}

// Every row's job ends well with every value its own, or (where the row allows) fails as out of
// step; never does a job end well with another request's answer. The rows run at once, each on a
// device of its own, since they mostly wait for the line.
void CheckLateRows(const std::function<TLateRun(const TLateRow&)>& runRow)
{
    const TScopedClock clock{kFastClock};
    const std::vector<TLateRow> rows = LateRows();
    std::vector<std::future<TLateRun>> runs;
    for (const TLateRow& row : rows)
        runs.push_back(std::async(std::launch::async, runRow, row));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].Name);
        const TLateRun r = runs[i].get();
        std::string log;
        for (const std::string& line : r.Run.Log)
            log += line + " | ";
        ASSERT_TRUE(r.Run.Ended) << log;
        const auto end = EventPairs(r.Run.Events).back();
        if (end.first == evJobDone) {
            EXPECT_EQ(r.Read, r.Asked) << "a job that ends well read every value of its own";
            continue;
        }
        EXPECT_FALSE(rows[i].MustSucceed) << log;
        EXPECT_EQ(end.second, err::kPortIo);
        EXPECT_TRUE(r.Run.Failure().OutOfStep);
        EXPECT_EQ(r.Run.Log.back(), std::string("Exception #5 : ") + kOutOfStepMessage);
    }
}

TEST(LateAnswerTable, LoggerJobsGetTheirOwnAnswersOrFailAsOutOfStep)
{
    CheckLateRows(RunLoggerRow);
}

TEST(LateAnswerTable, Axo7JobsGetTheirOwnAnswersOrFailAsOutOfStep)
{
    CheckLateRows(RunAxo7Row);
}

}  // namespace
