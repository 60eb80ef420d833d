// A whole read-out of a simulated AXO42 whose 8192 flash pages hold one full recording, over a
// pseudo-terminal: host time per page (transfer, parse and model) beside the time the same bytes
// take on the wire at 230400 baud.
#include "common/uSettingsValues.h"
#include "datafiles/uPage.h"
#include "link/uJobEvents.h"
#include "platform/uMessages.h"
#include "readout/uReaderCommThreadB.h"
#include "sim/uSimFlash.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace axo;

namespace {

constexpr int kPages = 8192;
// Entries of the start page (15 limit slots) and of every further page.
constexpr int kStartPageEntries = (1056 - 100) / 4;
constexpr int kPageEntries = (1056 - 10) / 4;
// One page on the wire: the 8-byte request and the 1058-byte answer, 10 bits a byte.
constexpr double kWireMsPerPage = (8.0 + 1058.0) * 10.0 / 230400.0 * 1000.0;

sim::TRecordingSpec FullRing()
{
    sim::TRecordingSpec plan;
    plan.FirstPage = 0;
    plan.StartTime = 400'000'000;
    const int samples = kStartPageEntries + (kPages - 1) * kPageEntries;
    plan.Samples.reserve(static_cast<std::size_t>(samples));
    for (int k = 0; k < samples; ++k)
        plan.Samples.push_back({k % 15, static_cast<int64_t>(plan.StartTime) + k + 1, static_cast<uint16_t>(k)});
    return plan;
}

struct TLogger {
    TLogger()
    {
        auto state = sim::TSimAXO4x::DefaultState(sim::TSimAXO4x::TFamily::Axo42);
        state.MaxBaudIndex = 5;  // 230400
        model = std::make_shared<sim::TSimAXO4x>(sim::TSimAXO4x::TFamily::Axo42, state);
        model->SetMemory(flash);
        const uint16_t last = flash->WriteRecording(FullRing());
        sim::ApplyFlashStatus(*model, {last, 0, false});
        peer.SetDevice(model);
    }
    sim::TSimPeer peer;
    std::shared_ptr<sim::TSimFlash> flash = std::make_shared<sim::TSimFlash>();
    std::shared_ptr<sim::TSimAXO4x> model;
};

// Runs one job of a new reader thread; false when it failed.
bool RunJob(TLogger& logger, TReaderJob job, const std::shared_ptr<TModuls>& loggers)
{
    TMessageQueue queue;
    auto thread = std::make_shared<TReaderCommThread_AXO42>(queue.Handle(), logger.peer.SlavePath(), nullptr);
    const TJobHandle handle = thread->Handle();
    thread->StartJob(job, loggers);
    thread.reset();
    const auto end = queue.WaitFor(
        [](const TMessage& m) { return m.Msg == kMsgJob && (m.WParam == evJobDone || m.WParam == evJobError); },
        std::chrono::hours(1));
    handle.WaitFinished(std::chrono::hours(1));
    return end && end->WParam == evJobDone;
}

// Parse and model alone: every page of the ring into a fresh record.
double ParseMsPerPage(TLogger& logger, const TModul& m, const TRecord& found)
{
    TRecord record;
    const auto page = TPage::PageClass();
    const auto start = std::chrono::steady_clock::now();
    TRecordFeed feed(*page);  // as the reader thread feeds its pages
    for (int p = 0; p < kPages; ++p) {
        const sim::TPageBytes bytes = logger.flash->Page(static_cast<uint16_t>(p));
        page->SetData(static_cast<uint16_t>(p), bytes);
        feed.Parse(record, m.Logger, found.EndTime, found.RecordId, static_cast<std::size_t>(kPages - 1 - p));
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / kPages;
}

void BM_ReadOutWholeLogger(benchmark::State& state)
{
    RegMain().CheckRange = false;  // every sample goes into the model
    TLogger logger;
    if (!logger.peer.IsOpen()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    double hostMs = 0;
    double parseMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto loggers = std::make_shared<TModuls>();
        axo42::AXOList().Clear();
        if (!RunJob(logger, TReaderJob::jobReadInfo, loggers) || loggers->GetModul(0)->Count() != 1) {
            state.SkipWithError("the search failed");
            return;
        }
        TModul& m = *loggers->GetModul(0);
        m.GetRecord(0)->Selected = true;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        if (!RunJob(logger, TReaderJob::jobReadData, loggers)) {
            state.SkipWithError("the page read failed");
            return;
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        hostMs += spent.count() / kPages;

        state.PauseTiming();
        parseMs += ParseMsPerPage(logger, m, *m.GetRecord(0));
        benchmark::DoNotOptimize(m.GetRecord(0)->GetChannel(0)->Count());
        loggers->Clear();
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["pages"] = kPages;
    state.counters["host_ms_per_page"] = hostMs / n;
    state.counters["parse_model_ms_per_page"] = parseMs / n;
    state.counters["transfer_ms_per_page"] = (hostMs - parseMs) / n;
    state.counters["wire_ms_per_page_230400"] = kWireMsPerPage;
    axo42::AXOList().Clear();
}

}  // namespace

BENCHMARK(BM_ReadOutWholeLogger)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
