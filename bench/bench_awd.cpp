// The AWD conversion of a data file of 1,000,000 rows of 15 channels through TConvertThread,
// each block reported by a synchronised call that a running event loop serves, beside plain
// inflate of the same file with the formatting of the same numbers. convert_ratio: goal 2 or less.
#include "datafiles/uDataFile1V0.h"
#include "programs/tools/axo2awd/uConvertThread.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace axo;
using Clock = std::chrono::steady_clock;

// A million rows at one row per second of day-based time (r / 86400) span about 11.6 days. Each
// row is an 8-byte time and 15 four-byte values, 68 bytes in all.
constexpr int kRows = 1'000'000;
constexpr int kChannels = 15;
constexpr int kChannelColumn = 2;  // "ACC dx", 1-based
constexpr int kMarkerColumn = 15;  // "Marker"
// Values above kLimit are scaled by kGain and all others become zero, both in the converter's
// settings and in the plain formatting: 15 gives 30, and 8 gives 0.
constexpr double kLimit = 10;
constexpr double kGain = 2;

std::string BenchFile()
{
    // Built once per process on first use; the process id in the name keeps parallel runs from
    // sharing a file.
    static const std::string name = [] {
        const std::string file = "/tmp/bench_awd_" + std::to_string(::getpid()) + ".axo";
        auto f = TDataFile::Create(file);
        f->BeginBlock(TDataBlockType::StartTimeBlock);
        f->WriteDouble(3000.5);
        f->EndBlock();
        f->BeginBlock(TDataBlockType::ModuleBlock);
        for (int c = 0; c < kChannels; ++c)
            f->WriteString("AXO4711");
        f->EndBlock();
        f->BeginBlock(TDataBlockType::ChannelNameBlock);
        for (int c = 1; c <= kChannels; ++c)
            f->WriteString(c == kChannelColumn ? "ACC dx" : c == kMarkerColumn ? "Marker" : "CH" + std::to_string(c));
        f->EndBlock();
        f->BeginBlock(TDataBlockType::DataBlock);
        for (int r = 0; r < kRows; ++r) {
            f->WriteDouble(r / 86400.0);
            for (int c = 1; c <= kChannels; ++c)
                f->WriteSingle(c == kMarkerColumn ? float(r % 100 == 0) : float(20 * std::sin(0.001 * r + c)));
            // A data block is closed as soon as it reaches kDataBlockClose bytes and a new one is
            // opened, so the file holds many data blocks.
            if (f->BlockSize() >= kDataBlockClose) {
                f->EndBlock();
                f->BeginBlock(TDataBlockType::DataBlock);
            }
        }
        f->EndBlock();
        f->Close();
        // atexit takes a plain function, so the lambda cannot capture file and rebuilds the same
        // name from the process id.
        std::atexit([] { std::remove(("/tmp/bench_awd_" + std::to_string(::getpid()) + ".axo").c_str()); });
        return file;
    }();
    return name;
}

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_awd";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

double ConvertSeconds(const std::string& in, const std::string& out)
{
    QEventLoop loop;
    int status = 0;
    const auto t0 = Clock::now();
    // Text reports are ignored. Any other status ends the wait and is kept for the check below, so
    // a failed conversion still returns its time.
    awd::TConvertThread::Start({in, out, 1, kLimit, kGain}, [&](int s, const std::string&) {
        if (s != awd::awdText) {
            status = s;
            loop.quit();
        }
    });
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // A status other than awdDone is only printed; its seconds still count toward the ratio.
    if (status != awd::awdDone)
        std::fprintf(stderr, "conversion ended with %d\n", status);
    return seconds;
}

// Inflates the file and formats the chosen channel of every row as the converter does.
double InflateAndFormatSeconds(const std::string& in, std::size_t& lines)
{
    const auto t0 = Clock::now();
    std::ifstream f(in, std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::vector<uint8_t> raw;
    std::vector<uint8_t> chunk(256 * 1024);
    int rc = Z_OK;
    // Inflates 256 KiB at a time, appending what each call produced, until inflate returns
    // anything but Z_OK, which is Z_STREAM_END at the end.
    while (rc == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        raw.insert(raw.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    }
    inflateEnd(&z);
    std::string text;
    lines = 0;
    for (std::size_t at = 0; at + 4 <= raw.size();) {
        // Each block head is 4 bytes: a 16-bit little-endian type and a 16-bit little-endian
        // payload length.
        const std::size_t type = raw[at] | raw[at + 1] << 8;
        const std::size_t n = raw[at + 2] | raw[at + 3] << 8;
        at += 4;
        // Only blocks of type 8 are walked as rows; every other block is skipped by its length.
        if (type == 8) {
            const std::size_t width = 8 + 4 * kChannels;
            // Rows are 8 + 4 * 15 = 68 bytes; the value read sits at r + 12, after the time and
            // the first channel.
            for (std::size_t r = at; r + width <= at + n; r += width) {
                float v = 0;
                std::memcpy(&v, &raw[r + 8 + 4 * (kChannelColumn - 1)], 4);
                awd::AppendAwdValue(text, double(v) > kLimit ? double(v) * kGain : 0.0);
                text += "\r\n";
                ++lines;
                // Clearing past 64 KiB keeps memory flat while every value is still formatted;
                // DoNotOptimize below keeps the work from being dropped.
                if (text.size() > 64 * 1024)
                    text.clear();
            }
        }
        at += n;
    }
    benchmark::DoNotOptimize(text);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_ConvertBesideInflate(benchmark::State& state)
{
    App();
    const std::string in = BenchFile();
    const std::string out = "/tmp/bench_awd_" + std::to_string(::getpid()) + ".awd";
    double convert = 0;
    double plain = 0;
    std::size_t lines = 0;
    // Both timings run in each iteration on the same file. lines is reset by each plain pass, so
    // it holds the count of the last one.
    for (auto _ : state) {
        convert += ConvertSeconds(in, out);
        plain += InflateAndFormatSeconds(in, lines);
    }
    std::remove(out.c_str());
    const auto n = static_cast<double>(state.iterations());
    state.counters["convert_s"] = convert / n;
    state.counters["inflate_format_s"] = plain / n;
    // A ratio of the totals, which equals the ratio of the per-iteration means.
    state.counters["convert_ratio"] = convert / plain;
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ConvertBesideInflate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
