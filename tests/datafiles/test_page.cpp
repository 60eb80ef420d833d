// The memory page parser: header and entry decoding, the filters of the parse, the three
// families, and whole recordings built by the page builder and parsed back.
#include "datafiles/uPage.h"

#include "common/uSettingsValues.h"
#include "datafiles/uMemory.h"
#include "datafiles/uMemoryModul.h"
#include "sim/uPageBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

namespace axo {
namespace {

using sim::TPageBuilder;
using sim::TPageBytes;

// Turns space-separated hex tokens such as "05 00 34 12" into bytes; std::stoi throws on a token
// that is not hex.
std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> out;
    std::istringstream in(text);
    std::string b;
    while (in >> b)
        out.push_back(static_cast<uint8_t>(std::stoi(b, nullptr, 16)));
    return out;
}

// The reverse of Hex: uppercase two-digit bytes joined by single spaces, so results compare
// directly with the table strings; buf holds "XX " plus the terminator.
std::string HexOf(std::span<const uint8_t> bytes)
{
    std::string s;
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    // Drops the trailing space; an empty span gives an empty string.
    if (!s.empty())
        s.pop_back();
    return s;
}

// Renders a decoded entry in the wording of the meaning column, so rows can be checked as strings.
std::string Describe(const page::TEntry& e)
{
    switch (e.Kind) {
    case page::TEntryKind::Sample:
        return "sample c=" + std::to_string(e.Channel) + " d=" + std::to_string(e.Delta) +
               " raw=" + std::to_string(e.Raw);
    case page::TEntryKind::TimeDelta: return "time d=" + std::to_string(e.Delta);
    case page::TEntryKind::End: return "end";
    }
    return "?";
}

// PageTime is in ticks, so the units field divides back by kTicksPerUnit; an invalid header prints
// only "invalid".
std::string DescribeHeader(const TPage& p)
{
    if (!p.IsValidHeader())
        return "invalid";
    return "state=" + std::to_string(p.HeaderState()) + " start=" + std::to_string(p.IsStartPage()) +
           " limits=" + std::to_string(p.LimitEntryCount()) + " flags=" + std::to_string(p.PageFlags()) +
           " units=" + std::to_string(p.PageTime() / kTicksPerUnit) + " ticks=" + std::to_string(p.PageTime()) +
           " id=" + std::to_string(p.RecordId());
}

// Bytes as the page format gives them, and what they mean: entries (4 bytes) and headers (8 bytes).
TEST(PageFormat, DecodingTable)
{
    struct Row {
        const char* bytes;
        const char* meaning;
    };
    // Four-byte rows go through DecodeEntry, and eight-byte rows are loaded as a page header.
    const Row rows[] = {
        {"05 00 34 12", "sample c=0 d=5 raw=4660"},
        {"FF 07 00 00", "sample c=0 d=-1 raw=0"},
        {"01 08 00 00", "sample c=0 d=512 raw=0"},
        {"FF 0F 00 00", "sample c=0 d=-512 raw=0"},
        {"FF 03 FF 7F", "sample c=0 d=1023 raw=32767"},
        {"00 E4 00 80", "sample c=14 d=-1024 raw=32768"},
        {"00 F0 10 00", "time d=4096"},
        {"FF F0 FF FF", "time d=-256"},
        {"80 F0 00 00", "time d=-2147483648"},
        {"FF FF FF FF", "end"},
        {"00 F1 00 00", "end"},
        {"00 01 02 03 04 05 00 00", "state=0 start=0 limits=0 flags=0 units=4379116290 ticks=8758232580000 id=0"},
        {"21 00 00 00 00 00 34 12", "state=0 start=1 limits=15 flags=1 units=0 ticks=0 id=4660"},
        {"01 00 00 00 00 00 00 00", "state=0 start=0 limits=1 flags=1 units=0 ticks=0 id=0"},
        {"87 FF FF FF FF FF FF FF",
         "state=2 start=0 limits=1 flags=7 units=1099511627775 ticks=2199023255550000 id=65535"},
        {"C0 00 00 00 00 00 00 00", "invalid"},
        {"FF FF FF FF FF FF FF FF", "invalid"},
    };
    for (const Row& r : rows) {
        const auto b = Hex(r.bytes);
        if (b.size() == 4) {
            EXPECT_EQ(Describe(page::DecodeEntry(b[0], b[1], b[2], b[3])), r.meaning) << r.bytes;
        } else {
            TPage p;
            // Page number 9 is passed apart from the bytes, and the header content never changes
            // it.
            p.SetData(9, b);
            EXPECT_EQ(DescribeHeader(p), r.meaning) << r.bytes;
            EXPECT_EQ(p.PageNumber(), 9);
        }
    }
}

TEST(PageFormat, BuilderWritesTheSameBytes)
{
    struct Row {
        std::function<void(TPageBuilder&)> add;
        const char* bytes;
    };
    // Each row writes one entry after a plain header; most rows give the same bytes as the
    // decoding table rows with the same meaning.
    const Row rows[] = {
        {[](TPageBuilder& b) { b.AddSample(0, 5, 0x1234); }, "05 00 34 12"},
        {[](TPageBuilder& b) { b.AddSample(0, -1, 0); }, "FF 07 00 00"},
        {[](TPageBuilder& b) { b.AddSample(0, 1, 0, true); }, "01 08 00 00"},
        {[](TPageBuilder& b) { b.AddSample(0, -1, 0, true); }, "FF 0F 00 00"},
        {[](TPageBuilder& b) { b.AddSample(14, -1024, 0x8000); }, "00 E4 00 80"},
        {[](TPageBuilder& b) { b.AddTimeDelta(4096); }, "00 F0 10 00"},
        {[](TPageBuilder& b) { b.AddTimeDelta(-256); }, "FF F0 FF FF"},
        {[](TPageBuilder& b) { b.AddEnd(); }, "FF FF FF FF"},
        {[](TPageBuilder& b) { b.AddEnd(1); }, "FF F1 FF FF"},
    };
    for (const Row& r : rows) {
        TPageBuilder b;
        // A non-start header without limits, so the first entry sits at byte 10.
        b.SetHeader(0, 0, false, false);
        r.add(b);
        EXPECT_EQ(HexOf(std::span(b.Bytes()).subspan(10, 4)), r.bytes);
    }
    TPageBuilder b;
    // Bits 7-4 of a limit entry's channel byte and bits 7-6 of its code byte are not interpreted.
    const auto limit = Hex("F3 EA 02 01 FE FF");
    const page::TLimit l = page::DecodeLimit(std::span<const uint8_t, 6>(limit.data(), 6));
    EXPECT_EQ(l.Channel, 3);
    EXPECT_EQ(l.CodeA, 5);
    EXPECT_EQ(l.CodeB, 2);
    EXPECT_EQ(l.RawA, 0x0102);
    EXPECT_EQ(l.RawB, 0xFFFE);

    b.SetHeader(0x0102030405ull, 0x1234, true, true, 1);
    EXPECT_EQ(HexOf(std::span(b.Bytes()).first(8)), "61 01 05 04 03 02 34 12");
    // AddLimit writes the same limit back with the uninterpreted bits zero, and returns true here.
    EXPECT_TRUE(b.AddLimit({3, 5, 2, 0x0102, 0xFFFE}));
    EXPECT_EQ(HexOf(std::span(b.Bytes()).subspan(8, 6)), "03 2A 02 01 FE FF");
}

TEST(PageFormat, EntryCapacityAndStart)
{
    struct Row {
        bool start;
        bool limits;
        std::size_t entryStart;
        int entries;
    };
    // A page is 1056 bytes, with 4-byte entries after the entry start: (1056 - 10) / 4 = 261; one
    // 6-byte limit slot on a following page moves the start to 16 for 260 entries, and fifteen
    // slots on a start page move it to 100 for 239.
    const Row rows[] = {
        {false, false, 10, 261}, {false, true, 16, 260}, {true, false, 10, 261}, {true, true, 100, 239}};
    for (const Row& r : rows) {
        TPageBuilder b;
        b.SetHeader(0, 0, r.start, r.limits);
        EXPECT_EQ(b.EntryStart(), r.entryStart);
        EXPECT_EQ(b.EntriesLeft(), r.entries);
        for (int i = 0; i < r.entries; ++i)
            ASSERT_TRUE(b.AddSample(1, 1, static_cast<uint16_t>(i)));
        // Once the page is full, AddSample refuses and returns false.
        EXPECT_FALSE(b.AddSample(1, 1, 0));
    }
}

// An AXO880 logger whose channels convert raw x 0.5 + 1.
class PageParseTest : public ::testing::Test {
protected:
    // Every channel of the fixture logger is present and converts value = raw x 0.5 + 1, e.g. raw
    // 10 gives 6.
    void SetUp() override
    {
        for (auto& c : logger880.Channels) {
            c.Present = true;
            c.Gain = 0.5;
            c.Offset = 1;
        }
        // CheckRange is a shared setting, so its value is saved here and restored in TearDown to
        // keep tests from affecting each other.
        savedCheckRange = RegMain().CheckRange;
        RegMain().CheckRange = true;
    }
    void TearDown() override { RegMain().CheckRange = savedCheckRange; }

    // A page object from the PageClass factory, loaded with the builder's bytes under the given
    // page number.
    static std::unique_ptr<TPage> Page(const TPageBuilder& b, uint16_t number = 0)
    {
        auto p = TPage::PageClass();
        p->SetData(number, b.Bytes());
        return p;
    }

    // Channel contents as (ticks, value) pairs, for whole-vector comparisons.
    static std::vector<std::pair<int64_t, float>> Samples(const TRecord& r, int channel)
    {
        std::vector<std::pair<int64_t, float>> out;
        for (const TData& d : r.GetChannel(channel)->Samples())
            out.emplace_back(d.Time, d.Value);
        return out;
    }

    // Assumes that no slot has been detached.
    static int TotalSamples(const TRecord& r)
    {
        int n = 0;
        for (int c = 0; c < 15; ++c)
            n += r.GetChannel(c)->Count();
        return n;
    }

    axo880::TAXO logger880;
    bool savedCheckRange = true;
    static constexpr uint64_t kT0 = 1'000'000;  // page time in 1/512 s
    // The same start in ticks, the unit of sample times and of the limit time.
    static constexpr int64_t kTicks0 = kT0 * kTicksPerUnit;
};

TEST_F(PageParseTest, SamplesAndTimeDeltasGiveTimesAndValues)
{
    TPageBuilder b;
    // Page time kT0 and record id 17, matched by the 17 passed to ParsePage.
    b.SetHeader(kT0, 17, false, false);
    b.AddSample(2, 5, 10);       // +5 units
    b.AddSample(3, 0, 20);       // same instant, other channel
    b.AddSample(2, 1, 0, true);  // +1 s
    b.AddTimeDelta(-256);
    b.AddSample(2, -3, 30);
    b.AddEnd();
    b.AddSample(2, 1, 40);  // behind the end entry: not read
    TRecord r;
    EXPECT_TRUE(Page(b)->ParsePage(r, TLoggerRef{&logger880}, kTicks0, 17));
    using S = std::vector<std::pair<int64_t, float>>;
    // Deltas add up over all channels: 5, then +512 for the whole second to 517, then -256 and -3
    // to 258 units, each unit 2000 ticks; raw 10, 0 and 30 give 6, 1 and 16.
    EXPECT_EQ(Samples(r, 2),
              (S{{kTicks0 + 5 * 2000, 6.0f}, {kTicks0 + 517 * 2000, 1.0f}, {kTicks0 + (517 - 256 - 3) * 2000, 16.0f}}));
    EXPECT_EQ(Samples(r, 3), (S{{kTicks0 + 5 * 2000, 11.0f}}));
    EXPECT_EQ(TotalSamples(r), 4);
}

TEST_F(PageParseTest, FiltersOfTheParse)
{
    struct Case {
        const char* what;
        uint16_t pageId;
        int64_t limitTime;
        uint16_t raw;         // channel 5 (humidity, 0 to 100): raw 300 gives 151
        int expectedSamples;  // of channel 5 and channel 6
    };
    // A page of another record id, or with a page time after the limit time, adds nothing; a page
    // time equal to the limit is accepted.
    const Case cases[] = {
        {"same record, at the end time", 17, kTicks0, 10, 2},
        {"other record id", 18, kTicks0, 10, 0},
        {"page after the end time", 17, kTicks0 - 1, 10, 0},
        {"implausible sample dropped", 17, kTicks0, 300, 1},
    };
    for (const Case& c : cases) {
        TPageBuilder b;
        b.SetHeader(kT0, c.pageId, false, false);
        // Delta 1 on channel 5, then delta 2 on channel 6, so channel 6 lands at 3 units.
        b.AddSample(5, 1, c.raw);
        b.AddSample(6, 2, 10);
        TRecord r;
        Page(b)->ParsePage(r, TLoggerRef{&logger880}, c.limitTime, 17);
        EXPECT_EQ(TotalSamples(r), c.expectedSamples) << c.what;
        if (c.expectedSamples > 0) {
            // The dropped sample still moved the time on.
            ASSERT_EQ(r.GetChannel(6)->Count(), 1) << c.what;
            EXPECT_EQ(r.GetChannel(6)->GetData(0).Time, kTicks0 + 3 * 2000) << c.what;
        }
    }
}

TEST_F(PageParseTest, CheckRangeOffKeepsImplausibleButNeverMissing)
{
    // With the range check off, channel 5's value of 151 is kept.
    RegMain().CheckRange = false;
    logger880.Channels[4].Gain = std::numeric_limits<double>::infinity();  // converts to the missing value
    TPageBuilder b;
    b.SetHeader(kT0, 1, false, false);
    b.AddSample(5, 1, 300);
    b.AddSample(4, 1, 1);
    TRecord r;
    Page(b)->ParsePage(r, TLoggerRef{&logger880}, kTicks0, 1);
    EXPECT_EQ(r.GetChannel(5)->Count(), 1);
    // The missing value is dropped even with the check off.
    EXPECT_EQ(r.GetChannel(4)->Count(), 0);
}

TEST_F(PageParseTest, LimitEntries)
{
    TPageBuilder b;
    b.SetHeader(kT0, 3, true, true);
    // A start page with limits has 15 limit slots.
    ASSERT_EQ(b.LimitSlots(), 15);
    b.AddLimit({15, 7, 7, 100, 200});  // channel 15: skipped
    b.AddLimit({2, 5, 2, 10, 20});
    b.AddLimit({2, 3, 4, 0xFFFE, 2});  // a later entry for the same channel wins; raw words are signed
    b.AddSample(2, 0, 8);
    TRecord r;
    Page(b)->ParsePage(r, TLoggerRef{&logger880}, kTicks0, 3);
    const TDataChannel& c2 = *r.GetChannel(2);
    EXPECT_TRUE(c2.HasLimits);
    EXPECT_EQ(c2.LimitCodeA, 3);
    EXPECT_EQ(c2.LimitCodeB, 4);
    EXPECT_EQ(c2.LimitA, 0.0f);  // -2 x 0.5 + 1
    EXPECT_EQ(c2.LimitB, 2.0f);
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(r.GetChannel(c)->HasLimits, c == 2) << c;
    // The entries of the start page begin at byte 100.
    ASSERT_EQ(r.GetChannel(2)->Count(), 1);
    EXPECT_EQ(r.GetChannel(2)->GetData(0).Value, 5.0f);
}

TEST_F(PageParseTest, OneLimitEntryOnAFollowingPage)
{
    TPageBuilder b;
    b.SetHeader(kT0, 3, false, true);
    // A following page has room for one limit entry; raw 4 gives 3 and the sample raw 8 gives 5.
    b.AddLimit({7, 1, 2, 4, 6});
    b.AddSample(7, 0, 8);
    TRecord r;
    Page(b)->ParsePage(r, TLoggerRef{&logger880}, kTicks0, 3);
    EXPECT_TRUE(r.GetChannel(7)->HasLimits);
    EXPECT_EQ(r.GetChannel(7)->LimitA, 3.0f);
    EXPECT_EQ(r.GetChannel(7)->GetData(0).Value, 5.0f);
}

TEST_F(PageParseTest, ErasedAndShortPagesAddNothing)
{
    TRecord r;
    // An erased page fails the header check.
    const TPageBytes erased = sim::ErasedPage();
    auto p = TPage::PageClass();
    p->SetData(1, erased);
    EXPECT_FALSE(p->IsValidHeader());

    TPageBuilder b;
    // The header's id 0xFFFF equals the id passed to ParsePage, and the limit time INT64_MAX lets
    // any page time through, so only the page content can keep samples out.
    b.SetHeader(kT0, 0xFFFF, true, true);
    // Limit slots still erased (channel 15), first entry FF FF FF FF.
    for (std::size_t n : {std::size_t{0}, std::size_t{5}, std::size_t{8}, std::size_t{9}, std::size_t{50},
                          std::size_t{101}, kPageSize}) {
        // A page of its own for each length, so nothing lies behind its bytes.
        auto shortPage = TPage::PageClass();
        shortPage->SetData(1, std::span(b.Bytes()).first(n));
        // Every length, from no bytes to a full page, parses without error and returns true.
        EXPECT_TRUE(shortPage->ParsePage(r, TLoggerRef{&logger880}, INT64_MAX, 0xFFFF)) << n;
    }
    // Nothing was added: erased limit slots and erased entries yield no limits and no samples.
    EXPECT_EQ(TotalSamples(r), 0);
    for (int c = 0; c < 15; ++c)
        EXPECT_FALSE(r.GetChannel(c)->HasLimits);
    // A short header page reads its missing bytes as erased flash.
    p->SetData(1, Hex("00 01 02"));
    // The record id falls in the missing bytes and so reads as 0xFFFF.
    EXPECT_EQ(p->RecordId(), 0xFFFF);
    EXPECT_TRUE(p->IsValidHeader());
}

TEST_F(PageParseTest, AssignPageCopiesContentAndNumber)
{
    TPageBuilder b;
    b.SetHeader(kT0, 9, false, false);
    b.AddSample(1, 2, 3);
    TPage header;
    header.SetData(4711, b.Bytes());
    // AssignPage takes over the bytes and the page number of header, whatever this page was
    // created with.
    auto p = TPage::PageClass(0x660E, 0x0306);
    p->AssignPage(header);
    EXPECT_EQ(p->PageNumber(), 4711);
    EXPECT_EQ(p->Size(), kPageSize);
    TRecord r;
    p->ParsePage(r, TLoggerRef{&logger880}, kTicks0, 9);
    EXPECT_EQ(r.GetChannel(1)->Count(), 1);
}

TEST_F(PageParseTest, ParseWithoutLoggerRaises)
{
    TPageBuilder b;
    b.SetHeader(kT0, 9, false, false);
    TRecord r;
    // A default TLoggerRef and one holding a null AXO42 pointer both make ParsePage throw
    // std::invalid_argument.
    EXPECT_THROW(Page(b)->ParsePage(r, TLoggerRef{}, kTicks0, 9), std::invalid_argument);
    EXPECT_THROW(Page(b)->ParsePage(r, TLoggerRef{static_cast<axo42::TAXO*>(nullptr)}, kTicks0, 9),
                 std::invalid_argument);
}

TEST_F(PageParseTest, Axo42ConvertsSampleWordsWithItsDecoder)
{
    axo42::TAXO logger;
    TPageBuilder b;
    b.SetHeader(kT0, 9, false, false);
    // Raw 5000 is checked against axo42::DecodeRaw for channel 5, not against the fixture's gain
    // and offset.
    b.AddSample(5, 0, 5000);
    b.AddSample(5, 0, 60000);  // a negative word: implausible humidity
    TRecord r;
    Page(b)->ParsePage(r, TLoggerRef{&logger}, kTicks0, 9);
    // CheckRange is still on from SetUp, so only the first sample stays.
    ASSERT_EQ(r.GetChannel(5)->Count(), 1);
    EXPECT_EQ(r.GetChannel(5)->GetData(0).Value, axo42::DecodeRaw(logger, 5, 5000));
}

TEST(Axo40Parse, MergesFollowingPagesAndRefusesOlderOnes)
{
    axo40::TAXO logger;  // channel 0: raw / 10, plausible -1500 to 1500
    const bool saved = RegMain().CheckRange;
    // There is no fixture here, so the setting is saved and restored by hand.
    RegMain().CheckRange = true;
    TPageBuilder b;
    b.SetHeader(1000, 5, false, false);
    b.AddSample(0, 4, 100);
    b.AddSample(0, 4, 30000);  // 3000 mbar: dropped, but still the last stored time
    auto p = TPage::PageClass();
    p->SetData(0, b.Bytes());

    TRecord r;
    // The parse marks the record Selected and keeps the time of the last entry as LastStoredTime:
    // 1000 + 4 + 4 = 1008 units.
    EXPECT_TRUE(p->ParsePage(r, TLoggerRef{&logger}, /*limit time not used*/ 0, 5));
    EXPECT_TRUE(r.Selected);
    EXPECT_EQ(r.LastStoredTime, 1008 * kTicksPerUnit);
    ASSERT_EQ(r.GetChannel(0)->Count(), 1);
    // Raw 100 / 10 = 10, at 1004 units.
    EXPECT_EQ(r.GetChannel(0)->GetData(0).Value, 10.0f);
    EXPECT_EQ(r.GetChannel(0)->GetData(0).Time, 1004 * kTicksPerUnit);

    struct Case {
        const char* what;
        uint64_t pageTime;
        uint16_t id;
        bool result;
        int samplesAfter;
    };
    // Each case loads a page with one sample of delta 1 and raw 50 into the same object: a page
    // time before 1008 is refused with false, another record id returns true yet adds nothing, and
    // a page at 1008 adds its sample.
    const Case cases[] = {
        {"older than the last stored sample", 1007, 5, false, 1},
        {"other record", 900, 6, true, 1},
        {"at the last stored time", 1008, 5, true, 2},
    };
    for (const Case& c : cases) {
        TPageBuilder n;
        n.SetHeader(c.pageTime, c.id, false, false);
        n.AddSample(0, 1, 50);
        p->SetData(1, n.Bytes());
        EXPECT_EQ(p->ParsePage(r, TLoggerRef{&logger}, 0, 5), c.result) << c.what;
        EXPECT_EQ(r.GetChannel(0)->Count(), c.samplesAfter) << c.what;
    }
    RegMain().CheckRange = saved;
}

// A recording across the wrap of the ring, built page by page and read back the way the read-out
// thread does: logical indexes from the first to the last page.
TEST_F(PageParseTest, WholeRecordingRoundTrip)
{
    sim::TRecordingSpec plan;
    // The recording starts 12 pages before the end of the ring, so it wraps after pages 8180 to
    // 8191.
    plan.FirstPage = 8180;
    plan.StartTime = 0xFFFF'FF00ull;  // the page time passes bit 32 during the recording
    plan.Limits = {{1, 2, 3, 40, 60}, {9, 1, 1, 2, 4}};
    std::map<int, std::vector<std::pair<int64_t, uint16_t>>> expected;
    // Sample times run in units of 1/512 s from the start time.
    int64_t t = static_cast<int64_t>(plan.StartTime);
    // Steps that need each kind of entry: small, whole seconds, and long gaps.
    const int64_t steps[] = {0, 1, 7, 1023, 1024, 512 * 1023, 512 * 1024, 1025, 256 * 70000 + 3, 50'000'000};
    for (int i = 0; i < 6000; ++i) {
        // The i % 3 term adds 0, 1 or 2 units, so the step sizes vary around each boundary.
        t += steps[i % 10] + (i % 3);
        // 7 and 15 share no factor, so the channel cycles through all 15.
        const int channel = (i * 7) % 15;
        // Raw words stay below 2000, so the int16 view used for the expected values never turns
        // negative.
        const auto raw = static_cast<uint16_t>((i * 37) % 2000);
        plan.Samples.push_back({channel, t, raw});
        expected[channel].emplace_back(t * kTicksPerUnit, raw);
    }
    // BuildRecording lays the samples on consecutive pages, numbered mod 8192 from FirstPage.
    const auto pages = sim::BuildRecording(plan);
    ASSERT_GT(pages.size(), 20u);
    EXPECT_EQ(pages.front().Page, 8180);
    EXPECT_EQ(pages.back().Page, (8180 + pages.size() - 1) % 8192);
    EXPECT_LT(pages.back().Page, 8180);  // across the wrap

    // Pages that are not written stay erased, as in unused flash.
    std::vector<TPageBytes> flash(8192, sim::ErasedPage());
    for (const auto& p : pages)
        flash[p.Page] = p.Bytes;

    RegMain().CheckRange = false;  // every channel keeps every sample
    TModul m(TLoggerRef{&logger880}, MemoryClass());
    // The last recorded page becomes the ring's actual page, so it has index 8191 and the first
    // page an index below it.
    m.ActualPage = pages.back().Page;
    auto rec = std::make_unique<TRecord>();
    TPage header;
    // Only the 8-byte header is needed for the start flag, the record id and the page time.
    header.SetData(plan.FirstPage, std::span(flash[plan.FirstPage]).first(8));
    ASSERT_TRUE(header.IsStartPage());
    TPage last;
    last.SetData(m.ActualPage, std::span(flash[m.ActualPage]).first(8));
    // The end time is the last page's time; it is passed to ParsePage as the limit time, so every
    // page of the recording is accepted.
    rec->SetInfo(plan.FirstPage, m.ActualPage, header.RecordId(), header.PageTime(), last.PageTime());
    m.Add(std::move(rec));
    // The index-based count agrees with the number of pages built, across the wrap.
    EXPECT_EQ(m.RecordPageCount(0), static_cast<int>(pages.size()));

    TRecord& r = *m.GetRecord(0);
    // Logical indexes run from oldest to newest, so sample times keep rising while page numbers
    // wrap from 8191 to 0.
    for (int j = m.IndexOfPage(plan.FirstPage); j <= m.IndexOfPage(m.ActualPage); ++j) {
        const uint16_t pageNo = m.PageOfIndex(static_cast<uint16_t>(j));
        auto p = TPage::PageClass();
        p->SetData(pageNo, flash[pageNo]);
        p->ParsePage(r, m.Logger, r.EndTime, r.RecordId);
    }
    for (int c = 0; c < 15; ++c) {
        // Expected values apply the fixture's raw x 0.5 + 1 to the signed word.
        std::vector<std::pair<int64_t, float>> want;
        for (const auto& [time, raw] : expected[c])
            want.emplace_back(time, static_cast<float>(static_cast<int16_t>(raw) * 0.5 + 1));
        EXPECT_EQ(Samples(r, c), want) << "channel " << c;
    }
    EXPECT_TRUE(r.GetChannel(1)->HasLimits);
    // Raw 40 x 0.5 + 1 = 21; channel 9's code B is 1, and channel 0 had no limit entry.
    EXPECT_EQ(r.GetChannel(1)->LimitA, 21.0f);
    EXPECT_EQ(r.GetChannel(9)->LimitCodeB, 1);
    EXPECT_FALSE(r.GetChannel(0)->HasLimits);
}

}  // namespace
}  // namespace axo
