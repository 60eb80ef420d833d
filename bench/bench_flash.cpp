// A full flash (8192 pages, samples of all 15 channels) parsed into one record of the memory model
// the way the reader thread does it: the real page class, the real record; the milliseconds per
// flash as the counter flash_ms, for each family's conversion.
#include "common/uSettingsValues.h"
#include "datafiles/uMemoryRecord.h"
#include "datafiles/uPage.h"
#include "sim/uPageBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace axo;

constexpr uint16_t kRecordId = 0;  // the start page's number
constexpr uint64_t kStartTime = 400'000'000;

// Every channel sampled each 1/256 s; raw words whose values every family takes as plausible.
const std::vector<sim::TBuiltPage>& Flash()
{
    // Built once. Samples go round-robin over the channels, each round sharing one time and the
    // next round coming 2 later, and their count exactly fills the start page and every further
    // page.
    static const std::vector<sim::TBuiltPage> pages = [] {
        sim::TRecordingSpec plan;
        plan.FirstPage = 0;
        plan.StartTime = kStartTime;
        // Entries are 4 bytes after a 100-byte head on the start page and a 10-byte head on the
        // others, giving 239 and 261 entries.
        constexpr int kStartPageEntries = (1056 - 100) / 4;
        constexpr int kPageEntries = (1056 - 10) / 4;
        const int samples = kStartPageEntries + static_cast<int>(sim::kFlashPageCount - 1) * kPageEntries;
        plan.Samples.reserve(static_cast<std::size_t>(samples));
        // Values cycle through 1000 to 1199.
        for (int k = 0; k < samples; ++k)
            plan.Samples.push_back({k % kRecordChannels, static_cast<int64_t>(kStartTime) + 2 * (k / kRecordChannels),
                                    static_cast<uint16_t>(1000 + (k * 37) % 200)});
        return sim::BuildRecording(plan);
    }();
    return pages;
}

std::size_t FlashSamples()
{
    // Counts the entries straight from the page bytes, apart from the parser, so the parse can be
    // checked against it.
    static const std::size_t n = [] {
        std::size_t count = 0;
        for (const auto& p : Flash()) {
            // Pages whose first byte has bit 0x20 set are read with the 100-byte head. Counting
            // stops at the page end or at an entry whose second byte has its upper four bits at 15
            // or above.
            const std::size_t start = (p.Bytes[0] & 0x20) ? 100 : 10;
            for (std::size_t i = start; i + 4 <= p.Bytes.size() && (p.Bytes[i + 1] >> 4) < 15; i += 4)
                ++count;
        }
        return count;
    }();
    return n;
}

axo880::TAXO& Logger880()
{
    static axo880::TAXO logger = [] {
        axo880::TAXO l;
        for (auto& c : l.Channels) {
            c.Present = true;
            c.Gain = 0.01;
            c.Offset = -5;
        }
        return l;
    }();
    return logger;
}

// Acceleration gains of 0.01 g per count in both calibration sets.
template <class TAXO>
TAXO& Logger4x()
{
    static TAXO logger = [] {
        TAXO l;
        l.ChannelPresent.fill(true);
        for (std::size_t i = 0; i < l.UserCal.size(); i += 2)
            l.UserCal[i + 1] = 0.01f;
        return l;
    }();
    return logger;
}

void BM_ParseFlash(benchmark::State& state, TLoggerRef logger)
{
    // Sets the shared range check before any parse; nothing here resets it, so it stays on for
    // later benchmarks in the process.
    RegMain().CheckRange = true;
    const auto& flash = Flash();
    const std::size_t expected = FlashSamples();
    const auto page = TPage::PageClass();
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A fresh record each iteration, created inside the timed span, so its setup is measured
        // too.
        auto record = std::make_unique<TRecord>();
        record->SetInfo(flash.front().Page, flash.back().Page, kRecordId, static_cast<int64_t>(kStartTime) * 2000,
                        INT64_MAX);
        TRecordFeed feed(*page);  // as the reader thread feeds its pages
        std::size_t left = flash.size();
        for (const auto& p : flash) {
            page->SetData(p.Page, p.Bytes);
            // left counts the pages still to come after this one and reaches 0 on the last page.
            feed.Parse(*record, logger, record->EndTime, record->RecordId, --left);
        }
        // Only the parse is timed. The count check below falls outside spent, and with
        // UseManualTime, SetIterationTime gives the reported time.
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        totalMs += spent.count() * 1000;

        std::size_t samples = 0;
        for (int c = 0; c < kRecordChannels; ++c)
            samples += static_cast<std::size_t>(record->GetChannel(c)->Count());
        // Any shortfall or excess against the byte-level count stops the run with an error.
        if (samples != expected) {
            state.SkipWithError("the flash did not parse into every sample");
            return;
        }
    }
    state.counters["pages"] = static_cast<double>(flash.size());
    state.counters["samples"] = static_cast<double>(expected);
    state.counters["flash_ms"] = totalMs / static_cast<double>(state.iterations());
}

// Every family parses the same flash; only the logger and its calibration differ.
BENCHMARK_CAPTURE(BM_ParseFlash, axo880, TLoggerRef{&Logger880()})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseFlash, axo42, TLoggerRef{&Logger4x<axo42::TAXO>()})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseFlash, axo40, TLoggerRef{&Logger4x<axo40::TAXO>()})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
