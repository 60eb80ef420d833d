// The save threads: the row merge both variants share, the block order of each build, the split
// of the rows into DataBlocks, progress, and what a cancel or a failure leaves on disk.
#include "datafiles/uSaveFileThread.h"

#include "common/uFiles1V1.h"
#include "datafiles/uChannelSettings.h"
#include "datafiles/uDataFile1V0.h"
#include "datafiles/uMemory.h"
#include "datafiles/uQtChartAdapter.h"
#include "link/uExceptions1V0.h"
#include "loggers/uLoggerTime.h"
#include "tests/datafiles/support_datafile.h"
#include "tests/support/support_process.h"

#include <QChart>
#include <QLineSeries>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace axo::test {
namespace {

using TEvents = std::vector<std::pair<int64_t, int64_t>>;
// Upper bound for each wait on a save. A save that hangs leaves Ended false and fails the test
// instead of blocking it forever.
constexpr auto kBound = std::chrono::seconds(120);

// ---------------------------------------------------------------- reading the file back

struct TBlock {
    // Block type, taken from the record's first two bytes with the low byte first.
    uint16_t Type;
    Bytes Payload;
};

// Inflates the whole file with zlib, then walks records laid out as a 2-byte type, a 2-byte
// payload length and the payload, both numbers low byte first. For example, the bytes 08 00 0C 00
// followed by 12 bytes give a type-8 block with a 12-byte payload, and the next record starts 16
// bytes later. The walk stops once fewer than 4 bytes remain, so a trailing partial header is
// ignored.
std::vector<TBlock> Blocks(const Bytes& file)
{
    const Bytes raw = ZlibInflate(file);
    std::vector<TBlock> out;
    for (std::size_t at = 0; at + 4 <= raw.size();) {
        // The low byte comes first: 0D 00 gives type 13 and 0C 00 gives length 12.
        const uint16_t type = static_cast<uint16_t>(raw[at] | raw[at + 1] << 8);
        const std::size_t n = raw[at + 2] | raw[at + 3] << 8;
        out.push_back({type, Bytes(raw.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                   raw.begin() + static_cast<std::ptrdiff_t>(at + 4 + n))});
        at += 4 + n;
    }
    return out;
}

// Same as the byte overload, for a file on disk.
std::vector<TBlock> Blocks(const std::string& path)
{
    return Blocks(ReadFileBytes(path));
}

// Keeps the file's order, so tests can compare the whole block sequence of each build.
std::vector<uint16_t> Types(const std::vector<TBlock>& blocks)
{
    std::vector<uint16_t> out;
    for (const auto& b : blocks)
        out.push_back(b.Type);
    return out;
}

// Copies sizeof(T) bytes in host byte order. memcpy is used because payload offsets need not be
// aligned for T.
template <class T>
T At(const Bytes& b, std::size_t offset)
{
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

// One row: the time in days and each channel's value bits (all bits set for the missing value).
struct TRow {
    // Row time in days, compared exactly with ==. Expected values must therefore come from the
    // same conversion, e.g. Days().
    double Days;
    // Kept as bit patterns rather than floats so that a missing value compares equal to kNaN; two
    // float NaNs never compare equal.
    std::vector<uint32_t> Values;
    // Compares Days and every channel's bits, in channel order.
    bool operator==(const TRow&) const = default;
};

// Lets gtest print a row in a failed comparison, with the value bits in hex.
void PrintTo(const TRow& r, std::ostream* os)
{
    *os << r.Days << ":";
    for (uint32_t v : r.Values)
        *os << " " << std::hex << v << std::dec;
}

// All 32 bits set, which is a float NaN pattern. This is the value expected where a channel has no
// sample at a row's time.
constexpr uint32_t kNaN = 0xFFFFFFFF;
// bit_cast gives the exact pattern, so expected values match the stored bytes bit for bit.
uint32_t Bits(float v)
{
    return std::bit_cast<uint32_t>(v);
}

// Reads rows from type-8 blocks only, concatenated in file order. Each row is an 8-byte double
// time followed by 4 bytes per channel. With 2 channels the width is 16: the time sits at 0 and
// the values at 8 and 12. Leftover bytes shorter than a row are ignored.
std::vector<TRow> Rows(const std::vector<TBlock>& blocks, std::size_t channels)
{
    std::vector<TRow> rows;
    const std::size_t width = 8 + 4 * channels;
    for (const auto& b : blocks) {
        if (b.Type != 8)
            continue;
        for (std::size_t at = 0; at + width <= b.Payload.size(); at += width) {
            TRow r{At<double>(b.Payload, at), {}};
            for (std::size_t c = 0; c < channels; ++c)
                r.Values.push_back(At<uint32_t>(b.Payload, at + 8 + 4 * c));
            rows.push_back(r);
        }
    }
    return rows;
}

// Lists the payload size of every type-8 block, empty ones included, so tests can see a trailing
// empty DataBlock.
std::vector<std::size_t> DataBlockSizes(const std::vector<TBlock>& blocks)
{
    std::vector<std::size_t> out;
    for (const auto& b : blocks)
        if (b.Type == 8)
            out.push_back(b.Payload.size());
    return out;
}

// Returns the first block of the type. If there is none it throws, naming the type, which fails
// the test rather than reading past a missing block.
const TBlock& FindBlock(const std::vector<TBlock>& blocks, uint16_t type)
{
    for (const auto& b : blocks)
        if (b.Type == type)
            return b;
    throw std::runtime_error("no block " + std::to_string(type));
}

// ---------------------------------------------------------------- running a thread

struct TSaveRun {
    // True only if a done or failed save message arrived within kBound.
    bool Ended = false;
    // WParam and LParam of each queued message, in queue order.
    TEvents Events;
    // LParam of each progress message, i.e. the percentages in the order they were posted.
    std::vector<int64_t> Progress;
    std::vector<std::string> Log;
    std::vector<std::string> Saved;
    std::string Message;  // what the failure message carries
    std::string FileName, Reason;  // the file that failed and the system's reason
};

// Shared between the reader thread's callbacks and the test. The mutex guards both vectors because
// the callbacks run on the save thread.
struct TLines {
    std::mutex mutex;
    std::vector<std::string> log, saved;
};

// Calls start, waits for a save message whose WParam is svDone or svFailed, then waits for the job
// itself to finish. Only then does it collect every message in the queue and copy the callback
// lines. The order matters: the log, saved names and files checked afterwards reflect the job's
// last work.
template <class Start>
TSaveRun WaitForEnd(TMessageQueue& queue, const TJobHandle& handle, Start start,
                    const std::shared_ptr<TLines>& lines = nullptr)
{
    start();
    TSaveRun run;
    run.Ended =
        queue
            .WaitFor(
                [](const TMessage& m) { return m.Msg == kMsgSave && (m.WParam == svDone || m.WParam == svFailed); },
                kBound)
            .has_value();
    // The end message can arrive before the job has returned; waiting here keeps later checks from
    // racing it.
    handle.WaitFinished(kBound);
    for (const TMessage& m : queue.All()) {
        run.Events.emplace_back(m.WParam, m.LParam);
        if (m.WParam == svProgress)
            run.Progress.push_back(m.LParam);
        if (m.WParam == svFailed) {
            // The message text is taken from every failed message. File name and reason come only
            // when the message carries a TSaveFailure; otherwise they stay empty.
            run.Message = LastExceptionMessage(m);
            if (const auto* f = m.DataAs<TSaveFailure>()) {
                run.FileName = f->FileName;
                run.Reason = f->Reason;
            }
        }
    }
    // Null for the viewer variant, which has no log or saved callbacks, so Log and Saved stay
    // empty there.
    if (lines) {
        std::lock_guard lock(lines->mutex);
        run.Log = lines->log;
        run.Saved = lines->saved;
    }
    return run;
}

// Starts the reader variant on the files; beforeStart may terminate it or keep its handle.
TSaveRun SaveFiles(const std::shared_ptr<TFiles>& files,
                   const std::function<void(const TJobHandle&)>& afterFirstFile = nullptr, bool cancelAtOnce = false)
{
    // The thread posts its messages to this queue through queue.Handle().
    TMessageQueue queue;
    auto lines = std::make_shared<TLines>();
    // Created before the thread so the saved-file callback can capture it. It is filled from
    // thread->Handle() before Start, so the hook always sees the real job.
    auto handle = std::make_shared<TJobHandle>();
    auto thread = std::make_shared<TReaderSaveFileThread>(
        queue.Handle(),
        [lines](const std::string& s) {
            std::lock_guard lock(lines->mutex);
            lines->log.push_back(s);
        },
        [lines, handle, afterFirstFile](const std::string& s) {
            {
                std::lock_guard lock(lines->mutex);
                lines->saved.push_back(s);
            }
            if (afterFirstFile)
                afterFirstFile(*handle);
        });
    *handle = thread->Handle();
    // Terminating before Start means the job is already cancelled when it begins. Tests expect
    // svFailed with kCancelled and no file for the reader, and svDone for the viewer.
    if (cancelAtOnce)
        thread->Terminate();
    return WaitForEnd(
        queue, *handle,
        [&] {
            // The test's own pointer is dropped right after Start; from then on the test reaches
            // the job only through the handle.
            thread->Start(files);
            thread.reset();
        },
        lines);
}

// Viewer counterpart of SaveFiles with the same wait. The handle is copied out before the thread
// pointer is reset.
TSaveRun SaveViewer(TViewerSaveData data, const std::string& fileName, bool cancelAtOnce = false)
{
    TMessageQueue queue;
    auto thread = std::make_shared<TViewerSaveFileThread>(queue.Handle());
    const TJobHandle handle = thread->Handle();
    if (cancelAtOnce)
        thread->Terminate();
    return WaitForEnd(queue, handle, [&] {
        thread->Start(std::move(data), fileName);
        thread.reset();
    });
}

// ---------------------------------------------------------------- the model to save

constexpr int64_t kSecond = kTicksPerSecond;
constexpr int64_t kT0 = 1000 * kTicksPerDay;  // some day in 2002

struct TSample {
    // Samples are placed at kT0 plus this many whole seconds; see Channel().
    int64_t Seconds;  // after kT0
    float Value;
};

// Fixture with an AXO42 logger and an AXO880 logger, a scratch folder for the written files, and
// builders for channels, files and file lists.
class SaveThreadTest : public ::testing::Test {
protected:
    SaveThreadTest()
    {
        // These values are checked in ReaderBlocksOfEachFamily: serial 4242 appears as "AXO4242"
        // in block 3, the name in block 13, and the clock offset -17 in block 15.
        logger.SerialNumber = 4242;
        logger.LoggerName = "Kessel 3";
        logger.DeviceClass = axo42::kDeviceClass;
        // Appears in block 5 as the bytes 06 03, low byte first.
        logger.FirmwareVersion = 0x0306;
        logger.ClockOffset = -17;
        logger880.SerialNumber = 880;
        logger880.DeviceClass = axo880::kDeviceClass;
        // Channel 0's unit "bar" is what the AXO880 file's block 7 must hold.
        logger880.Channels[0].Name = "P";
        logger880.Channels[0].Unit = "bar";
    }

    // When owner has no logger, the fixture's AXO42 logger owns the channel. Each sample goes in
    // at kT0 + Seconds * kSecond ticks, so Seconds 5 lands five seconds after kT0.
    std::unique_ptr<TDataChannel> Channel(int number, const std::vector<TSample>& samples, TLoggerRef owner = {})
    {
        auto c = std::make_unique<TDataChannel>();
        c->SetOwner(HasLogger(owner) ? owner : TLoggerRef{&logger}, number);
        for (const auto& s : samples)
            c->Add(kT0 + s.Seconds * kSecond, s.Value);
        return c;
    }
    // A file of the channels; its name in the scratch folder.
    std::unique_ptr<TFile> File(const std::string& name, std::vector<std::unique_ptr<TDataChannel>> channels)
    {
        auto f = std::make_unique<TFile>();
        // Every name resolves inside the scratch folder, so dir.Entries() sees everything a save
        // leaves behind.
        f->FileName = dir.File(name);
        for (auto& c : channels)
            f->Add(std::move(c));
        return f;
    }
    // Shared because the thread takes the list and the test inspects its files' counts afterwards.
    std::shared_ptr<TFiles> Files(std::vector<std::unique_ptr<TFile>> files)
    {
        auto list = std::make_shared<TFiles>();
        for (auto& f : files)
            list->Add(std::move(f));
        return list;
    }
    // The second channel is optional; a null b is left out, so one-channel and two-channel files
    // are built the same way.
    static std::vector<std::unique_ptr<TDataChannel>> List(std::unique_ptr<TDataChannel> a,
                                                           std::unique_ptr<TDataChannel> b = nullptr)
    {
        std::vector<std::unique_ptr<TDataChannel>> v;
        v.push_back(std::move(a));
        if (b)
            v.push_back(std::move(b));
        return v;
    }

    // Scratch folder whose lifetime is bounded by the fixture.
    TScratchDir dir;
    axo42::TAXO logger;
    axo880::TAXO logger880;
};

// Converts whole seconds to days through ticks. Days(1) is TicksToDays(kTicksPerSecond), so
// expected row times compare exactly with the stored doubles.
double Days(int64_t seconds)
{
    return TicksToDays(seconds * kSecond);
}

// ---------------------------------------------------------------- the row merge

struct TMergeCase {
    const char* Name;
    std::vector<TSample> A;
    std::vector<TSample> B;
    // The rows expected in the DataBlocks, in file order.
    std::vector<TRow> Rows;
};

class RowMerge : public SaveThreadTest, public ::testing::WithParamInterface<TMergeCase> {};

// Saves one file holding channel 0 with the samples A and channel 7 with the samples B. It checks
// the merged rows and that block 2 begins with the earliest sample's time in days.
TEST_P(RowMerge, MergesTheChannelsIntoRowsByTime)
{
    const TMergeCase& c = GetParam();
    std::vector<std::unique_ptr<TFile>> files;
    files.push_back(File("m.axo", List(Channel(0, c.A), Channel(7, c.B))));
    const TSaveRun run = SaveFiles(Files(std::move(files)));
    ASSERT_TRUE(run.Ended);
    // A successful save ends with svDone and LParam 0.
    ASSERT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svDone, 0}));
    const auto blocks = Blocks(dir.File("m.axo"));
    EXPECT_EQ(Rows(blocks, 2), c.Rows);
    // The row times count from the earliest sample of the file.
    const double start = At<double>(FindBlock(blocks, 2).Payload, 0);
    // An empty channel counts as INT64_MAX, so it never wins. In the interleaved case A starts at
    // 10 and B at 5, giving first = 5, so the row for second 5 has time Days(0).
    const int64_t first =
        std::min(c.A.empty() ? INT64_MAX : c.A.front().Seconds, c.B.empty() ? INT64_MAX : c.B.front().Seconds);
    EXPECT_EQ(start, TicksToDays(kT0 + first * kSecond));
}

// Equal instants share one row; a channel without a sample at a row's time gets kNaN; rows ascend
// by time whichever channel holds the earlier sample; a channel with no samples gives kNaN in
// every row.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowMerge,
    ::testing::Values(TMergeCase{"EqualInstants",
                                 {{0, 1.5f}, {1, 2.5f}},
                                 {{0, -1}, {1, -2}},
                                 {{Days(0), {Bits(1.5f), Bits(-1)}}, {Days(1), {Bits(2.5f), Bits(-2)}}}},
                      TMergeCase{
                          "MissingValuesAreNaN",
                          {{0, 1}, {2, 3}},
                          {{1, 20}, {2, 30}},
                          {{Days(0), {Bits(1), kNaN}}, {Days(1), {kNaN, Bits(20)}}, {Days(2), {Bits(3), Bits(30)}}}},
                      TMergeCase{"RowsAscendEvenWhenTheLaterChannelComesFirst",
                                 {{10, 1}, {20, 2}},
                                 {{5, 5}, {15, 15}},
                                 {{Days(0), {kNaN, Bits(5)}},
                                  {Days(5), {Bits(1), kNaN}},
                                  {Days(10), {kNaN, Bits(15)}},
                                  {Days(15), {Bits(2), kNaN}}}},
                      TMergeCase{"ChannelWithoutSamples", {{3, 7}}, {}, {{Days(0), {Bits(7), kNaN}}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Block 2's start reads 1000.0 for StartTime kDate2000 + 1000. Point X values are seconds from the
// start, so 0.5 becomes 0.5/86400 days. At X = 2 both channels share one row.
TEST_F(SaveThreadTest, ViewerRowsCountSecondsFromTheStart)
{
    TViewerSaveData d;
    d.StartTime = kDate2000 + 1000;
    d.Channels.resize(2);
    d.Channels[0].Points = {{0.5, 1}, {2, 2}};
    d.Channels[1].Points = {{2, 20}};
    ASSERT_EQ(SaveViewer(std::move(d), dir.File("v.axo")).Events.back(), (std::pair<int64_t, int64_t>{svDone, 0}));
    const auto blocks = Blocks(dir.File("v.axo"));
    EXPECT_EQ(At<double>(FindBlock(blocks, 2).Payload, 0), 1000.0);
    EXPECT_EQ(Rows(blocks, 2),
              (std::vector<TRow>{{0.5 / 24 / 60 / 60, {Bits(1), kNaN}}, {2.0 / 24 / 60 / 60, {Bits(2), Bits(20)}}}));
}

// ---------------------------------------------------------------- blocks

struct TSplitCase {
    int Channels;  // sampled at the same instants
    // Samples per channel, at seconds 0, 1, 2 and so on.
    int Rows;
    std::vector<std::size_t> DataBlocks;  // payload sizes
};

class BlockSplit : public SaveThreadTest, public ::testing::WithParamInterface<TSplitCase> {};

// A row is 8 bytes of time and 4 per channel. One channel: 12 bytes, the block closes after 834
// rows (10008 bytes). Two channels: 16 bytes, 625 rows fill exactly 10000 bytes and the block
// stays open; it closes after row 626 (10016 bytes).
TEST_P(BlockSplit, ClosesADataBlockOnceItReaches10001Bytes)
{
    std::vector<TSample> samples;
    for (int i = 0; i < GetParam().Rows; ++i)
        samples.push_back({i, static_cast<float>(i)});
    std::vector<std::unique_ptr<TDataChannel>> channels;
    for (int c = 0; c < GetParam().Channels; ++c)
        channels.push_back(Channel(c, samples));
    std::vector<std::unique_ptr<TFile>> files;
    files.push_back(File("s.axo", std::move(channels)));
    ASSERT_TRUE(SaveFiles(Files(std::move(files))).Ended);
    EXPECT_EQ(DataBlockSizes(Blocks(dir.File("s.axo"))), GetParam().DataBlocks);
}

// With 0 rows there is one empty DataBlock. 833 rows of 12 bytes give 9996 bytes, still one block.
// 834 rows reach 10008 and close it, leaving an empty trailing block. 1669 = 834 + 834 + 1 gives
// 10008, 10008, 12. With two channels, 1252 = 2 × 626 gives two full blocks and an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, BlockSplit,
                         ::testing::Values(TSplitCase{1, 0, {0}}, TSplitCase{1, 833, {9996}},
                                           TSplitCase{1, 834, {10008, 0}}, TSplitCase{1, 835, {10008, 12}},
                                           TSplitCase{1, 1669, {10008, 10008, 12}}, TSplitCase{2, 625, {10000}},
                                           TSplitCase{2, 626, {10016, 0}}, TSplitCase{2, 627, {10016, 16}},
                                           TSplitCase{2, 1252, {10016, 10016, 0}}),
                         [](const auto& info) {
                             // Names cases like "2Channels626Rows".
                             return std::to_string(info.param.Channels) + "Channels" + std::to_string(info.param.Rows) +
                                    "Rows";
                         });

// Two files from two logger families. The AXO42 file carries block 12 and the AXO880 file does
// not; the other blocks keep the same order in both.
TEST_F(SaveThreadTest, ReaderBlocksOfEachFamily)
{
    std::vector<std::unique_ptr<TFile>> files;
    auto limited = Channel(5, {{0, 1}});
    // Only channel 5 gets limits. They fill the second 12-byte entry of block 11, while channel
    // 0's entry stays all zero.
    limited->SetLimits(2, 1, 10.5f, 90.25f);
    files.push_back(File("42.axo", List(Channel(0, {{0, 1}}), std::move(limited))));
    files.push_back(File("880.axo", List(Channel(0, {{0, 1}}, TLoggerRef{&logger880}))));
    ASSERT_TRUE(SaveFiles(Files(std::move(files))).Ended);

    const auto b42 = Blocks(dir.File("42.axo"));
    EXPECT_EQ(Types(b42), (std::vector<uint16_t>{0, 1, 2, 3, 13, 5, 15, 6, 7, 11, 12, 8}));
    EXPECT_EQ(Types(Blocks(dir.File("880.axo"))), (std::vector<uint16_t>{0, 1, 2, 3, 13, 5, 15, 6, 7, 11, 8}));

    // Blocks 3, 13 and 5 hold one entry per channel. With two channels from the same logger, each
    // value appears twice.
    EXPECT_EQ(FindBlock(b42, 3).Payload, Concat({StringBytes("AXO4242"), StringBytes("AXO4242")}));
    EXPECT_EQ(FindBlock(b42, 13).Payload, Concat({StringBytes("Kessel 3"), StringBytes("Kessel 3")}));
    EXPECT_EQ(FindBlock(b42, 5).Payload, (Bytes{0x0C, 0x66, 0x06, 0x03, 0x0C, 0x66, 0x06, 0x03}));
    // The double at offset 8 of block 15 carries the logger's clock offset of -17.
    EXPECT_EQ(At<double>(FindBlock(b42, 15).Payload, 8), -17.0);
    const Bytes& limits = FindBlock(b42, 11).Payload;
    ASSERT_EQ(limits.size(), 24u);
    EXPECT_EQ(Bytes(limits.begin(), limits.begin() + 12), Bytes(12, 0));  // no limits
    EXPECT_EQ(At<uint16_t>(limits, 12), 2);
    EXPECT_EQ(At<uint16_t>(limits, 14), 1);
    EXPECT_EQ(At<float>(limits, 16), 10.5f);
    EXPECT_EQ(At<float>(limits, 20), 90.25f);
    EXPECT_EQ(FindBlock(b42, 12).Payload, Bytes(56, 0));
    // Block 6 holds each channel's name as axo42::ChannelName gives it, in channel order.
    EXPECT_EQ(FindBlock(b42, 6).Payload,
              Concat({StringBytes(axo42::ChannelName(logger, 0)), StringBytes(axo42::ChannelName(logger, 5))}));
    // The AXO880 channel's unit goes to block 7 as the raw string.
    EXPECT_EQ(FindBlock(Blocks(dir.File("880.axo")), 7).Payload, StringBytes("bar"));
}

// The viewer build puts block 9 after block 1, has block 4 with the serial, and lacks blocks 13,
// 15, 11 and 12. The template goes beside the file with the extension .axs.
TEST_F(SaveThreadTest, ViewerBlocksAndTemplate)
{
    TViewerSaveData d;
    d.DeviceName = " Halle ";
    d.StartTime = kDate2000;
    // One channel labelled "Halle, AXO77" with serial 77, an AXO880 device class, name P, unit bar
    // and the single point (1, 5).
    d.Channels.push_back({"Halle, AXO77", 77, axo880::kDeviceClass, 0x0100, "P", "bar", {{1, 5}}});
    d.Template.Title = {"Druck", true};
    const std::string name = dir.File("view.axo");
    const TSaveRun run = SaveViewer(d, name);
    // A single point gives exactly one progress message, at 100.
    EXPECT_EQ(run.Events, (TEvents{{svStarted, 0}, {svProgress, 100}, {svDone, 0}}));
    const auto blocks = Blocks(name);
    EXPECT_EQ(Types(blocks), (std::vector<uint16_t>{0, 1, 9, 2, 3, 4, 5, 6, 7, 8}));
    // The device name is stored as given, spaces included.
    EXPECT_EQ(FindBlock(blocks, 9).Payload, StringBytes(" Halle "));
    EXPECT_EQ(FindBlock(blocks, 3).Payload, StringBytes("Halle, AXO77"));
    EXPECT_EQ(At<int32_t>(FindBlock(blocks, 4).Payload, 0), 77);
    TAxsSettings back;
    // Reads the template back from the .axs file next to the saved file.
    back.Load(ReplaceFileExt(name, ".axs"));
    EXPECT_EQ(back.Title.Value, "Druck");
}

// With no points at all the data section is one empty DataBlock and no progress is posted.
TEST_F(SaveThreadTest, ViewerWithoutPointsWritesOneEmptyDataBlockAndNoProgress)
{
    TViewerSaveData d;
    d.Channels.resize(2);
    const std::string name = dir.File("empty.axo");
    const TSaveRun run = SaveViewer(d, name);
    EXPECT_TRUE(run.Progress.empty());
    EXPECT_EQ(DataBlockSizes(Blocks(name)), std::vector<std::size_t>{0});
}

// ---------------------------------------------------------------- the reader variant's list

TEST_F(SaveThreadTest, ReaderWritesEveryFileNotSkippedAndReportsEach)
{
    // Samples at seconds 0 to 399. File a holds 400 + 200, the skipped file 200 and c 200, for
    // 1000 in total, of which 800 are written.
    std::vector<TSample> many;
    for (int i = 0; i < 400; ++i)
        many.push_back({i, 1});
    std::vector<std::unique_ptr<TFile>> list;
    list.push_back(File("a.axo", List(Channel(0, many), Channel(7, {many.begin(), many.begin() + 200}))));
    list.push_back(File("skipped.axo", List(Channel(0, {many.begin(), many.begin() + 200}))));
    list.push_back(File("c.axo", List(Channel(0, {many.begin(), many.begin() + 200}))));
    // Only the middle file is marked to be skipped.
    list[1]->Skip = true;
    const auto files = Files(std::move(list));

    const TSaveRun run = SaveFiles(files);
    // 1000 samples, 200 of them skipped: the progress ends at 80, each percentage posted once.
    EXPECT_EQ(run.Progress.back(), 80);
    // 81 messages, one for each percentage from 0 to 80.
    EXPECT_EQ(run.Progress.size(), 81u);
    TEvents ends;
    for (const auto& e : run.Events)
        if (e.first != svProgress)
            ends.push_back(e);
    // The LParam of svFileWritten is the file's index in the list: 0 and 2, with 1 skipped.
    EXPECT_EQ(ends, (TEvents{{svStarted, 0}, {svFileWritten, 0}, {svFileWritten, 2}, {svDone, 0}}));
    EXPECT_EQ(run.Saved, (std::vector<std::string>{dir.File("a.axo"), dir.File("c.axo")}));
    // The count in the log covers all samples, including those of the skipped file.
    EXPECT_EQ(run.Log, (std::vector<std::string>{"**** SAVE DATA ****", "", "values to save : 1000"}));
    // Written files are emptied, the skipped one keeps its channels.
    EXPECT_EQ(files->GetFile(0)->Count(), 0);
    EXPECT_EQ(files->GetFile(1)->Count(), 1);
    EXPECT_EQ(files->GetFile(2)->Count(), 0);
    EXPECT_FALSE(FileExists(dir.File("skipped.axo")));
}

// The hook terminates the job once the first file is reported saved. That file stays whole with
// both rows, and nothing of the second file appears on disk.
TEST_F(SaveThreadTest, ReaderCancelKeepsTheFilesWrittenSoFarAndLeavesNoPartialOne)
{
    std::vector<std::unique_ptr<TFile>> list;
    list.push_back(File("first.axo", List(Channel(0, {{0, 1}, {1, 2}}))));
    list.push_back(File("second.axo", List(Channel(0, {{0, 1}, {1, 2}}))));
    const TSaveRun run = SaveFiles(Files(std::move(list)), [](const TJobHandle& h) { h.Terminate(); });
    // A cancel ends with svFailed and err::kCancelled as LParam.
    EXPECT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svFailed, err::kCancelled}));
    EXPECT_EQ(run.Log.back(), "Exception #3 : ");
    EXPECT_EQ(Rows(Blocks(dir.File("first.axo")), 1).size(), 2u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"first.axo"});
}

// The second file's folder does not exist. The save stops there: ok.axo stays, and the third file
// is never written.
TEST_F(SaveThreadTest, ReaderFailureStopsTheSaveAndLeavesNothing)
{
    std::vector<std::unique_ptr<TFile>> list;
    list.push_back(File("ok.axo", List(Channel(0, {{0, 1}}))));
    list.push_back(File("no-such-folder/bad.axo", List(Channel(0, {{0, 1}}))));
    list.push_back(File("never.axo", List(Channel(0, {{0, 1}}))));
    const TSaveRun run = SaveFiles(Files(std::move(list)));
    EXPECT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svFailed, 0}));
    // rfind with position 0 checks only for the prefix.
    EXPECT_EQ(run.Log.back().rfind("Exception #0 : ", 0), 0u) << run.Log.back();
    // The window's text of the failure shows what failed and why.
    EXPECT_EQ(run.Log.back(), "Exception #0 : " + run.Message);
    EXPECT_NE(run.Message.find(dir.File("no-such-folder/bad.axo")), std::string::npos);
    // The system's text for a missing folder, as the message carries it.
    EXPECT_NE(run.Message.find("No such file or directory"), std::string::npos);
    EXPECT_EQ(run.Saved, std::vector<std::string>{dir.File("ok.axo")});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"ok.axo"});
}

// The file that failed and the system's reason go to the window; a name that was free when it was
// given is never taken from a file that another program put there meanwhile.
TEST_F(SaveThreadTest, ReaderFailureNamesItsFileAndAFreeNameIsNeverTakenOver)
{
    struct Case {
        const char* what;
        const char* second;  // the second file's name
        bool takenMeanwhile;
        const char* reason;
        // Entries expected in the folder afterwards, sorted.
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"a folder that is missing", "no-such-folder/bad.axo", false, "No such file or directory", {"ok.axo"}},
        {"another program took the name", "taken.axo", true, "File exists", {"ok.axo", "taken.axo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the scratch folder so each case starts from nothing.
        for (const std::string& e : dir.Entries())
            std::filesystem::remove_all(dir.File(e));
        std::vector<std::unique_ptr<TFile>> list;
        list.push_back(File("ok.axo", List(Channel(0, {{0, 1}}))));
        list.push_back(File(c.second, List(Channel(0, {{0, 1}}))));
        for (auto& f : list)
            f->FreeName = true;
        const std::string second = dir.File(c.second);
        // Runs after each saved file. After ok.axo it creates the second file's name before the
        // thread reaches it, and the existence check keeps it from writing twice.
        const auto takeName = [&](const TJobHandle&) {
            if (c.takenMeanwhile && !FileExists(second))
                WriteText(second, "another program's");
        };
        const TSaveRun run = SaveFiles(Files(std::move(list)), takeName, false);
        EXPECT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svFailed, 0}));
        EXPECT_EQ(run.FileName, second);
        EXPECT_EQ(run.Reason, c.reason);
        // Sorted because directory listing order is not fixed.
        std::vector<std::string> left = dir.Entries();
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << "no temporary stays";
        if (c.takenMeanwhile) {
            // The other program's file keeps its content.
            EXPECT_EQ(ReadText(second), "another program's");
        }
    }
}

// Terminated before Start, the reader ends cancelled and leaves the scratch folder empty.
TEST_F(SaveThreadTest, ReaderCancelledAtOnceWritesNoFile)
{
    std::vector<std::unique_ptr<TFile>> list;
    list.push_back(File("x.axo", List(Channel(0, {{0, 1}}))));
    const TSaveRun run = SaveFiles(Files(std::move(list)), nullptr, true);
    EXPECT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svFailed, err::kCancelled}));
    EXPECT_TRUE(dir.Entries().empty());
}

// ---------------------------------------------------------------- kinds of target

// The scratch folder of one case, with a FIFO and its reader where the case has one.
struct TSaveTargetRig {
    // The fixture's scratch folder, referenced rather than owned.
    const TScratchDir& Dir;
    // Set only by the FIFO case; it holds the FIFO and its reader.
    std::optional<TFifo> Fifo;
    std::string File(const std::string& name) const { return Dir.File(name); }
    // Sorted so comparisons do not depend on directory order.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names = Dir.Entries();
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The file of one AXO42 channel with the samples 1 and 2, one second apart, whole.
void ExpectWholeFile(const Bytes& file)
{
    const auto blocks = Blocks(file);
    // The AXO42 reader's block order, followed by the two rows at seconds 0 and 1.
    EXPECT_EQ(Types(blocks), (std::vector<uint16_t>{0, 1, 2, 3, 13, 5, 15, 6, 7, 11, 12, 8}));
    EXPECT_EQ(Rows(blocks, 1), (std::vector<TRow>{{Days(0), {Bits(1)}}, {Days(1), {Bits(2)}}}));
}

struct TSaveTargetCase {
    const char* Name;
    // Makes the target; returns the name the save dialog gave.
    std::function<std::string(TSaveTargetRig&)> Setup;
    // For a failing case, the file's name and this text must both appear in the message.
    const char* Reason;  // nullptr: saved; else the save fails with this reason in its text
    // Runs after the save in either outcome and checks what the target and the folder look like.
    std::function<void(TSaveTargetRig&, const std::string& name)> Check;
    bool Unprivileged = false;  // run by a user without the superuser's rights
};

// Each case builds a different kind of target at the name the file is saved under.
const TSaveTargetCase kSaveTargets[] = {
    {"SymbolicLink",
     [](TSaveTargetRig& r) {
         WriteText(r.File("target.axo"), "old");
         // A relative link, resolved in the scratch folder.
         std::filesystem::create_symlink("target.axo", r.File("link.axo"));
         return r.File("link.axo");
     },
     nullptr,
     [](TSaveTargetRig& r, const std::string& name) {
         // Writing through the link must leave it a link and put the whole file into its target,
         // with nothing else left in the folder.
         EXPECT_TRUE(std::filesystem::is_symlink(name)) << "the link stays a link";
         ExpectWholeFile(ReadFileBytes(r.File("target.axo")));
         EXPECT_EQ(r.Entries(), (std::vector<std::string>{"link.axo", "target.axo"}));
     }},
    {"FifoWithAReader", [](TSaveTargetRig& r) { return r.Fifo.emplace(r.File("fifo.axo")).Path(); }, nullptr,
     [](TSaveTargetRig& r, const std::string& name) {
         const std::string got = r.Fifo->ReadAvailable();
         ExpectWholeFile(Bytes(got.begin(), got.end()));
         EXPECT_TRUE(S_ISFIFO(ModeOf(name)));
         EXPECT_EQ(r.Entries(), std::vector<std::string>{"fifo.axo"});
     }},
    {"CharacterDevice", [](TSaveTargetRig&) { return SafeDevice("/dev/null"); }, nullptr,
     [](TSaveTargetRig& r, const std::string& name) {
         // The device stays a character device and nothing is created in the scratch folder.
         EXPECT_TRUE(S_ISCHR(ModeOf(name)));
         EXPECT_TRUE(r.Entries().empty());
     }},
    {"FullDevice", [](TSaveTargetRig&) { return SafeDevice("/dev/full"); }, "No space left on device",
     [](TSaveTargetRig& r, const std::string& name) {
         EXPECT_TRUE(S_ISCHR(ModeOf(name)));
         EXPECT_TRUE(r.Entries().empty());
     }},
    {"HardLinkedFile",
     [](TSaveTargetRig& r) {
         WriteText(r.File("one.axo"), "old");
         std::filesystem::create_hard_link(r.File("one.axo"), r.File("two.axo"));
         return r.File("one.axo");
     },
     nullptr,
     [](TSaveTargetRig& r, const std::string&) {
         // Both names show the new file and the link count stays 2, so the data went into the
         // shared file rather than replacing one name with a new file.
         ExpectWholeFile(ReadFileBytes(r.File("one.axo")));
         ExpectWholeFile(ReadFileBytes(r.File("two.axo")));
         EXPECT_EQ(std::filesystem::hard_link_count(r.File("one.axo")), 2u);
         EXPECT_EQ(r.Entries(), (std::vector<std::string>{"one.axo", "two.axo"}));
     }},
    {"ReadOnlyFile",
     [](TSaveTargetRig& r) {
         WriteText(r.File("ro.axo"), "keep me");
         ::chmod(r.File("ro.axo").c_str(), 0444);
         return r.File("ro.axo");
     },
     "Permission denied",
     [](TSaveTargetRig& r, const std::string& name) {
         // Content and mode stay as they were.
         EXPECT_EQ(ReadText(name), "keep me");
         EXPECT_EQ(ModeOf(name) & 07777, 0444u);
         EXPECT_EQ(r.Entries(), std::vector<std::string>{"ro.axo"});
     },
     true},
};

// Lets gtest print a case by its name.
void PrintTo(const TSaveTargetCase& c, std::ostream* os)
{
    *os << c.Name;
}

class SaveTarget : public SaveThreadTest, public ::testing::WithParamInterface<TSaveTargetCase> {};

TEST_P(SaveTarget, IsWrittenAsItsKindAsksOrRefusedWithTheReason)
{
    const TSaveTargetCase& c = GetParam();
    // Only the cases flagged Unprivileged run this way.
    if (c.Unprivileged)
        AXO_RUN_UNPRIVILEGED();
    // No FIFO until a case's Setup emplaces one.
    TSaveTargetRig rig{dir, {}};
    const std::string name = c.Setup(rig);
    std::vector<std::unique_ptr<TFile>> list;
    list.push_back(File("x.axo", List(Channel(0, {{0, 1}, {1, 2}}))));
    // File() placed the name in the scratch folder; this replaces it with the target the case
    // built.
    list.back()->FileName = name;
    const TSaveRun run = SaveFiles(Files(std::move(list)));
    ASSERT_TRUE(run.Ended);
    if (!c.Reason) {
        // On a mismatch, the failure message is printed too.
        EXPECT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svDone, 0})) << run.Message;
        EXPECT_EQ(run.Saved, std::vector<std::string>{name});
    } else {
        EXPECT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svFailed, 0}));
        EXPECT_TRUE(run.Saved.empty());
        // The window's text of the failure shows the file and the system's reason.
        EXPECT_NE(run.Message.find(name), std::string::npos) << run.Message;
        EXPECT_NE(run.Message.find(c.Reason), std::string::npos) << run.Message;
    }
    // Runs whether the save succeeded or failed.
    c.Check(rig, name);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SaveTarget, ::testing::ValuesIn(kSaveTargets),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- the viewer variant's ends

TEST_F(SaveThreadTest, ViewerCancelKeepsThePartialFileAndSavesTheTemplate)
{
    TViewerSaveData d;
    d.Channels.resize(1);
    d.Channels[0].Points = {{0, 1}, {1, 2}};
    const std::string name = dir.File("part.axo");
    const TSaveRun run = SaveViewer(d, name, true);
    EXPECT_EQ(run.Events.back(), (std::pair<int64_t, int64_t>{svDone, 0}));
    // The descriptive blocks stay; the DataBlock open at the cancel is dropped.
    EXPECT_EQ(Types(Blocks(name)), (std::vector<uint16_t>{0, 1, 9, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(FileExists(ReplaceFileExt(name, ".axs")));
}

// In a missing folder the viewer posts only svStarted and svFailed, creates nothing, and its
// message carries the path and the system's reason.
TEST_F(SaveThreadTest, ViewerFailureIsReportedAsAFailure)
{
    TViewerSaveData d;
    d.Channels.resize(1);
    const std::string name = dir.File("no-such-folder/v.axo");
    const TSaveRun run = SaveViewer(d, name);
    EXPECT_EQ(run.Events, (TEvents{{svStarted, 0}, {svFailed, 0}}));
    EXPECT_TRUE(dir.Entries().empty());
    // The window's error text appends the reason and the file.
    EXPECT_NE(run.Message.find(name), std::string::npos) << run.Message;
    EXPECT_NE(run.Message.find("No such file or directory"), std::string::npos);
}

// ---------------------------------------------------------------- the snapshot

TEST(ViewerSnapshot, CopiesTheSelectedChannelsWithTheirSeries)
{
    // A chart with one series, "a", holding the point (1, 10), and two selected channels.
    QChart chart;
    TQtChartAdapter adapter(chart);
    adapter.AddSeries("a")->append(1.0, 10.0);
    QTimer timer;
    TChannelList selected(true);
    for (int i = 0; i < 2; ++i) {
        auto c = std::make_unique<TChannel>();
        c->ModulName = "AXO" + std::to_string(i);
        c->Name = "ch" + std::to_string(i);
        c->SerialNumber = i;
        selected.Add(std::move(c));
    }
    // The snapshot is taken from these settings: start time, the selected channels and the chart's
    // series.
    TSettings settings(adapter, timer, selected);
    settings.StartTime = 9000;
    const TViewerSaveData d = TakeViewerSnapshot(settings, "dev");
    EXPECT_EQ(d.DeviceName, "dev");
    EXPECT_EQ(d.StartTime, 9000);
    ASSERT_EQ(d.Channels.size(), 2u);
    EXPECT_EQ(d.Channels[0].ModuleLabel, "AXO0");
    // Channel 0 receives the series' single point.
    ASSERT_EQ(d.Channels[0].Points.size(), 1u);
    EXPECT_EQ(d.Channels[0].Points[0].Y, 10.0);
    // The second channel has no series: its column stays empty.
    EXPECT_TRUE(d.Channels[1].Points.empty());
    // The template holds as many curves as the settings.
    EXPECT_EQ(d.Template.Curves.Count(), settings.Curves.Count());
}

}  // namespace
}  // namespace axo::test
