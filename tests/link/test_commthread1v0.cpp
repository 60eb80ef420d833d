// The AXO7 transport against the simulated AXO7 device on a pseudo-terminal: frames, the device
// exceptions, bad answers and their retries, the completion poll, the identification, the versions.
#include "support_link.h"

#include "link/uAxo7CommandSet.h"
#include "link/uCrc.h"
#include "link/uDeviceConstants.h"
#include "link/uExceptions1V0.h"
#include "link/uVersion.h"
#include "sim/uSimAxo7Peer.h"
#include "tests/support/support_late.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

using namespace axo;
using namespace axo::test;
using axo::sim::TAxo7Fault;
using axo::sim::TAxo7FaultKind;
using axo::sim::TSimAxo7;
using axo::sim::TSimAxo7Exception;
using axo::sim::TSimAxo7Peer;
using Events = std::vector<std::pair<int64_t, int64_t>>;
using Lines = std::vector<std::string>;

namespace {

// Each test gets a new simulated device, a peer that serves it on a pseudo-terminal, and a scoped
// clock. SetUp stops the test if the peer's terminal did not open.
class CommThread1V0 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.IsOpen()); }

    // Counts only log lines equal to the whole given line, not lines that merely contain it.
    size_t CountOf(const std::vector<std::string>& log, const std::string& line) const
    {
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }
    // Lists the command byte of each request the peer recorded, in the order Requests returns
    // them.
    std::vector<uint8_t> Commands() const
    {
        std::vector<uint8_t> out;
        for (const auto& r : peer.Requests())
            out.push_back(r.Command);
        return out;
    }

    // The clock lives for the whole test, so it covers every job the test runs.
    TScopedClock clock{kFastClock};
    std::shared_ptr<TSimAxo7> device = std::make_shared<TSimAxo7>();
    // Declared after device, so the shared pointer is already built when the peer takes it.
    TSimAxo7Peer peer{device};
};

// Reads the file number through the completion poll.
void ReadFileNumber(TFnJob1V0& j, uint16_t& out)
{
    // The command's own answer holds zeros, so the value comes from the answer of the completion
    // poll that ExecuteCommand runs after it.
    j.ExecuteCommand(axo7::ReadMemory(98));
    // The word starting at answer byte 2. The simulated device answers 1234.
    out = j.AnswerWord(2);
}

}  // namespace

TEST(Axo7Frame, RequestOnTheWireCarriesTheCrc16HighByteFirst)
{
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc16(check), 0x4B37);
    // Command 33|0x40 is 0x61. Byte 0 becomes 0x80|(0x61&0x3F) = 0xA1 = 0x80|33, so bit 6 of the
    // command never reaches the wire.
    const TAxo7Frame f = TAxo7Request{33 | 0x40, {0, 0, 0, 0, 1}}.Encode();
    EXPECT_EQ(f[0], 0x80 | 33);  // 0x80 OR (command AND 0x3F)
    // The CRC covers bytes 0..5, the command byte and the five parameters.
    const uint16_t crc = Crc16(f.data(), 6);
    EXPECT_EQ(f[6], crc >> 8);
    EXPECT_EQ(f[7], crc & 0xFF);
    ASSERT_TRUE(TAxo7Request::Decode(f));
    auto damaged = f;
    // Flipping one bit of the CRC high byte must make Decode reject the frame.
    damaged[6] ^= 1;
    EXPECT_FALSE(TAxo7Request::Decode(damaged));
}

TEST(Axo7Frame, AnswerChecksAndBigEndianWords)
{
    // SealAxo7Answer appends the CRC to the six bytes, which makes the eight-byte answer that
    // CheckAxo7Answer expects.
    const auto good = SealAxo7Answer({0x27, 0, 0x12, 0x34, 0, 0});
    EXPECT_EQ(CheckAxo7Answer(good, 8), TAxo7Check::Valid);
    EXPECT_EQ(BigEndianWord(good, 2), 0x1234);
    auto h = good;
    h[6] ^= 1;
    auto l = good;
    l[7] ^= 1;
    // 0xA7 differs from the good first byte 0x27 only in bit 7, and that alone makes the check
    // report NoAnswerBit.
    auto bit7 = SealAxo7Answer({0xA7, 0, 0, 0, 0, 0});
    EXPECT_EQ(CheckAxo7Answer(h, 8), TAxo7Check::BadCrcH);
    EXPECT_EQ(CheckAxo7Answer(l, 8), TAxo7Check::BadCrcL);
    EXPECT_EQ(CheckAxo7Answer(bit7, 8), TAxo7Check::NoAnswerBit);
    // Five of the expected eight bytes count as a bad length. No bytes at all count as a timeout
    // instead.
    EXPECT_EQ(CheckAxo7Answer(std::span(good).first(5), 8), TAxo7Check::BadLength);
    EXPECT_EQ(CheckAxo7Answer({}, 8), TAxo7Check::Timeout);
}

TEST(Axo7Version, HighestKnownVersions)
{
    struct Case {
        uint16_t type, version;
        bool known;
    };
    // For example, type 1 knows versions up to 0x0212 but not 0x0213, and types 19 and 21 know no
    // version at all.
    const Case cases[] = {
        {1, 0x0212, true}, {1, 0x0213, false},  {19, 0x0001, false}, {21, 0x0001, false},
        {0, 0x0100, true}, {20, 0x0101, false}, {17, 0x0100, true},  {17, 0x0101, false},
        {2, 0x0122, true}, {3, 0x0114, true},   {12, 0x0115, false}, {4, 0x0108, true},
        {8, 0x0118, true}, {8, 0x0119, false},  {15, 0x0104, true},  {15, 0x0105, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsKnownVersion(c.type, c.version), c.known) << c.type << " " << c.version;
    // Type 19 counts as a base type even though it has no known version.
    EXPECT_TRUE(IsBaseType(19));
}

TEST(Axo7Version, EveryTypeKnowsUpToItsHighestVersion)
{
    struct Row {
        std::vector<uint16_t> types;
        std::optional<uint16_t> highest;  // none: no version of the type is known
    };
    const Row rows[] = {
        {{0, 5, 6, 7, 9, 10, 11, 13, 14, 16, 17, 18, 20}, 0x0100},
        {{1}, 0x0212},
        {{2}, 0x0122},
        {{3, 12}, 0x0114},
        {{4}, 0x0108},
        {{8}, 0x0118},
        {{15}, 0x0104},
        {{19, 21, 22, 100, 0xFFFF}, std::nullopt},
    };
    for (const auto& row : rows) {
        for (uint16_t type : row.types) {
            // Types with no known version reject even version 0x0000.
            if (!row.highest) {
                EXPECT_FALSE(IsKnownVersion(type, 0x0000)) << type;
                EXPECT_FALSE(IsKnownVersion(type, 0x0100)) << type;
                continue;
            }
            // Every other type accepts all versions from 0x0000 to its highest and rejects the
            // next one up and 0xFFFF.
            EXPECT_TRUE(IsKnownVersion(type, 0x0000)) << type;
            EXPECT_TRUE(IsKnownVersion(type, *row.highest)) << type;
            // The sum is computed as int and cast back. No wrap occurs, since the largest highest
            // is 0x0212.
            EXPECT_FALSE(IsKnownVersion(type, static_cast<uint16_t>(*row.highest + 1))) << type;
            EXPECT_FALSE(IsKnownVersion(type, 0xFFFF)) << type;
        }
    }
}

TEST_F(CommThread1V0, JobOpensAt115200AndPostsItsMode)
{
    std::atomic<int> baud{0};
    uint16_t fileNumber = 0;
    const auto run = RunAxo7Job(
        peer.SlavePath(),
        [&](TFnJob1V0& j) {
            // Sampled inside the body, while the job holds the port open.
            baud = peer.LineBaud();
            ReadFileNumber(j, fileNumber);
        },
        kAxo7ModeWrite);
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(baud, 115200);
    // The second value of the start and done events is the posted mode: 2 here for kAxo7ModeWrite.
    // Jobs run without a mode argument post 1.
    EXPECT_EQ(EventPairs(run.Events), (Events{{evJobStarted, 2}, {evJobDone, 2}}));
    EXPECT_EQ(fileNumber, 1234);  // read from the poll's answer: the command's own answer holds zeros
    // One execute sends the command itself (39) and then a single completion poll.
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{39, kAxo7PollCommand}));
    EXPECT_EQ(run.Log, (Lines{"Start.."}));
}

TEST_F(CommThread1V0, JobFailures)
{
    struct Case {
        const char* name;
        std::string port;  // "*" = the peer
        TFnJob1V0::TBody body;
        Events events;
        std::string lastLog;
    };
    // A port that won't open posts only error 2, with no start event. A null body posts error 4
    // with an empty message. An empty port name lets the job start, and the first send fails with
    // 5 "ClearCommError". Any other exception maps to 0 with its what() text.
    const Case cases[] = {
        {"port cannot be opened",
         "/dev/axo-no-such-port",
         [](TFnJob1V0&) {},
         {{evJobError, 2}},
         "Exception #2 : /dev/axo-no-such-port: " + std::string(std::strerror(ENOENT))},
        {"Process not overridden", "*", nullptr, {{evJobStarted, 1}, {evJobError, 4}}, "Exception #4 : "},
        {"empty port name",
         "",
         [](TFnJob1V0& j) { j.SendCommand(axo7::InterfaceIdentity()); },
         {{evJobStarted, 1}, {evJobError, 5}},
         "Exception #5 : ClearCommError"},
        {"other exception",
         "*",
         [](TFnJob1V0&) { throw std::runtime_error("boom"); },
         {{evJobStarted, 1}, {evJobError, 0}},
         "Exception #0 : boom"},
    };
    for (const auto& c : cases) {
        // "*" stands for the peer's terminal. Any other string is used as the port path.
        const auto run = RunAxo7Job(c.port == "*" ? peer.SlavePath() : c.port, c.body);
        ASSERT_TRUE(run.Ended) << c.name;
        EXPECT_EQ(EventPairs(run.Events), c.events) << c.name;
        ASSERT_FALSE(run.Log.empty()) << c.name;
        EXPECT_EQ(run.Log.back(), c.lastLog) << c.name;
    }
}

TEST_F(CommThread1V0, DeviceExceptionCodesRaiseTheirErrors)
{
    struct Case {
        uint8_t deviceCode;
        int error;
        std::string message;
    };
    // Device codes 1, 2, 3 and 5 become errors 9, 10, 11 and 13 with an empty message. Every other
    // code here, 0 and 255 included, becomes 14 with the code in decimal as its message.
    const Case cases[] = {{1, 9, ""},   {2, 10, ""},  {3, 11, ""},  {5, 13, ""},
                          {0, 14, "0"}, {6, 14, "6"}, {7, 14, "7"}, {255, 14, "255"}};
    // The same mapping holds whether the exception answers the command itself or its completion
    // poll.
    for (bool inPoll : {false, true}) {
        for (const auto& c : cases) {
            // Injects the exception once, for command 39.
            device->InjectException({39, c.deviceCode, inPoll, 1});
            const auto run = RunAxo7Job(peer.SlavePath(), [](TFnJob1V0& j) { j.ExecuteCommand(axo7::ReadMemory(98)); });
            ASSERT_TRUE(run.Ended);
            const std::string what = std::to_string(c.deviceCode) + (inPoll ? " in the poll" : "");
            EXPECT_EQ(EventPairs(run.Events), (Events{{evJobStarted, 1}, {evJobError, c.error}})) << what;
            EXPECT_EQ(run.Failure().Message, c.message) << what;
            // Each exception answer adds exactly one "Exception= <code>" line to the log.
            EXPECT_EQ(CountOf(run.Log, "Exception= " + std::to_string(c.deviceCode)), 1u) << what;
        }
    }
}

TEST_F(CommThread1V0, BusyIsAskedAgainUntilItEnds)
{
    // Three busy answers to command 39, then five to its poll. Busy is logged as code 4, hence
    // eight "Exception= 4" lines and a successful read.
    device->InjectException({39, kAxo7Busy, false, 3});
    device->InjectException({39, kAxo7Busy, true, 5});
    uint16_t fileNumber = 0;
    const auto run = RunAxo7Job(peer.SlavePath(), [&](TFnJob1V0& j) { ReadFileNumber(j, fileNumber); });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(EventPairs(run.Events), (Events{{evJobStarted, 1}, {evJobDone, 1}}));
    EXPECT_EQ(fileNumber, 1234);
    EXPECT_EQ(CountOf(run.Log, "Exception= 4"), 8u);
    EXPECT_EQ(CountOf(run.Log, "Sleep 1"), 3u);  // 100 ms apart
    EXPECT_EQ(CountOf(run.Log, "Sleep 3"), 5u);  // 10 ms apart
    const auto commands = Commands();
    // Three busy answers plus the accepted send make four sends of 39. Five busy polls plus the
    // good one make six polls.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), 39), 4);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kAxo7PollCommand), 6);
}

TEST_F(CommThread1V0, BadAnswersAreLoggedAndRepeated)
{
    struct Case {
        TAxo7FaultKind kind;
        std::string line;
    };
    const Case cases[] = {{TAxo7FaultKind::BadCrcH, "bad crc H"},
                          {TAxo7FaultKind::BadCrcL, "bad crc L"},
                          {TAxo7FaultKind::AnswerBit, "no answer bit"},
                          {TAxo7FaultKind::Short, "bad length"},
                          {TAxo7FaultKind::Silence, "Timeout"}};
    struct Stage {
        uint8_t command;
        const char* sleep;
    };
    // A plain request, the command of an execute and its poll.
    const Stage stages[] = {{1, "Sleep 0"}, {39, "Sleep 1"}, {kAxo7PollCommand, "Sleep 3"}};
    for (const auto& c : cases) {
        for (const auto& s : stages) {
            // The fault spoils the next two answers to the stage's command, so the third attempt
            // succeeds.
            peer.InjectFault({c.kind, 2, s.command});
            uint16_t type = 0;
            uint16_t fileNumber = 0;
            const auto run = RunAxo7Job(peer.SlavePath(), [&](TFnJob1V0& j) {
                if (s.command == 1) {
                    j.SendCommand(axo7::InterfaceIdentity());
                    type = j.AnswerWord(2);
                } else {
                    ReadFileNumber(j, fileNumber);
                }
            });
            ASSERT_TRUE(run.Ended);
            const std::string what = c.line + " at " + std::to_string(s.command);
            EXPECT_EQ(EventPairs(run.Events), (Events{{evJobStarted, 1}, {evJobDone, 1}})) << what;
            // A plain request reads the interface type, 1. The execute stages read the file
            // number, 1234.
            EXPECT_EQ(s.command == 1 ? type : fileNumber, s.command == 1 ? 1 : 1234) << what;
            EXPECT_EQ(CountOf(run.Log, c.line), 2u) << what;
            EXPECT_EQ(CountOf(run.Log, s.sleep), 2u) << what;
            // Cleared so the next pair starts with no fault left over.
            peer.ClearFaults();
        }
    }
}

TEST_F(CommThread1V0, NoGoodAnswerEndsOnlyWithTheTerminateRequest)
{
    for (uint8_t command : {uint8_t{1}, uint8_t{39}, kAxo7PollCommand}) {
        peer.ClearLog();
        // A count of -1 spoils every answer, so the job keeps retrying and no good answer ever
        // arrives.
        peer.InjectFault({TAxo7FaultKind::AnswerBit, -1, command});
        const auto run = RunAxo7Job(
            peer.SlavePath(),
            [&](TFnJob1V0& j) {
                if (command == 1)
                    j.SendCommand(axo7::InterfaceIdentity());
                else
                    j.ExecuteCommand(axo7::ReadMemory(98));
            },
            kAxo7ModeRead,
            [&](const TJobHandle& job) {
                // Counts how many requests with this command the peer has seen so far.
                const auto asked = [&] {
                    const auto r = peer.Requests();
                    return std::count_if(r.begin(), r.end(), [&](const auto& q) { return q.Command == command; });
                };
                // Waits, up to 2 s per step, for at least three attempts or for the job to stop.
                // It then terminates, which is the only way this job ends: error kCancelled.
                while (asked() < 3 && job.Running())
                    peer.WaitForRequests(peer.Requests().size() + 1, std::chrono::milliseconds(2000));
                job.Terminate();
            });
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(EventPairs(run.Events), (Events{{evJobStarted, 1}, {evJobError, err::kCancelled}})) << +command;
        EXPECT_GE(std::count(run.Log.begin(), run.Log.end(), "no answer bit"), 3) << +command;
        peer.ClearFaults();
    }
}

TEST_F(CommThread1V0, AnswerCharacters)
{
    // Module registers 0..2 come back as answer bytes 3..5.
    auto state = device->State();
    sim::TSimAxo7Module module;
    module.Type = 8;
    const uint8_t bytes[] = {16, 65, 126, 96, 32, 95, 97, 125, 0, 200};
    std::copy(std::begin(bytes), std::end(bytes), module.Registers.begin());
    state.Modules = {module};
    device->SetState(state);
    std::string chars;
    const auto run = RunAxo7Job(peer.SlavePath(), [&](TFnJob1V0& j) {
        for (uint8_t a = 0; a < 10; a += 3) {
            j.ExecuteCommand(axo7::ReadRegisters(1, a));
            for (uint16_t pos = 3; pos <= 5 && chars.size() < 10; ++pos)
                chars += j.AnswerChar(pos);
        }
    });
    // Byte 16 becomes 0xB0. 32 and the printable 65, 95, 97 and 125 pass unchanged. 126, 96, 0 and
    // 200 all come out as spaces.
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(chars, std::string("\xB0"
                                 "A  ") +
                         " _a}  ");
}

TEST_F(CommThread1V0, IdentificationOfInterfaceAndBase)
{
    struct Case {
        const char* name;
        std::function<void(sim::TSimAxo7State&)> change;
        int error;  // 0: done
        std::vector<uint8_t> commands;
    };
    // The full identification sequence: requests 0, 1 and 11, then 32 and 33, each followed by its
    // completion poll.
    const std::vector<uint8_t> all{0, 1, 11, 32, kAxo7PollCommand, 33, kAxo7PollCommand};
    // An interface without echo ends after request 0 and a base without echo after 32 and its
    // poll, both as done. A wrong interface type or a newer interface version fails with 30 after
    // 0 and 1. A rejected base fails with 30 only after the full sequence.
    const Case cases[] = {
        {"known device", [](auto&) {}, 0, all},
        {"interface without echo", [](auto& s) { s.InterfaceEcho = false; }, 0, {0}},
        {"base without echo", [](auto& s) { s.BaseEcho = false; }, 0, {0, 1, 11, 32, kAxo7PollCommand}},
        {"interface of another type", [](auto& s) { s.InterfaceType = 2; }, 30, {0, 1}},
        {"newer interface", [](auto& s) { s.InterfaceVersion = 0x0213; }, 30, {0, 1}},
        {"base of another type", [](auto& s) { s.BaseType = 16; }, 30, all},
        {"newer base", [](auto& s) { s.BaseVersion = 0x0101; }, 30, all},
    };
    for (const auto& c : cases) {
        auto state = TSimAxo7::VentrioState();
        c.change(state);
        device->SetState(state);
        peer.ClearLog();
        const auto run =
            RunAxo7Job(peer.SlavePath(), [](TFnJob1V0& j) { j.Identify([](uint16_t type) { return type == 17; }); });
        ASSERT_TRUE(run.Ended) << c.name;
        // Only the last event is compared. Done carries mode 1, error carries the code.
        EXPECT_EQ(EventPairs(run.Events).back(),
                  (std::pair<int64_t, int64_t>(c.error ? evJobError : evJobDone, c.error ? c.error : 1)))
            << c.name;
        EXPECT_EQ(Commands(), c.commands) << c.name;
    }
    // The probe bytes go out with both echoes.
    const auto requests = peer.Requests();
    EXPECT_EQ(requests[0].Params, (std::array<uint8_t, 5>{1, 0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(requests[3].Params, requests[0].Params);
}

// An answer that comes after its deadline, to a command or to its completion poll, but within the
// quiet times around the retry, is never taken for the answer of a later request: every read gets the
// memory byte it asked for.
TEST_F(CommThread1V0, ALateAnswerIsNeverTakenForTheNextRequest)
{
    auto state = device->State();
    // Each address holds its own value plus 100, so each answer shows which address it answers.
    for (uint8_t a : {10, 20, 30, 40})
        state.Memory[a] = static_cast<uint8_t>(a + 100);
    device->SetState(state);
    struct Case {
        uint8_t command;
        const char* sleep;
    };
    const Case cases[] = {{39, "Sleep 1"}, {kAxo7PollCommand, "Sleep 3"}};
    for (const Case& c : cases) {
        for (const double late : kLateFactors) {
            // Lateness factors beyond kLateFactorRetryCovers are skipped.
            if (late > kLateFactorRetryCovers)
                continue;
            SCOPED_TRACE(std::to_string(c.command) + " late " + std::to_string(late));
            peer.ClearFaults();
            peer.ClearLog();
            TAxo7Fault fault(TAxo7FaultKind::Late, 1, c.command);
            // The factor is in seconds and becomes DelayMs in milliseconds.
            fault.DelayMs = static_cast<int64_t>(late * 1000);
            fault.After = 1;     // of the second read
            fault.ThenLate = 6;  // in time, but not at once, and on past the late answer
            fault.ThenDelayMs = 300;
            peer.InjectFault(fault);
            std::vector<int> bytes;
            const auto run = RunAxo7Job(peer.SlavePath(), [&](TFnJob1V0& j) {
                for (uint8_t a : {10, 20, 30, 40}) {
                    j.ExecuteCommand(axo7::ReadMemory(a));
                    bytes.push_back(j.AnswerByte(2));
                }
            });
            ASSERT_TRUE(run.Ended);
            EXPECT_EQ(EventPairs(run.Events), (Events{{evJobStarted, 1}, {evJobDone, 1}}));
            EXPECT_EQ(bytes, (std::vector<int>{110, 120, 130, 140}));
            // The single late answer costs exactly one timeout and one retry sleep.
            EXPECT_EQ(run.Log, (Lines{"Start..", "Timeout", c.sleep}));
            // In each list the retried request appears twice in a row: the second read's command
            // 39 in the first, its completion poll in the second. Nothing else is repeated.
            EXPECT_EQ(Commands(), c.command == 39 ? (std::vector<uint8_t>{39, 10, 39, 39, 10, 39, 10, 39, 10})
                                                  : (std::vector<uint8_t>{39, 10, 39, 10, 10, 39, 10, 39, 10}));
            peer.ClearFaults();
        }
    }
}

