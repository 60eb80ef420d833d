// Pages parsed per second, and data-file writing beside plain zlib deflate at level 1 on the
// same bytes (the container should cost little beyond zlib itself).
#include "datafiles/uDataFile1V0.h"
#include "datafiles/uMemoryData.h"
#include "datafiles/uMemoryRecord.h"
#include "datafiles/uPage.h"
#include "sim/uPageBuilder.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace axo;

// A full page of sample entries of all channels.
sim::TPageBytes FullPage()
{
    sim::TPageBuilder b;
    b.SetHeader(1'000'000, 1, false, false);
    // Samples are added until the builder reports no entries left, so the page is full; values
    // cycle through 1000 to 1499.
    for (int i = 0; b.EntriesLeft() > 0; ++i)
        b.AddSample(i % 15, 1 + i % 5, static_cast<uint16_t>(1000 + (i * 37) % 500));
    return b.Bytes();
}

void BM_ParsePage(benchmark::State& state)
{
    // Every channel is present with gain 0.01 and offset -5, so the parse has a calibration for
    // each channel the page uses.
    axo880::TAXO logger;
    for (auto& c : logger.Channels) {
        c.Present = true;
        c.Gain = 0.01;
        c.Offset = -5;
    }
    const sim::TPageBytes bytes = FullPage();
    auto page = TPage::PageClass();
    auto record = std::make_unique<TRecord>();
    int64_t pages = 0;
    for (auto _ : state) {
        // Each pass loads the same bytes into the page and parses them into the shared record.
        page->SetData(0, bytes);
        page->ParsePage(*record, TLoggerRef{&logger}, INT64_MAX, 1);
        if (++pages % 1000 == 0)
            record = std::make_unique<TRecord>();  // keep the sample lists from growing without bound
    }
    state.SetItemsProcessed(pages);
    // kIsRate divides the page count by the elapsed time, giving pages per second.
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParsePage);

// DataBlock payloads as the save threads write them: a row time and three channel values.
struct TRows {
    std::vector<std::vector<uint8_t>> blocks;
    // The sum of all block sizes, which is the bytes each write pass handles; both write
    // benchmarks report their throughput from it.
    std::size_t payloadBytes = 0;
};

const TRows& Rows()
{
    static const TRows rows = [] {
        TRows r;
        // Each row is 20 bytes: an 8-byte time in days (one row per second) and three floats
        // rounded to one decimal, between -100 and 100.
        constexpr int kRowsTotal = 400'000;
        std::vector<uint8_t> block;
        auto put = [&](const void* p, std::size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            block.insert(block.end(), b, b + n);
        };
        for (int i = 0; i < kRowsTotal; ++i) {
            const double t = i / 86400.0;
            put(&t, 8);
            for (int c = 0; c < 3; ++c) {
                const float v = static_cast<float>(std::round(1000 * std::sin(i * 0.001 + c)) / 10);
                put(&v, 4);
            }
            // A block closes at the first row that brings it to kDataBlockClose bytes. clear after
            // the move makes the moved-from vector reliably empty.
            if (block.size() >= kDataBlockClose) {
                r.payloadBytes += block.size();
                r.blocks.push_back(std::move(block));
                block.clear();
            }
        }
        // The remainder, below the close size, becomes the last block.
        r.payloadBytes += block.size();
        r.blocks.push_back(block);
        return r;
    }();
    return rows;
}

std::string BenchFile(const char* name)
{
    // The process id keeps concurrent runs apart, and name keeps the two benchmarks' files apart.
    return "/tmp/axo-bench-" + std::to_string(getpid()) + "-" + name;
}

void BM_DataFileWrite(benchmark::State& state)
{
    const TRows& rows = Rows();
    const std::string name = BenchFile("container.axo");
    for (auto _ : state) {
        auto f = TDataFile::Create(name);
        // Each stored block is replayed row by row through the writer, 20 bytes at a time, so the
        // timing covers its per-value writes.
        for (const auto& b : rows.blocks) {
            f->BeginBlock(TDataBlockType::DataBlock);
            for (std::size_t i = 0; i + 20 <= b.size(); i += 20) {
                double t;
                float v[3];
                std::memcpy(&t, b.data() + i, 8);
                std::memcpy(v, b.data() + i + 8, 12);
                f->WriteDouble(t);
                f->WriteSingle(v[0]);
                f->WriteSingle(v[1]);
                f->WriteSingle(v[2]);
            }
            f->EndBlock();
        }
        f->Close();
    }
    std::remove(name.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rows.payloadBytes));
}
BENCHMARK(BM_DataFileWrite)->Unit(benchmark::kMillisecond);

// The same inflated bytes (block headers included) through deflate level 1 into a file.
void BM_ZlibDeflateLevel1(benchmark::State& state)
{
    const TRows& rows = Rows();
    const std::string name = BenchFile("plain.z");
    // A 64 KiB output buffer, reused by every deflate call.
    std::vector<uint8_t> out(64 * 1024);
    for (auto _ : state) {
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        z_stream z{};
        deflateInit(&z, Z_BEST_SPEED);
        // Feeds one span, then calls deflate again while the buffer comes back full. A call that
        // leaves room means all output so far is written; with Z_FINISH that also writes out the
        // tail.
        auto feed = [&](const uint8_t* p, std::size_t n, int flush) {
            z.next_in = const_cast<Bytef*>(p);
            z.avail_in = static_cast<uInt>(n);
            do {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, flush);
                if (::write(fd, out.data(), out.size() - z.avail_out) < 0)
                    state.SkipWithError("write failed");
            } while (z.avail_out == 0);
        };
        for (const auto& b : rows.blocks) {
            // The 4-byte head holds type 8 and the payload length as two little-endian bytes, so
            // zlib sees the head bytes as well as the rows.
            const uint8_t head[4] = {8, 0, static_cast<uint8_t>(b.size()), static_cast<uint8_t>(b.size() >> 8)};
            feed(head, 4, Z_NO_FLUSH);
            feed(b.data(), b.size(), Z_NO_FLUSH);
        }
        feed(nullptr, 0, Z_FINISH);
        deflateEnd(&z);
        ::fsync(fd);
        ::close(fd);
    }
    std::remove(name.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rows.payloadBytes));
}
BENCHMARK(BM_ZlibDeflateLevel1)->Unit(benchmark::kMillisecond);

}  // namespace
