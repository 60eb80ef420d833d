// A job whose port the program's own port search probes right now waits for the probe and then runs;
// a port that anyone else holds fails the job at once with the system's reason, as before.
#include "support_link.h"

#include "common/uWinTools1V4.h"
#include "link/uAxo7CommandSet.h"
#include "link/uAxoPortList.h"
#include "link/uExceptions1V0.h"
#include "link/uLoggerFrame.h"
#include "link/uRS232c1V2.h"
#include "link/uSearchProbe.h"
#include "platform/uDeviceMap.h"
#include "sim/uSimAxo7Peer.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRegistration.h"
#include "tests/support/support_files.h"
#include "tests/support/support_wait.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace axo;
using namespace axo::test;
using axo::sim::TFault;
using axo::sim::TFaultKind;
using axo::sim::TFrame;
using axo::sim::TSimPeer;
using Events = std::vector<std::pair<int64_t, int64_t>>;

namespace {

// A port held the way the port search holds it for a probe: recorded, then opened in the probe's mode.
class TProbing {
public:
    explicit TProbing(const std::string& name) : hold_(std::in_place, name), port_(OpenComPort(name, 9600, kPortModeProbe))
    {
    }
    bool IsOpen() const { return port_.IsOpen(); }
    // The probe ends as the search's does: the port closed, then the record gone.
    void End()
    {
        port_.Close();
        hold_.reset();
    }

private:
    std::optional<TSearchProbeHold> hold_;
    TSerialPort port_;
};

// Far beyond the few seconds that a probe of the search holds a port at most.
constexpr std::chrono::seconds kProbeOutlasted{30};

std::string BusyText(const std::string& port)
{
    return "Kann seriellen Port nicht öffnen !\n\r" + port + ": " + std::strerror(EBUSY);
}

bool Finished(const TJobHandle& job)
{
    return job.State() == TJobState::Finished;
}

// The wait of a test for a job that must not wait for a probe: it ends, and never waits meanwhile.
void ExpectEndsWithoutWaiting(const TJobHandle& job)
{
    EXPECT_TRUE(WaitUntil([&] { return Finished(job); },
                          {WrongWhen([] { return JobsWaitingForProbe() > 0; },
                                     "the job waits for a port that its port search does not hold")}));
}

void ExpectWaitsForTheProbe(const TJobHandle& job)
{
    EXPECT_TRUE(WaitUntil([] { return JobsWaitingForProbe() == 1; },
                          {EndedBefore([&] { return Finished(job); }, [] { return JobsWaitingForProbe() == 1; },
                                       "it waited for the probe")}));
}

class PortBusy : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logger.IsOpen());
        ASSERT_TRUE(axo7.IsOpen());
        logger.SetHandler(1, [](const TFrame& f) { return sim::Answer8(0x01, f[1], 0x22, 0x33); });
    }
    void TearDown() override { EXPECT_EQ(JobsWaitingForProbe(), 0u); }

    TScopedClock clock{kFastClock};
    TSimPeer logger;
    sim::TSimAxo7Peer axo7{std::make_shared<sim::TSimAxo7>()};
};

}  // namespace

TEST_F(PortBusy, AJobWaitsOnlyForAProbeOfItsOwnPortSearch)
{
    enum class TFamily { Logger, Axo7 };
    enum class THolder {
        Search,                     // the search probes the job's port
        SearchJobByLink,            // the search probes the device, the job names it by a link
        OtherProgram,               // another handle holds the job's port, the search probes nothing
        OtherWhileSearchProbesElse  // another handle holds it while the search probes another port
    };
    enum class TMeanwhile { Nothing, EndProbe, Cancel };  // what happens once the job waits
    struct Case {
        const char* name;
        TFamily family;
        THolder holder;
        TMeanwhile meanwhile;
        bool waits;
        Events events;
        bool busy;  // the job failed with the busy port's text
    };
    const Case cases[] = {
        {"a logger job, the probe ends", TFamily::Logger, THolder::Search, TMeanwhile::EndProbe, true,
         {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobDone, 7}}, false},
        {"an AXO7 job, the probe ends", TFamily::Axo7, THolder::Search, TMeanwhile::EndProbe, true,
         {{evJobStarted, kAxo7ModeRead}, {evJobDone, kAxo7ModeRead}}, false},
        {"the job names the port by a link", TFamily::Logger, THolder::SearchJobByLink,
         TMeanwhile::EndProbe, true, {{evBaudRate, 9600}, {evJobStarted, 7}, {evJobDone, 7}}, false},
        {"a logger job, another program holds the port", TFamily::Logger, THolder::OtherProgram, TMeanwhile::Nothing,
         false, {{evJobError, err::kPortOpen}}, true},
        {"an AXO7 job, another program holds the port", TFamily::Axo7, THolder::OtherProgram, TMeanwhile::Nothing,
         false, {{evJobError, err::kPortOpen}}, true},
        {"another program holds it, the search probes another port", TFamily::Logger,
         THolder::OtherWhileSearchProbesElse, TMeanwhile::Nothing, false, {{evJobError, err::kPortOpen}}, true},
        {"the job is cancelled while it waits", TFamily::Logger, THolder::Search, TMeanwhile::Cancel, true,
         {{evJobError, err::kCancelled}}, false},
        {"the probe outlasts a probe's longest", TFamily::Logger, THolder::Search, TMeanwhile::Nothing, true,
         {{evJobError, err::kPortOpen}}, true},
    };
    const TScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string device = c.family == TFamily::Axo7 ? axo7.SlavePath() : logger.SlavePath();
        std::string port = device;
        if (c.holder == THolder::SearchJobByLink) {
            port = dir.File("ttyUSB-by-id");
            std::filesystem::remove(port);
            ASSERT_EQ(::symlink(device.c_str(), port.c_str()), 0);
        }
        TSimPeer elsewhere;
        std::optional<TProbing> probing;
        TSerialPort other;
        switch (c.holder) {
        case THolder::Search:
        case THolder::SearchJobByLink: probing.emplace(device); break;
        case THolder::OtherProgram: ASSERT_TRUE(other.Open(device)); break;
        case THolder::OtherWhileSearchProbesElse:
            ASSERT_TRUE(other.Open(device));
            probing.emplace(elsewhere.SlavePath());
            break;
        }
        if (probing) {
            ASSERT_TRUE(probing->IsOpen());
        }
        const auto whileRunning = [&](const TJobHandle& job) {
            if (!c.waits) {
                ExpectEndsWithoutWaiting(job);
                return;
            }
            ExpectWaitsForTheProbe(job);
            if (c.meanwhile == TMeanwhile::EndProbe)
                probing->End();
            if (c.meanwhile == TMeanwhile::Cancel)
                job.Terminate();
            if (c.meanwhile == TMeanwhile::Nothing && !WaitUntil([&] { return Finished(job); }, kProbeOutlasted)) {
                ADD_FAILURE() << "the job still waits for the probe long after a probe's longest";
                probing->End();
            }
        };
        const TJobRun run =
            c.family == TFamily::Axo7
                ? RunAxo7Job(
                      port, [](TFnJob1V0& j) { j.ExecuteCommand(axo7::ReadMemory(98)); }, kAxo7ModeRead, whileRunning)
                : RunJobWith(
                      [&](TWindowHandle wnd, TLogCallback log) {
                          return std::make_shared<TFnJob>(wnd, port, std::move(log), [](TFnJob& j) { j.Command(1); });
                      },
                      whileRunning);
        ASSERT_TRUE(run.Ended);
        EXPECT_EQ(EventPairs(run.Events), c.events);
        if (c.busy) {
            EXPECT_EQ(ErrorText(run.Failure()), BusyText(port));
        }
        if (c.meanwhile == TMeanwhile::Cancel) {
            EXPECT_EQ(run.Log, (std::vector<std::string>{"Start..", "Exception #3 : "}));
        }
    }
}

// A baud switch closes the port and opens it again: a probe that took the port meanwhile is waited
// for too.
TEST_F(PortBusy, ABaudSwitchReopensThePortAfterTheProbe)
{
    std::optional<TProbing> probing;
    const auto run = RunJobWith(
        [&](TWindowHandle wnd, TLogCallback log) {
            return std::make_shared<TFnJob>(
                wnd, logger.SlavePath(), std::move(log),
                [](TFnJob& j) {
                    j.SetBaudIndex(4);
                    j.Command(1);
                },
                TCommOptions{10000});
        },
        [&](const TJobHandle& job) {
            // The switch request came: the job closes the port and pauses before it opens it again.
            ASSERT_TRUE(logger.WaitForRequests(1, kJobBound));
            ASSERT_TRUE(WaitUntil([&] {
                probing.emplace(logger.SlavePath());
                if (!probing->IsOpen())
                    probing.reset();
                return probing || Finished(job);
            }));
            ASSERT_TRUE(probing) << "the job reopened the port before the probe could take it";
            ExpectWaitsForTheProbe(job);
            probing->End();
        });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(EventPairs(run.Events), (Events{{evBaudRate, 9600}, {evJobStarted, 7}, {evBaudRate, 115200}, {evJobDone, 7}}));
    EXPECT_EQ(logger.Requests(), (std::vector<TFrame>{TLoggerRequest{5, {1, 4}}.Encode(), TLoggerRequest{1, {}}.Encode()}));
    EXPECT_EQ(logger.LineBaud(), 115200);
}

// The whole way: the search thread probes a simulated logger that leaves its first hellos
// unanswered, and a job started meanwhile on the same port runs once the probe has let it go.
TEST_F(PortBusy, AJobStartedWhileTheSearchProbesItsPortRunsAfterTheProbe)
{
    const TScratchDir noTty;
    SetTtyFolders(noTty.Path(), "/dev");
    SetProcFolder(noTty.Path());
    SetCmdLineArgs({});
    SetOsVersionQuery({});
    ResetPortSearch();
    TSimPeer peer(sim::MakeSimLogger(sim::TSimFamily::Axo880, 880123, "Demo"));
    ASSERT_TRUE(peer.IsOpen());
    peer.InjectFault(TFault(TFaultKind::Silence, 2, uint8_t{0}));
    const sim::TSimRegistration registration(std::string(kUsbPortValuePrefix) + "busy", peer.SlavePath());
    ASSERT_TRUE(registration.Registered());

    TMessageQueue search;
    ASSERT_EQ(StartPortSearch(search.Handle(), kSearchAllPorts), 1);
    // The probe's wake frames came: the search holds the port for its hello tries.
    ASSERT_TRUE(WaitUntil([&] { return peer.WakeCount() > 0; }));
    const auto run = RunJobWith([&](TWindowHandle wnd, TLogCallback log) {
        return std::make_shared<TFnJob>(wnd, peer.SlavePath(), std::move(log), [](TFnJob& j) { j.Command(1, 3); });
    });
    ASSERT_TRUE(run.Ended);
    EXPECT_EQ(EventPairs(run.Events), (Events{{evBaudRate, 9600}, {evJobStarted, 7}, {evJobDone, 7}}));
    ASSERT_TRUE(search.WaitFor([](const TMessage& m) { return m.Msg == kMsgPortSearch; }, kJobBound));
    TakeSearchResults();
    ASSERT_EQ(PortSearchResults().Count(), 1u);
    EXPECT_EQ(PortSearchResults()[0].SearchState, kPortStateFound) << "the probe ran to its end";
    EXPECT_EQ(PortSearchResults()[0].SerialNumber, 880123u);
    // The job's request came after every request of the probe.
    EXPECT_EQ(peer.Requests().back(), (TLoggerRequest{1, {3}}.Encode()));
    EXPECT_TRUE(StopPortSearch(kJobBound));
    ResetPortSearch();
    SetTtyFolders({}, {});
    SetProcFolder({});
}
