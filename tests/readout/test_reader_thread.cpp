// The read-out thread of the three families against a simulated logger with its flash on a
// pseudo-terminal: the search of job 1, the page read of job 2, the RAM buffer of a running
// recording, the baud switch and the AXO880's question whether to stop.
#include "readout/uReaderCommThreadB.h"

#include "common/uSettingsValues.h"
#include "link/uExceptions1V0.h"
#include "link/uJobEvents.h"
#include "sim/uSimFlash.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimMemoryLogger.h"
#include "sim/uSimRecordings.h"
#include "tests/loggers/support_loggers.h"
#include "tests/loggers/support_setup.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <type_traits>

namespace axo::test {
namespace {

using Strings = std::vector<std::string>;
using TEvents = std::vector<std::pair<int64_t, int64_t>>;

// The reader thread starts the read-out's jobs only; the AXO880's, built on the set-up thread, no
// set-up job and no bare code either.
template <class TThread, class TJob>
constexpr bool kStarts = requires(TThread& thread, TJob job, std::shared_ptr<TModuls> loggers)
{
    // True only when StartJob accepts this job type together with a shared TModuls; the
    // static_asserts below check at compile time which jobs each thread takes.
    thread.StartJob(job, loggers);
};
template <class TThread, class TJob>
constexpr bool kStartsAlone = requires(TThread& thread, TJob job)
{
    thread.StartJob(job);
};
// The AXO880 thread takes a TReaderJob with its logger list but no int, and it has no one-argument
// StartJob, neither for TSetupJob880 nor for int.
static_assert(kStarts<TReaderCommThread_AXO880, TReaderJob>);
static_assert(!kStarts<TReaderCommThread_AXO880, int>);
static_assert(!kStartsAlone<TReaderCommThread_AXO880, TSetupJob880>);
static_assert(!kStartsAlone<TReaderCommThread_AXO880, int>);
static_assert(kStarts<TReaderCommThread_AXO42, TReaderJob>);
static_assert(!kStarts<TReaderCommThread_AXO42, int>);
static_assert(!kStartsAlone<TReaderCommThread_AXO42, int>);

constexpr uint32_t kSerial = 12345;       // the simulated logger's
constexpr uint64_t kStart = 400'000'000;  // about 9 days after 2000-01-01, in 1/512 s

// ---------------------------------------------------------------- families

struct TFamily40 {
    using Thread = TReaderCommThread_AXO40;
    using TAXO = axo40::TAXO;
    using TModel = sim::TSimAXO4x;
    // Both four-channel families use the same simulated model class and tell it their family by a
    // tag.
    static std::shared_ptr<TModel> Model() { return std::make_shared<TModel>(TModel::TFamily::Axo40); }
    // Decodes a raw word as the family's own code does, so ExpectSamples can compare floats
    // exactly; the word is taken as int16_t, so 0xFFFC becomes -4.
    static float Value(const TAXO& r, int ch, uint16_t raw)
    {
        return axo40::DecodeRaw(r, ch, static_cast<int16_t>(raw));
    }
    // Empties the family's logger list; SetUp and TearDown both call it so no test sees another
    // test's loggers.
    static void ClearList() { axo40::AXOList().Clear(); }
};
struct TFamily42 {
    using Thread = TReaderCommThread_AXO42;
    using TAXO = axo42::TAXO;
    using TModel = sim::TSimAXO4x;
    static std::shared_ptr<TModel> Model() { return std::make_shared<TModel>(TModel::TFamily::Axo42); }
    static float Value(const TAXO& r, int ch, uint16_t raw)
    {
        return axo42::DecodeRaw(r, ch, static_cast<int16_t>(raw));
    }
    static void ClearList() { axo42::AXOList().Clear(); }
};
struct TFamily880 {
    using Thread = TReaderCommThread_AXO880;
    using TAXO = axo880::TAXO;
    using TModel = sim::TSimAXO880;
    static std::shared_ptr<TModel> Model() { return std::make_shared<TModel>(); }
    static float Value(const TAXO& r, int ch, uint16_t raw)
    {
        return axo880::RawToPhys(r, ch, static_cast<int16_t>(raw));
    }
    static void ClearList() { axo880::AXOList().Clear(); }
};

// ---------------------------------------------------------------- the simulated logger

template <class F>
struct TRig {
    // The model writes its recordings into the flash; the device asks the peer for the current
    // line rate on each use, and the peer sends its traffic to the device.
    TRig()
    {
        model->SetMemory(flash);
        device->SetLineRate([this] { return peer.LineBaud(); });
        peer.SetDevice(device);
    }
    // Puts a flash status into the model, that is the actual page, the RAM fill in words and the
    // recording flag, as Store and the RAM tests use it.
    void Show(const sim::TFlashStatus& status) { sim::ApplyFlashStatus(*model, status); }

    sim::TSimPeer peer;
    std::shared_ptr<sim::TSimFlash> flash = std::make_shared<sim::TSimFlash>();
    // Members are built in declaration order, so the model exists before device takes it below;
    // moving device above model would hand it an empty pointer.
    std::shared_ptr<typename F::TModel> model = F::Model();
    std::shared_ptr<sim::TSimReadoutLogger> device = std::make_shared<sim::TSimReadoutLogger>(model);
};

// A recording of n samples, channels 0 and 7 by turns, 100 units apart, raw words 1000 on.
sim::TRecordingSpec Recording(uint16_t firstPage, uint64_t start, int n, uint16_t rawBase = 1000)
{
    return sim::AlternatingRecording(firstPage, start, n, rawBase);
}

// Builds the pages only to count them; the count is cast to uint16_t, as the ring's page numbers
// are.
uint16_t PagesOf(const sim::TRecordingSpec& plan)
{
    return static_cast<uint16_t>(sim::BuildRecording(plan).size());
}

// The page after the recording: where a logger starts the next one.
uint16_t After(const sim::TRecordingSpec& plan)
{
    // Wraps at the ring's 8192 pages: a three-page recording at 8190 is followed by page 1.
    return static_cast<uint16_t>((plan.FirstPage + PagesOf(plan)) % 8192);
}

// ---------------------------------------------------------------- one job

struct TReaderRun {
    // Ended is set only when a job-done or job-error message arrives before the deadline in
    // RunReader.
    bool Ended = false;
    std::optional<int> Error;
    // Every message's WParam and LParam, in the order they were queued.
    TEvents Events;
    Strings Log;
    Strings Sent;  // requests the logger received during the job
    std::vector<int64_t> Progress;
    std::vector<int64_t> Bauds;
};

struct TJobOptions {
    bool LowBaud = false;
    // Runs after the start, before the GUI thread serves any event.
    std::function<void(const TJobHandle&)> BeforeServing;
    // The window's answer to the AXO880 question whether to stop a running recording.
    std::function<bool()> StopQuestion;
};

// Starts one job on a new thread of the family against the rig, serves GUI events until the job
// reports done or error or kSetupJobBound runs out, waits for the thread to finish, then collects
// its messages, log lines and the requests the logger got.
template <class F>
TReaderRun RunReader(TRig<F>& rig, TReaderJob job, const std::shared_ptr<TModuls>& loggers, TJobOptions options = {})
{
    // Shared through a shared_ptr with the log callback, which may run on the reader thread; the
    // mutex guards the lines on both sides.
    struct TLog {
        std::mutex mutex;
        Strings lines;
    };
    rig.peer.ClearLog();
    TMessageQueue queue;
    auto log = std::make_shared<TLog>();
    TJobHandle handle;
    {
        auto thread =
            std::make_shared<typename F::Thread>(queue.Handle(), rig.peer.SlavePath(), [log](const std::string& line) {
                std::lock_guard lock(log->mutex);
                log->lines.push_back(line);
            });
        thread->SetLowBaudOnly(options.LowBaud);
        // Compiled in only for thread types that offer SetStopQuestion; for the others the
        // StopQuestion option is ignored.
        if constexpr (requires { thread->SetStopQuestion(options.StopQuestion); })
            thread->SetStopQuestion(options.StopQuestion);
        handle = thread->Handle();
        thread->StartJob(job, loggers);
    }
    // Runs before any event is served, so a call posted to the GUI thread stays unanswered until
    // the loop below.
    if (options.BeforeServing)
        options.BeforeServing(handle);
    TReaderRun run;
    // The GUI thread keeps serving events: the AXO880 question is a call into it.
    const auto deadline = std::chrono::steady_clock::now() + kSetupJobBound;
    // Each round serves pending events, then waits at most 5 ms for the end message, so calls into
    // the GUI thread are answered while the job runs.
    while (!run.Ended && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        run.Ended = queue
                        .WaitFor(
                            [](const TMessage& m) {
                                return m.Msg == kMsgJob && (m.WParam == evJobDone || m.WParam == evJobError);
                            },
                            std::chrono::milliseconds(5))
                        .has_value();
    }
    // The end message can come before the thread has finished; waiting here keeps the log and the
    // queue from changing while they are read.
    handle.WaitFinished(kSetupJobBound);
    for (const TMessage& m : queue.All()) {
        run.Events.emplace_back(m.WParam, m.LParam);
        if (m.WParam == evJobError)
            run.Error = static_cast<int>(m.LParam);
        if (m.WParam == evProgress)
            run.Progress.push_back(m.LParam);
        if (m.WParam == evBaudRate)
            run.Bauds.push_back(m.LParam);
    }
    // The last request of job 2 gets no answer: wait until the logger has it.
    if (job == TReaderJob::jobReadData && !run.Error)
        WaitForSent(rig.peer, "[5:1]", kSetupJobBound);
    // The peer's log was cleared at the start, so these are this job's requests only.
    run.Sent = SentRequests(rig.peer);
    std::lock_guard lock(log->mutex);
    run.Log = log->lines;
    return run;
}

// The cases of a table show by their name in the failure messages.
template <class TCase>
requires requires(const TCase& c)
{
    // The constraint limits this overload to the case tables that have a Name, so it does not
    // clash with the PrintTo overloads for the record structs.
    std::string(c.Name);
}
void PrintTo(const TCase& c, std::ostream* os)
{
    *os << c.Name;
}

bool Contains(const Strings& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Keeps, in their order, the requests that begin with "[5:1", the baud switches the tests count.
Strings BaudSwitches(const Strings& sent)
{
    Strings out;
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(out),
                 [](const std::string& s) { return s.rfind("[5:1", 0) == 0; });
    return out;
}

// Start stays in the record's own units, 2000 times the page time, as Expected builds it.
struct TFoundRecord {
    uint32_t First, Last, Id;
    int64_t Start;
    bool operator==(const TFoundRecord&) const = default;
};

void PrintTo(const TFoundRecord& r, std::ostream* os)
{
    *os << "{pages " << r.First << ".." << r.Last << ", id " << r.Id << ", start " << r.Start << "}";
}

std::vector<TFoundRecord> Records(const TModul& m)
{
    std::vector<TFoundRecord> out;
    for (const auto& r : m)
        out.push_back({r->FirstPage, r->LastPage, r->RecordId, r->StartTime});
    return out;
}

// The last page is first + pages - 1, wrapped at 8192: three pages from 8190 end on page 0; the id
// is the first page, and the start is the plan's time times 2000.
TFoundRecord Expected(const sim::TRecordingSpec& plan)
{
    const uint16_t last = static_cast<uint16_t>((plan.FirstPage + PagesOf(plan) - 1) % 8192);
    return {plan.FirstPage, last, plan.FirstPage, static_cast<int64_t>(plan.StartTime) * 2000};
}

// The samples of the recordings, channel by channel, as the record must hold them.
template <class F>
void ExpectSamples(const TRecord& record, const typename F::TAXO& rec, const std::vector<sim::TRecordingSpec>& specs)
{
    // The wanted samples follow the order of specs, so the caller has to pass the recordings in
    // the order the record holds their samples.
    for (int ch = 0; ch < kChannelCount; ++ch) {
        std::vector<std::pair<int64_t, float>> want;
        for (const auto& plan : specs)
            for (const auto& s : plan.Samples)
                if (s.Channel == ch)
                    want.emplace_back(s.Time * 2000, F::Value(rec, ch, s.Raw));
        std::vector<std::pair<int64_t, float>> got;
        for (const TData& d : record.GetChannel(ch)->Samples())
            got.emplace_back(d.Time, d.Value);
        // Exact float comparison works because F::Value decodes each word the same way the
        // family's reader does.
        EXPECT_EQ(got, want) << "channel " << ch;
    }
}

template <class F>
class ReaderThread : public LoggerTest {
protected:
    void SetUp() override
    {
        LoggerTest::SetUp();
        // Without the range check every word the simulation writes counts as a sample, so the
        // wanted lists need no filtering.
        RegMain().CheckRange = false;  // every recorded word counts
        F::ClearList();
        ASSERT_TRUE(rig.peer.IsOpen());
    }
    void TearDown() override
    {
        // The loggers are cleared before the family list; each list is emptied before the base
        // class tears down.
        loggers->Clear();
        F::ClearList();
        LoggerTest::TearDown();
    }

    TModul& Modul(int i = 0) { return *loggers->GetModul(i); }
    // std::get throws bad_variant_access if the module holds another family's logger type.
    typename F::TAXO& Logger(int i = 0) { return *std::get<typename F::TAXO*>(Modul(i).Logger); }

    // Writes the finished recordings, the last one written newest.
    void Store(const std::vector<sim::TRecordingSpec>& specs)
    {
        // The page returned by the last write becomes the actual page; no RAM fill and no running
        // recording.
        uint16_t last = 0;
        for (const auto& s : specs)
            last = rig.flash->WriteRecording(s);
        rig.Show({last, 0, false});
    }
    void SelectAll()
    {
        // Selects the records of module 0 only.
        for (const auto& r : Modul())
            r->Selected = true;
    }

    TScopedClock clock_{kSetupClock};
    TRig<F> rig;
    std::shared_ptr<TModuls> loggers = std::make_shared<TModuls>();
};

using TFamilies = ::testing::Types<TFamily40, TFamily42, TFamily880>;
TYPED_TEST_SUITE(ReaderThread, TFamilies);

TYPED_TEST(ReaderThread, ReadsOneRecordingExactly)
{
    // Both jobs run against the same logger list, so job 2 reads the records that job 1 found.
    const auto plan = Recording(100, kStart, 600);
    this->Store({plan});

    const TReaderRun info = RunReader(this->rig, TReaderJob::jobReadInfo, this->loggers);
    ASSERT_TRUE(info.Ended);
    ASSERT_FALSE(info.Error) << *info.Error;
    ASSERT_EQ(this->loggers->Count(), 1);
    EXPECT_EQ(this->Logger().SerialNumber, kSerial);
    EXPECT_TRUE(this->Logger().ClockValid);
    EXPECT_EQ(Records(this->Modul()), std::vector<TFoundRecord>{Expected(plan)});
    EXPECT_TRUE(Contains(info.Log, "M1: Add modul"));
    EXPECT_EQ(info.Progress.back(), 100);

    this->SelectAll();
    const TReaderRun data = RunReader(this->rig, TReaderJob::jobReadData, this->loggers);
    ASSERT_TRUE(data.Ended);
    ASSERT_FALSE(data.Error) << *data.Error;
    ExpectSamples<TypeParam>(*this->Modul().GetRecord(0), this->Logger(), {plan});
    EXPECT_EQ(data.Progress.front(), 0);
    EXPECT_EQ(data.Progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(data.Progress.begin(), data.Progress.end()));
    // Up to the logger's fastest rate for the pages, back to 9600 at the end.
    EXPECT_EQ(data.Bauds, (std::vector<int64_t>{9600, 115200}));
    // The fastest-rate request comes first, then the plain "[5:1]" back to 9600.
    EXPECT_EQ(BaudSwitches(data.Sent), (Strings{"[5:1 4]", "[5:1]"}));
    EXPECT_EQ(this->rig.device->LoggerBaud(), 9600);
    // No request or answer arrived at a line rate other than the logger's.
    EXPECT_EQ(this->rig.device->Garbled(), 0);
}

TYPED_TEST(ReaderThread, UnknownModuleFailsWithCode30)
{
    // The test name calls this structure word unknown; job 1 ends with kUnknownModule.
    this->rig.model->Update([](auto& s) { s.Structure = 0x0999; });
    const TReaderRun info = RunReader(this->rig, TReaderJob::jobReadInfo, this->loggers);
    EXPECT_EQ(info.Error, err::kUnknownModule);
    // The logger stays in the list for the window to discard.
    EXPECT_EQ(this->loggers->Count(), 1);
}

TYPED_TEST(ReaderThread, AnotherLoggerInJob2FailsWithCode42)
{
    this->Store({Recording(0, kStart, 50)});
    ASSERT_FALSE(RunReader(this->rig, TReaderJob::jobReadInfo, this->loggers).Error);
    this->SelectAll();
    // The logger changes its serial number after job 1, so job 2 meets a logger other than the one
    // it listed.
    this->rig.model->Update([](auto& s) { s.SerialNumber = 777; });

    const TReaderRun data = RunReader(this->rig, TReaderJob::jobReadData, this->loggers);
    EXPECT_EQ(data.Error, err::kOtherSerial);
    const auto serial =
        std::find_if(data.Events.begin(), data.Events.end(), [](const auto& e) { return e.first == evSerialNumber; });
    ASSERT_NE(serial, data.Events.end());
    EXPECT_EQ(serial->second, 777);
    // No request beginning with "[11:" may go out once the serial number does not match.
    EXPECT_FALSE(
        std::any_of(data.Sent.begin(), data.Sent.end(), [](const std::string& s) { return s.rfind("[11:", 0) == 0; }));
}

struct TClockCase {
    const char* Name;
    double LoggerAhead;                            // seconds the logger's clock runs ahead of the PC's
    std::optional<std::array<uint8_t, 6>> Answer;  // r1 to r6 of the clock read instead of the clock
    bool Valid;
    // The logger's clock counts whole seconds: the PC's fraction may take one second off.
    int32_t Low;
    int32_t High;
};
// PC minus logger: a logger an hour behind gives 3600, or 3599 when the PC's fraction takes a
// second off.
const TClockCase kClockCases[] = {
    {"logger an hour behind", -3600, std::nullopt, true, 3599, 3600},
    {"logger an hour ahead", 3600, std::nullopt, true, -3600, -3599},
    {"logger two days behind", -2 * 86400.0, std::nullopt, false, 100000, 100000},
    {"31 February", 0, std::array<uint8_t, 6>{0, 0, 12, 30, 1, 24}, false, 100000, 100000},
};

TYPED_TEST(ReaderThread, ClockOffsetIsPcTimeMinusLoggerTime)
{
    for (const TClockCase& c : kClockCases) {
        SCOPED_TRACE(c.Name);
        this->rig.model->Update([&](auto& s) {
            s.ClockOffsetSeconds = c.LoggerAhead;
            s.ClockBytesOverride = c.Answer;
        });
        // Each run adds a module, so the count before the run is the index of the module this run
        // adds.
        const int m = this->loggers->Count();
        ASSERT_FALSE(RunReader(this->rig, TReaderJob::jobReadInfo, this->loggers).Error);
        EXPECT_EQ(this->Logger(m).ClockValid, c.Valid);
        EXPECT_GE(this->Logger(m).ClockOffset, c.Low);
        EXPECT_LE(this->Logger(m).ClockOffset, c.High);
    }
}

// ---------------------------------------------------------------- AXO42: the ring and the RAM buffer

class Reader42 : public ReaderThread<TFamily42> {};

TEST_F(Reader42, ReadsThreeRecordingsNewestFirst)
{
    // Distinct raw bases, 1000, 3000 and 5000, make a sample that lands in the wrong record show
    // up.
    std::vector<sim::TRecordingSpec> specs{Recording(8190, kStart, 700, 1000)};  // across the end of the ring
    specs.push_back(Recording(After(specs[0]), kStart + 200'000, 300, 3000));
    specs.push_back(Recording(After(specs[1]), kStart + 400'000, 900, 5000));
    Store(specs);
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadInfo, loggers).Error);
    // The AXO42 lists its records newest first, so record i holds spec 2 - i.
    EXPECT_EQ(Records(Modul()),
              (std::vector<TFoundRecord>{Expected(specs[2]), Expected(specs[1]), Expected(specs[0])}));

    SelectAll();
    const TReaderRun data = RunReader(rig, TReaderJob::jobReadData, loggers);
    ASSERT_FALSE(data.Error) << *data.Error;
    for (int i = 0; i < 3; ++i)
        ExpectSamples<TFamily42>(*Modul().GetRecord(i), Logger(), {specs[static_cast<std::size_t>(2 - i)]});
}

TEST_F(Reader42, OnlySelectedRecordsAreRead)
{
    const auto older = Recording(10, kStart, 300);
    const std::vector<sim::TRecordingSpec> specs{older, Recording(After(older), kStart + 100'000, 300)};
    Store(specs);
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadInfo, loggers).Error);
    // Record 1 is the older recording, because records come newest first.
    Modul().GetRecord(1)->Selected = true;  // the older one
    const int readsBefore = rig.flash->PageReads();
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadData, loggers).Error);
    // Only the selected record's pages are read from flash, none of the newer one's.
    EXPECT_EQ(rig.flash->PageReads() - readsBefore, PagesOf(specs[0]));
    EXPECT_EQ(Modul().GetRecord(0)->GetChannel(0)->Count(), 0);
    ExpectSamples<TFamily42>(*Modul().GetRecord(1), Logger(), {specs[0]});
}

TEST_F(Reader42, RunningRecordingIsReadThroughTheRamBuffer)
{
    const auto older = Recording(90, kStart - 100'000, 200);
    rig.flash->WriteRecording(older);
    const auto plan = Recording(After(older), kStart, 650);
    const sim::TFlashStatus status = rig.flash->WriteRunningRecording(plan);
    rig.Show(status);
    // The RAM buffer fills the page after the last one written to flash.
    const uint16_t ramPage = static_cast<uint16_t>(status.ActualPage + 1);

    const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers);
    ASSERT_FALSE(info.Error) << *info.Error;
    EXPECT_TRUE(Contains(info.Log, "M1: Record active, RAM saved"));
    EXPECT_TRUE(Contains(info.Log, "M1: Actual page= " + std::to_string(ramPage)));
    // Job 1 reads the RAM buffer exactly once and keeps a copy of it.
    EXPECT_EQ(rig.flash->RamReads(), 1);
    EXPECT_EQ(Records(Modul()), (std::vector<TFoundRecord>{Expected(plan), Expected(older)}));

    SelectAll();
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadData, loggers).Error);
    // The page still in RAM is erased in flash: its samples can only come from the kept copy.
    EXPECT_EQ(rig.flash->RamReads(), 1);
    ExpectSamples<TFamily42>(*Modul().GetRecord(0), Logger(), {plan});
    ExpectSamples<TFamily42>(*Modul().GetRecord(1), Logger(), {older});
}

TEST_F(Reader42, PageWrittenBetweenTheTwoStatusReadsIsReadFromFlash)
{
    const auto plan = Recording(100, kStart, 650);
    const sim::TFlashStatus status = rig.flash->WriteRunningRecording(plan);
    rig.Show(status);
    const uint16_t ramPage = static_cast<uint16_t>(status.ActualPage + 1);
    // After the first status read the RAM page reaches flash and becomes the actual page while the
    // recording keeps running, so the two status reads disagree.
    rig.device->AfterStatusRead(1, [&] {
        rig.flash->FlushRam(ramPage);
        rig.Show({ramPage, 0, true});
    });

    const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers);
    ASSERT_FALSE(info.Error) << *info.Error;
    EXPECT_TRUE(Contains(info.Log, "M1: Record inactive or page changed, no RAM used"));
    EXPECT_TRUE(Contains(info.Log, "M1: Actual page= " + std::to_string(ramPage)));
    // The page flushed between the reads is found in flash, so one record covers the whole
    // recording.
    EXPECT_EQ(Records(Modul()), std::vector<TFoundRecord>{Expected(plan)});

    SelectAll();
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadData, loggers).Error);
    ExpectSamples<TFamily42>(*Modul().GetRecord(0), Logger(), {plan});
}

TEST_F(Reader42, RecordingEndedBetweenTheTwoStatusReadsUsesNoRam)
{
    const auto plan = Recording(100, kStart, 650);
    const sim::TFlashStatus status = rig.flash->WriteRunningRecording(plan);
    rig.Show(status);
    // Stopped before its last page reached the flash: the actual page stays, the recording bit goes.
    rig.device->AfterStatusRead(1, [&] { rig.Show({status.ActualPage, 0, false}); });

    const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers);
    ASSERT_FALSE(info.Error) << *info.Error;
    EXPECT_EQ(rig.flash->RamReads(), 1);
    EXPECT_TRUE(Contains(info.Log, "M1: Record inactive or page changed, no RAM used"));
    EXPECT_TRUE(Contains(info.Log, "M1: Actual page= " + std::to_string(status.ActualPage)));
    const TFoundRecord inFlash{plan.FirstPage, status.ActualPage, plan.FirstPage,
                               static_cast<int64_t>(plan.StartTime) * 2000};
    EXPECT_EQ(Records(Modul()), std::vector<TFoundRecord>{inFlash});
}

struct TRingEndCase {
    const char* Name;
    uint16_t ActualPage;  // the page written last
    uint16_t RamPage;     // the page the RAM buffer fills
};

class Reader42RingEnd : public ReaderThread<TFamily42>, public ::testing::WithParamInterface<TRingEndCase> {};

TEST_P(Reader42RingEnd, RamBufferStandsForThePageAfterTheActualOne)
{
    const TRingEndCase& c = GetParam();
    // The first page is set so that the RAM page, pages - 1 after the first, lands on c.RamPage:
    // for RamPage 0 the recording starts pages - 1 before page 0, wrapping back from 8191.
    const uint16_t pages = PagesOf(Recording(0, kStart, 650));
    const auto plan = Recording(static_cast<uint16_t>((c.RamPage + 8192 - (pages - 1)) % 8192), kStart, 650);
    const sim::TFlashStatus status = rig.flash->WriteRunningRecording(plan);
    ASSERT_EQ(status.ActualPage, c.ActualPage);
    rig.Show(status);

    const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers);
    ASSERT_FALSE(info.Error) << *info.Error;
    EXPECT_TRUE(Contains(info.Log, "M1: Record active, RAM saved"));
    EXPECT_TRUE(Contains(info.Log, "M1: Actual page= " + std::to_string(c.RamPage)));
    EXPECT_EQ(Records(Modul()), std::vector<TFoundRecord>{Expected(plan)});

    SelectAll();
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadData, loggers).Error);
    EXPECT_EQ(rig.flash->RamReads(), 1);
    ExpectSamples<TFamily42>(*Modul().GetRecord(0), Logger(), {plan});
}

INSTANTIATE_TEST_SUITE_P(Cases, Reader42RingEnd,
                         ::testing::Values(TRingEndCase{"LastPageOfTheRing", 8190, 8191},
                                           TRingEndCase{"WrapsToPageZero", 8191, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TBadStatus {
    const char* Name;
    // The zero case keeps the actual page the running recording gave; any other value overrides
    // it.
    uint16_t ActualPage;  // 0: the running recording's
    uint16_t RamWords;
    const char* LogLine;
    int Records;
};

class Reader42Status : public ReaderThread<TFamily42>, public ::testing::WithParamInterface<TBadStatus> {};

TEST_P(Reader42Status, StatusThatCannotBeTrustedCopiesNothing)
{
    const TBadStatus& c = GetParam();
    const auto plan = Recording(100, kStart, 650);
    sim::TFlashStatus status = rig.flash->WriteRunningRecording(plan);
    if (c.ActualPage)
        status.ActualPage = c.ActualPage;
    status.RamWords = c.RamWords;
    rig.Show(status);

    const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers);
    ASSERT_FALSE(info.Error) << *info.Error;
    // No RAM read at all when the status cannot be trusted.
    EXPECT_EQ(rig.flash->RamReads(), 0);
    EXPECT_TRUE(Contains(info.Log, std::string("M1: ") + c.LogLine));
    EXPECT_EQ(Modul().Count(), c.Records);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reader42Status,
                         ::testing::Values(
                             // The pages in flash are still found; the one in the oversized buffer is not.
                             TBadStatus{"FillAboveOnePage", 0, 1500, "RAM fill too large, no RAM used", 1},
                             TBadStatus{"ActualPageBeyondTheRing", 9000, 100, "Actual page outside the memory", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Reader42, LowBaudOnlyReadsEverythingAt9600)
{
    const auto plan = Recording(300, kStart, 600);
    Store({plan});
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadInfo, loggers).Error);
    SelectAll();
    TJobOptions lowBaud;
    lowBaud.LowBaud = true;
    const TReaderRun data = RunReader(rig, TReaderJob::jobReadData, loggers, lowBaud);
    ASSERT_FALSE(data.Error) << *data.Error;
    // With LowBaud only the switch to 9600 is sent, and only 9600 is reported.
    EXPECT_EQ(BaudSwitches(data.Sent), Strings{"[5:1]"});
    EXPECT_EQ(data.Bauds, std::vector<int64_t>{9600});
    ExpectSamples<TFamily42>(*Modul().GetRecord(0), Logger(), {plan});
}

// ---------------------------------------------------------------- AXO40: continuing recordings

struct TMergeCase {
    const char* Name;
    std::vector<int64_t> Starts;  // of the recordings in ring order, relative to the first one's
    std::vector<int> Into;        // per recording: the record that ends up with its samples
};

class Reader40Merge : public ReaderThread<TFamily40>, public ::testing::WithParamInterface<TMergeCase> {};

// Recordings are written back to back from page 10 with raw bases 1000, 3000 and 5000; job 1 lists
// them oldest first, and job 2 moves the samples of a continuing recording into the record given
// by Into.
TEST_P(Reader40Merge, ContinuingRecordingEndsUpInTheEarlierRecord)
{
    const TMergeCase& c = GetParam();
    std::vector<sim::TRecordingSpec> specs;
    uint16_t page = 10;
    for (std::size_t i = 0; i < c.Starts.size(); ++i) {
        specs.push_back(
            Recording(page, static_cast<uint64_t>(kStart + c.Starts[i]), 300, static_cast<uint16_t>(1000 + 2000 * i)));
        page = After(specs.back());
    }
    Store(specs);
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadInfo, loggers).Error);
    // Oldest first.
    std::vector<TFoundRecord> found;
    for (const auto& s : specs)
        found.push_back(Expected(s));
    ASSERT_EQ(Records(Modul()), found);

    SelectAll();
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadData, loggers).Error);
    for (std::size_t r = 0; r < specs.size(); ++r) {
        std::vector<sim::TRecordingSpec> received;
        for (std::size_t i = 0; i < specs.size(); ++i)
            if (c.Into[i] == static_cast<int>(r))
                received.push_back(specs[i]);
        const TRecord& record = *Modul().GetRecord(static_cast<int>(r));
        SCOPED_TRACE("record " + std::to_string(r));
        // After job 2 only the records that took in samples stay selected.
        EXPECT_EQ(record.Selected, !received.empty());
        ExpectSamples<TFamily40>(record, Logger(), received);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reader40Merge,
    ::testing::Values(TMergeCase{"LaterInTime", {0, 100'000}, {0, 0}},
                      // The logger's clock was set back between the two.
                      TMergeCase{"EarlierInTime", {0, -100'000}, {0, 1}},
                      TMergeCase{"AllThreeContinue", {0, 100'000, 200'000}, {0, 0, 0}},
                      // Set back before the second, which the third continues: the second is the target now.
                      TMergeCase{"ThirdContinuesTheSecond", {0, -100'000, -50'000}, {0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- AXO40 and AXO42: the configuration read

// The simulated logger's calibration: a distinct offset and gain per axis and set, exact in the
// three-byte floats of the wire, so a value taken from the wrong entry shows.
constexpr TAccCalibration kCal{-0.5f, 0.25f, 0.75f, 0.125f, -1.25f, 0.0625f,  // set A: x, y, z (offset, gain)
                               2.5f,  0.5f,  -3.0f, 1.5f,   4.0f,   0.375f};  // set B

// Acceleration sample words and their values, worked out by hand from kCal: an AXO40 word carries
// its set in bit 14 and a signed 14-bit value, an AXO42 word is the value itself and always set B.
struct TAccSample {
    int Channel;
    uint16_t Word;
    float Axo40;
    float Axo42;
};
// Each row pairs a channel and word with the value each family must decode; the trailing comments
// work the numbers from kCal.
constexpr TAccSample kAccSamples[] = {
    {2, 0x0008, 1.5f, 6.5f},       // A  8 x 0.25 - 0.5        B 8 x 0.5 + 2.5
    {3, 0x0010, 2.75f, 21.0f},     // A 16 x 0.125 + 0.75      B 16 x 1.5 - 3
    {4, 0x0004, -1.0f, 5.5f},      // A  4 x 0.0625 - 1.25     B 4 x 0.375 + 4
    {4, 0x3FFC, -1.5f, 6146.5f},   // A -4 x 0.0625 - 1.25     B 16380 x 0.375 + 4
    {2, 0x4004, 4.5f, 8196.5f},    // B  4 x 0.5 + 2.5         B 16388 x 0.5 + 2.5
    {3, 0x7FFE, -6.0f, 49146.0f},  // B -2 x 1.5 - 3           B 32766 x 1.5 - 3
    {4, 0xFFFC, 2.5f, 2.5f},       // B -4 x 0.375 + 4         B -4 x 0.375 + 4
};

// The limits of channel 2 (raw 100 and -20) are converted with the set the options name.
struct TAccOptionCase {
    const char* Name;
    bool SetB;
    bool Peak;
    // The options byte the logger is expected to report after job 1 for this case.
    uint8_t AccOptions;
    float LimitA;
    float LimitB;
};
constexpr TAccOptionCase kAccOptionCases[] = {
    {"set B, no peak option", true, false, 1, 52.5f, -7.5f},       // 100 x 0.5 + 2.5, -20 x 0.5 + 2.5
    {"set A with the peak option", false, true, 4, 24.5f, -5.5f},  // 100 x 0.25 - 0.5, -20 x 0.25 - 0.5
};

template <class F>
class ReaderConfig4x : public ReaderThread<F> {
};
using TFamilies4x = ::testing::Types<TFamily40, TFamily42>;
TYPED_TEST_SUITE(ReaderConfig4x, TFamilies4x);

TYPED_TEST(ReaderConfig4x, CalibrationAndAccelerationOptionsAsTheLoggerHoldsThem)
{
    // Picks which column of kAccSamples to expect.
    constexpr bool axo40 = std::is_same_v<TypeParam, TFamily40>;
    sim::TRecordingSpec plan;
    plan.FirstPage = 200;
    plan.StartTime = kStart;
    plan.Limits = {{2, 1, 2, 100, static_cast<uint16_t>(-20)}};
    int64_t t = kStart;
    // The first sample is at kStart + 100, and each later one is 100 units after the one before
    // it.
    for (const TAccSample& s : kAccSamples)
        plan.Samples.push_back({s.Channel, t += 100, s.Word});
    this->Store({plan});

    // Both cases read the same flash, each through a new module added at index m.
    for (const TAccOptionCase& c : kAccOptionCases) {
        SCOPED_TRACE(c.Name);
        this->rig.model->Update([&](sim::TSimAxo4xState& s) {
            s.UserCal = kCal;
            s.AccSetB = c.SetB;
            s.PeakOption = c.Peak;
        });
        const int m = this->loggers->Count();
        ASSERT_FALSE(RunReader(this->rig, TReaderJob::jobReadInfo, this->loggers).Error);
        ASSERT_EQ(this->Modul(m).Count(), 1);
        this->Modul(m).GetRecord(0)->Selected = true;
        ASSERT_FALSE(RunReader(this->rig, TReaderJob::jobReadData, this->loggers).Error);

        EXPECT_EQ(this->Logger(m).AccOptions, c.AccOptions);
        EXPECT_EQ(this->Logger(m).UserCal, kCal);
        const TRecord& record = *this->Modul(m).GetRecord(0);
        const TDataChannel& limited = *record.GetChannel(2);
        EXPECT_TRUE(limited.HasLimits);
        // Exact equality holds because every calibration value is a power-of-two fraction, so the
        // results are exact in float.
        EXPECT_EQ(limited.LimitA, c.LimitA);
        EXPECT_EQ(limited.LimitB, c.LimitB);
        for (int ch = 2; ch <= 4; ++ch) {
            std::vector<std::pair<int64_t, float>> want;
            for (std::size_t k = 0; k < std::size(kAccSamples); ++k)
                if (kAccSamples[k].Channel == ch)
                    want.emplace_back(plan.Samples[k].Time * 2000, axo40 ? kAccSamples[k].Axo40 : kAccSamples[k].Axo42);
            std::vector<std::pair<int64_t, float>> got;
            for (const TData& d : record.GetChannel(ch)->Samples())
                got.emplace_back(d.Time, d.Value);
            EXPECT_EQ(got, want) << "channel " << ch;
        }
    }
}

// ---------------------------------------------------------------- AXO880: the stop question

struct TStopCase {
    const char* Name;
    bool Answer;
    int Stops;
};

// Counts the questions and notes whether each came on the GUI thread, as a window's would.
struct TStopQuestions {
    // onGuiThread turns false for good once any call comes on another thread.
    bool answer = false;
    int asked = 0;
    bool onGuiThread = true;
    std::function<bool()> Ask()
    {
        // The lambda holds this, so the TStopQuestions has to outlive the job; each test keeps it
        // on its stack until RunReader returns.
        return [this] {
            ++asked;
            onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
            return answer;
        };
    }
};

class Reader880Stop : public ReaderThread<TFamily880>, public ::testing::WithParamInterface<TStopCase> {};

TEST_P(Reader880Stop, AsksBeforeStoppingARunningRecording)
{
    const TStopCase& c = GetParam();
    Store({Recording(0, kStart, 100)});
    // With status 2 the thread asks whether to stop; without it, as in
    // NoQuestionWithoutARunningRecording, it does not.
    rig.model->Update([](auto& s) { s.Status = 2; });
    TStopQuestions questions{c.Answer};
    TJobOptions options;
    options.StopQuestion = questions.Ask();

    const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers, options);
    ASSERT_FALSE(info.Error) << *info.Error;
    EXPECT_EQ(questions.asked, 1);
    EXPECT_TRUE(questions.onGuiThread);
    EXPECT_EQ(rig.model->State().Stops, c.Stops);
    // One "[6:1]" request per stop the model counted, none on No.
    EXPECT_EQ(CountOf(info.Sent, "[6:1]"), static_cast<std::size_t>(c.Stops));
    // The stop comes right after the question's status read, before the serial number.
    if (c.Stops) {
        EXPECT_EQ(IndexOf(info.Sent, "[6:1]"), IndexOf(info.Sent, "[1:3]") - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Reader880Stop, ::testing::Values(TStopCase{"Yes", true, 1}, TStopCase{"No", false, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

class Reader880 : public ReaderThread<TFamily880> {};

TEST_F(Reader880, ClosingWindowGetsNoQuestion)
{
    Store({Recording(0, kStart, 100)});
    rig.model->Update([](auto& s) { s.Status = 2; });
    TStopQuestions questions{true};
    TJobOptions options;
    options.StopQuestion = questions.Ask();
    // The window asks the thread to stop while the question is on its way to the GUI thread.
    options.BeforeServing = [&](const TJobHandle& h) {
        // The question goes out after "[2:1]"; ending the job then, before any event is served,
        // leaves the question unanswered, so the job ends cancelled.
        ASSERT_TRUE(WaitForSent(rig.peer, "[2:1]", kSetupJobBound));
        h.Terminate();
    };
    const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers, options);
    ASSERT_TRUE(info.Ended);
    EXPECT_EQ(info.Error, err::kCancelled);
    EXPECT_EQ(questions.asked, 0);
    EXPECT_EQ(rig.model->State().Stops, 0);
}

TEST_F(Reader880, NoQuestionWithoutARunningRecording)
{
    Store({Recording(0, kStart, 100)});
    TStopQuestions questions{true};
    TJobOptions options;
    options.StopQuestion = questions.Ask();
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadInfo, loggers, options).Error);
    EXPECT_EQ(questions.asked, 0);
    EXPECT_EQ(rig.model->State().Stops, 0);
}

TEST_F(Reader880, WithoutAQuestionTheRecordingKeepsRunning)
{
    Store({Recording(0, kStart, 100)});
    rig.model->Update([](auto& s) { s.Status = 2; });
    // No StopQuestion is set, so even with status 2 nothing stops the recording.
    ASSERT_FALSE(RunReader(rig, TReaderJob::jobReadInfo, loggers).Error);
    EXPECT_EQ(rig.model->State().Stops, 0);
}

// ---------------------------------------------------------------- pauses of the two jobs

TYPED_TEST(ReaderThread, JobsKeepTheirPauses)
{
    // Only the AXO880 read-out pauses 100 ms between closing and reopening the port when it switches
    // up; the switch back to 9600 at the end reopens nothing.
    const std::vector<int64_t> switchUp =
        std::is_same_v<TypeParam, TFamily880> ? std::vector<int64_t>{100} : std::vector<int64_t>{};
    this->Store({Recording(100, kStart, 600)});
    Clock()->RecordWaits();
    ASSERT_FALSE(RunReader(this->rig, TReaderJob::jobReadInfo, this->loggers).Error);
    // The search job waits for nothing.
    EXPECT_EQ(Clock()->RecordedWaits(), std::vector<int64_t>{}) << "the search";
    // The second round reads at 9600 only and so expects no wait.
    for (bool lowBaud : {false, true}) {
        SCOPED_TRACE(lowBaud ? "b:l" : "the logger's fastest rate");
        this->SelectAll();
        TJobOptions options;
        options.LowBaud = lowBaud;
        Clock()->RecordWaits();
        const TReaderRun data = RunReader(this->rig, TReaderJob::jobReadData, this->loggers, options);
        ASSERT_FALSE(data.Error) << *data.Error;
        EXPECT_EQ(Clock()->RecordedWaits(), lowBaud ? std::vector<int64_t>{} : switchUp);
    }
}

TEST_F(Reader880, StopOnYesWaitsASecondBeforeReadingOn)
{
    // Yes is followed by one 1000 ms wait, No by none.
    const std::pair<bool, std::vector<int64_t>> cases[] = {{true, {1000}}, {false, {}}};
    Store({Recording(0, kStart, 100)});
    for (const auto& [answer, waits] : cases) {
        SCOPED_TRACE(answer ? "Yes" : "No");
        // Set again each round, so both rounds start with a running recording.
        rig.model->Update([](auto& s) { s.Status = 2; });
        TStopQuestions questions{answer};
        TJobOptions options;
        options.StopQuestion = questions.Ask();
        Clock()->RecordWaits();
        const TReaderRun info = RunReader(rig, TReaderJob::jobReadInfo, loggers, options);
        ASSERT_FALSE(info.Error) << *info.Error;
        EXPECT_EQ(questions.asked, 1);
        EXPECT_EQ(Clock()->RecordedWaits(), waits);
    }
}

}  // namespace
}  // namespace axo::test
