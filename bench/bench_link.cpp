// Exchanges through the logger transport against the simulated peer on a pseudo-terminal.
#include "link/uCommThread.h"
#include "platform/uMessages.h"
#include "sim/uSimPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace axo;

namespace {

// Runs the benchmark loop itself inside the transport job, so each timed iteration is one request
// and answer on the open port.
class TBenchJob : public TCommThread {
public:
    TBenchJob(TWindowHandle w, std::string port, benchmark::State& state, uint16_t answerLength)
        : TCommThread(w, std::move(port), nullptr), state_(state), answerLength_(answerLength)
    {
    }

protected:
    void RunJob() override
    {
        for (auto _ : state_) {
            // Command 1 expects the 8-byte answer and command 10 the long one, matching the
            // handlers the peer is given; reading a byte keeps the exchange from being optimized
            // away.
            SendCommand(answerLength_ == 8 ? 1 : 10, answerLength_, 1);
            benchmark::DoNotOptimize(AnswerByte(1));
        }
    }

private:
    benchmark::State& state_;
    uint16_t answerLength_;
};

void RunExchanges(benchmark::State& state, uint16_t answerLength)
{
    sim::TSimPeer peer;
    if (!peer.IsOpen()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    // Command 1 answers through Answer8, and command 10 with 1057 bytes, the first one 1, passed
    // through SealAnswer.
    peer.SetHandler(1, [](const sim::TFrame&) { return sim::Answer8(1, 2, 3, 4, 5, 6, 7); });
    peer.SetHandler(10, [](const sim::TFrame&) {
        std::vector<uint8_t> a(1057, 0x5A);
        a[0] = 1;
        return sim::SealAnswer(a);
    });
    TMessageQueue queue;
    auto job = std::make_shared<TBenchJob>(queue.Handle(), peer.SlavePath(), state, answerLength);
    const TJobHandle h = job->Handle();
    job->StartJob(1);
    // Only the handle is kept; the wait lasts as long as the benchmark loop inside the job.
    job.reset();
    h.WaitFinished(std::chrono::hours(1));
    // A zero timeout only looks at messages already queued, searching them for a job error.
    const auto err =
        queue.WaitFor([](const TMessage& m) { return m.WParam == evJobError; }, std::chrono::milliseconds(0));
    if (err)
        state.SkipWithError("the job failed");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * answerLength);
    // On the wire at 230400 baud, 10 bits a byte: request and answer.
    state.counters["wire_ms_230400"] = (8.0 + answerLength) * 10.0 / 230400.0 * 1000.0;
}

// Wire time is (8 + 8) * 10 / 230400 s, about 0.69 ms.
void BM_Exchange8(benchmark::State& state)
{
    RunExchanges(state, 8);
}

// Wire time is (8 + 1058) * 10 / 230400 s, about 46.3 ms.
void BM_MemoryPage1058(benchmark::State& state)
{
    RunExchanges(state, 1058);
}

}  // namespace

BENCHMARK(BM_Exchange8)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MemoryPage1058)->Unit(benchmark::kMicrosecond)->UseRealTime();
