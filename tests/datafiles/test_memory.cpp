// The logger memory model: the page ring, the ownership of channels and samples, tick days.
#include "datafiles/uMemory.h"
#include "datafiles/uMemoryFile.h"
#include "datafiles/uMemoryModul.h"
#include "datafiles/uMemoryRecord.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace axo {
namespace {

// Builds a module with no logger over the memory class that ends at lastPage; ActualPage is the
// page that logical index lastPage maps to, and the page-ring mappings below count from it.
TModul MakeModul(uint16_t actualPage, uint16_t lastPage = kMemoryLastPage)
{
    TModul m(TLoggerRef{}, MemoryClass(lastPage));
    m.ActualPage = actualPage;
    return m;
}

TEST(MemoryGeometry, PagesOfTheThreeFamilies)
{
    // The default memory class has 8192 pages numbered 0 to 8191, each 1056 bytes, with an 8-byte
    // header.
    const auto mem = MemoryClass();
    EXPECT_EQ(mem->LastPage(), 8191);
    EXPECT_EQ(mem->HeaderSize(), 8);
    EXPECT_EQ(mem->PageSize(), 1056);
    // For this class a page's address is its page number itself.
    EXPECT_EQ(mem->PageAddress(4711), 4711u);
}

TEST(PageRing, IndexAndPage)
{
    struct Case {
        uint16_t actual;
        uint16_t index;
        uint16_t page;
    };
    // Index i is the logical position counted from the oldest page, and page = (A + 1 + i) mod (L
    // + 1); e.g. A = 100, i = 8091 gives 8192 mod 8192 = 0, and i = L always lands on A itself.
    const Case cases[] = {
        // L = 8191, A = 100
        {100, 0, 101},
        {100, 8090, 8191},
        {100, 8091, 0},
        {100, 8191, 100},
        {100, 8141, 50},
        // A = L: the oldest page is page 0
        {8191, 0, 0},
        {8191, 8191, 8191},
        {8191, 100, 100},
        // A = 0
        {0, 0, 1},
        {0, 8191, 0},
        {0, 8190, 8191},
    };
    // Each case is checked in both directions, so IndexOfPage must be the exact inverse of
    // PageOfIndex.
    for (const auto& c : cases) {
        const TModul m = MakeModul(c.actual);
        EXPECT_EQ(m.PageOfIndex(c.index), c.page) << "A=" << c.actual << " i=" << c.index;
        EXPECT_EQ(m.IndexOfPage(c.page), c.index) << "A=" << c.actual << " p=" << c.page;
    }
}

TEST(PageRing, EveryIndexMapsToOnePageAndBack)
{
    // Ring positions at both ends and in the middle, including A = L, where the ring starts at
    // page 0.
    for (uint16_t a : {uint16_t{0}, uint16_t{1}, uint16_t{4000}, uint16_t{8190}, uint16_t{8191}}) {
        const TModul m = MakeModul(a);
        // Finding 8192 distinct pages at the end shows that no two indexes share a page.
        std::vector<bool> seen(8192);
        for (int i = 0; i <= 8191; ++i) {
            const uint16_t p = m.PageOfIndex(static_cast<uint16_t>(i));
            ASSERT_EQ(p, (a + 1 + i) % 8192);
            ASSERT_EQ(m.IndexOfPage(p), i);
            seen[p] = true;
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 8192);
    }
}

TEST(PageRing, ValidPages)
{
    const TModul m = MakeModul(100);
    EXPECT_TRUE(m.IsValidPage(0));
    EXPECT_TRUE(m.IsValidPage(8191));
    EXPECT_FALSE(m.IsValidPage(8192));
    EXPECT_FALSE(m.IsValidPage(0xFFFF));
    // Without a memory only page 0 exists.
    TModul bare;
    // A default-built module has no memory class, and IsValidPage then admits page 0 alone.
    EXPECT_TRUE(bare.IsValidPage(0));
    EXPECT_FALSE(bare.IsValidPage(1));
}

TEST(PageRing, RecordPageCount)
{
    struct Case {
        uint16_t actual;
        uint32_t first;
        uint32_t last;
        int32_t pages;
    };
    // The count is IndexOfPage(last) - IndexOfPage(first) + 1; for A = 100, first page 8000 has
    // index 7899 and last page 50 has index 8141, giving 243, while first 200 against last 150
    // gives 49 - 99 + 1 = -49.
    const Case cases[] = {
        {100, 8000, 50, 243},   // across the wrap
        {100, 77, 77, 1},       // one page
        {100, 101, 100, 8192},  // the whole ring
        {100, 200, 150, -49},   // last page older than the first: callers skip it
        {8191, 0, 8191, 8192},
    };
    for (const auto& c : cases) {
        TModul m = MakeModul(c.actual);
        auto r = std::make_unique<TRecord>();
        // SetInfo takes first page, last page, record id, start ticks and end ticks; only the two
        // pages matter to the count.
        r->SetInfo(c.first, c.last, c.first, 0, 0);
        m.Add(std::move(r));
        EXPECT_EQ(m.RecordPageCount(0), c.pages) << c.first << ".." << c.last;
        // Record indexes outside the list yield 0 instead of throwing.
        EXPECT_EQ(m.RecordPageCount(1), 0);
        EXPECT_EQ(m.RecordPageCount(-1), 0);
    }
}

TEST(Record, CreatedWithFifteenEmptyChannelsAndInfo)
{
    TRecord r;
    // A fresh record owns one channel in each of its 15 slots; GetChannel throws EListError
    // outside 0 to 14.
    EXPECT_EQ(r.Count(), 15);
    for (int c = 0; c < 15; ++c) {
        ASSERT_NE(r.GetChannel(c), nullptr);
        EXPECT_EQ(r.GetChannel(c)->Count(), 0);
        EXPECT_FALSE(r.GetChannel(c)->HasLimits);
    }
    EXPECT_THROW(r.GetChannel(15), EListError);
    EXPECT_THROW(r.GetChannel(-1), EListError);
    EXPECT_EQ(r.LastStoredTime, 0);
    EXPECT_FALSE(r.Selected);

    r.SetInfo(8000, 50, 8000, kTicksPerDay, 2 * kTicksPerDay);
    EXPECT_EQ(r.FirstPage, 8000u);
    EXPECT_EQ(r.LastPage, 50u);
    EXPECT_EQ(r.RecordId, 8000u);
    EXPECT_EQ(r.EndTime, 2 * kTicksPerDay);
    // StartTimeDays converts the start ticks, so kTicksPerDay reads as 1.0 day.
    EXPECT_DOUBLE_EQ(r.StartTimeDays(), 1.0);
}

TEST(Record, DetachChannel)
{
    TRecord r;
    r.GetChannel(3)->Add(10, 1.5f);
    r.GetChannel(14)->Add(20, 2.5f);

    // DetachChannel hands over only a channel that holds samples; an empty one stays in its slot,
    // and an out-of-range index gives null without throwing, unlike GetChannel.
    EXPECT_EQ(r.DetachChannel(0), nullptr);  // empty: stays
    EXPECT_NE(r.GetChannel(0), nullptr);
    EXPECT_EQ(r.DetachChannel(15), nullptr);
    EXPECT_EQ(r.DetachChannel(-1), nullptr);

    auto ch = r.DetachChannel(3);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->GetData(0).Time, 10);
    EXPECT_EQ(ch->GetData(0).Value, 1.5f);
    // The slot is left null; ReserveSamples and SampleCounts below skip such slots.
    EXPECT_EQ(r.GetChannel(3), nullptr);
    EXPECT_EQ(r.DetachChannel(3), nullptr);  // already detached
    // The record, destroyed with an empty slot, frees only what it still holds (checked by the
    // address sanitizer), and the detached channel lives on.
}

TEST(Record, ReservedSamplesStayInPlaceAndDetachedSlotsAreSkipped)
{
    TRecord r;
    r.GetChannel(0)->Add(1, 0.5f);
    r.GetChannel(2)->Add(2, 1.5f);
    auto detached = r.DetachChannel(2);
    for (int round = 0; round < 2; ++round) {  // the second round adds to samples already held
        // Reserves room for 100 more samples on top of those already held, so the adds below never
        // move the buffer; round two starts from 101 samples.
        r.ReserveSamples(100);
        const TData* before = r.GetChannel(0)->Samples().data();
        for (int k = 0; k < 100; ++k)
            r.GetChannel(0)->Add(10 + k, static_cast<float>(k));
        EXPECT_EQ(r.GetChannel(0)->Samples().data(), before) << round;
    }
    // 1 sample before the rounds plus 100 in each round; the last time is 10 + 99 = 109.
    ASSERT_EQ(r.GetChannel(0)->Count(), 201);
    EXPECT_EQ(r.GetChannel(0)->GetData(0).Time, 1);
    EXPECT_EQ(r.GetChannel(0)->GetData(0).Value, 0.5f);
    EXPECT_EQ(r.GetChannel(0)->GetData(200).Time, 109);
    EXPECT_EQ(r.GetChannel(2), nullptr);
    EXPECT_EQ(detached->Count(), 1);
}

TEST(Record, ReservesForThePagesLeftAtTheRateSinceACount)
{
    TRecord r;
    r.GetChannel(0)->Add(1, 0.5f);
    // Per-channel sample counts at this moment, indexed by channel; channel 0 holds 1 here and 4
    // once the loop adds 3.
    const TRecord::TSampleCounts before = r.SampleCounts();
    for (int k = 0; k < 3; ++k)
        r.GetChannel(0)->Add(2 + k, 1.0f);
    r.GetChannel(4)->Add(2, 1.0f);
    auto detached = r.DetachChannel(4);
    r.ReserveLikeSince(before, 10, 3);  // 3 samples a page for 10 pages; channel 4 is gone
    const TData* held = r.GetChannel(0)->Samples().data();
    for (int k = 0; k < 30; ++k)
        r.GetChannel(0)->Add(10 + k, 2.0f);
    EXPECT_EQ(r.GetChannel(0)->Samples().data(), held) << "no move for the pages reserved";
    // 1 + 3 + 30 = 34; a detached slot and an untouched channel both count 0.
    EXPECT_EQ(r.SampleCounts()[0], 34u);
    EXPECT_EQ(r.SampleCounts()[4], 0u);
    EXPECT_EQ(r.SampleCounts()[1], 0u);
}

TEST(Modul, BindChannelsAndOwnership)
{
    axo42::TAXO logger;
    TModul m(TLoggerRef{&logger}, MemoryClass());
    m.Add(std::make_unique<TRecord>());
    // Channel 0 is empty, so this detaches nothing and channel 0 is still bound below.
    m.GetRecord(0)->DetachChannel(0);
    m.GetRecord(0)->GetChannel(5)->Add(1, 1);
    auto detached = m.GetRecord(0)->DetachChannel(5);
    // BindChannels gives every channel still in record 0 its slot number and the module's logger;
    // null slots are skipped, and out-of-range record indexes are ignored.
    m.BindChannels(0);
    m.BindChannels(1);  // outside: nothing
    m.BindChannels(-1);
    for (int c = 0; c < 15; ++c) {
        const TDataChannel* ch = m.GetRecord(0)->GetChannel(c);
        if (c == 5) {
            EXPECT_EQ(ch, nullptr);
            continue;
        }
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->Channel, c);
        ASSERT_TRUE(std::holds_alternative<axo42::TAXO*>(ch->Logger));
        EXPECT_EQ(std::get<axo42::TAXO*>(ch->Logger), &logger);
    }
    EXPECT_FALSE(HasLogger(detached->Logger));  // detached before the binding
    EXPECT_THROW(m.GetRecord(1), EListError);

    // AXO40 order: the newest record goes in front.
    m.Insert(0, std::make_unique<TRecord>());
    m.GetRecord(0)->RecordId = 7;
    EXPECT_EQ(m.Count(), 2);
    EXPECT_EQ(m.GetRecord(0)->RecordId, 7u);
}

TEST(Files, TotalSamplesAndMoveOfChannels)
{
    TModuls moduls;
    moduls.Add(std::make_unique<TModul>(TLoggerRef{}, MemoryClass()));
    TModul& m = *moduls.GetModul(0);
    m.Add(std::make_unique<TRecord>());
    // Channel c gets c + 1 samples: 1, 2 and 3.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k <= c; ++k)
            m.GetRecord(0)->GetChannel(c)->Add(k, static_cast<float>(k));

    TFiles files;
    auto file = std::make_unique<TFile>();
    file->FileName = "/tmp/x.axo";
    // Only channels 0 to 2 have samples, so only they move into the file; the 12 empty ones stay
    // in the record.
    for (int c = 0; c < 15; ++c)
        if (auto ch = m.GetRecord(0)->DetachChannel(c))
            file->Add(std::move(ch));
    files.Add(std::move(file));
    auto skipped = std::make_unique<TFile>();
    skipped->Skip = true;
    skipped->Add(std::make_unique<TDataChannel>());
    skipped->GetChannel(0)->Add(0, 0);
    files.Add(std::move(skipped));

    moduls.Clear();  // frees the logger, its records and the empty channels left in them
    EXPECT_EQ(files.GetFile(0)->Count(), 3);
    // TotalSamples counts the skipped file too: 1 + 2 + 3 from the moved channels plus its 1.
    EXPECT_EQ(files.TotalSamples(), 1 + 2 + 3 + 1);
    files.GetFile(0)->Clear();
    EXPECT_EQ(files.TotalSamples(), 1);
    EXPECT_THROW(files.GetFile(2), EListError);
    // With one sample held, index 1 is out of range and GetData throws.
    EXPECT_THROW(files.GetFile(1)->GetChannel(0)->GetData(1), EListError);
}

TEST(Ticks, ToDays)
{
    // One day is 86400 s x 1,024,000 ticks per second = 88,473,600,000 ticks; an hour, 3600 s of
    // 512 units, is 1/24 day.
    EXPECT_EQ(TicksToDays(88'473'600'000), 1.0);
    EXPECT_EQ(TicksToDays(0), 0.0);
    EXPECT_EQ(TicksToDays(-88'473'600'000 / 2), -0.5);
    EXPECT_EQ(TicksToDays(kTicksPerUnit * 512 * 3600), 1.0 / 24.0);
    // Two roundings: first by 86400, then by 1,024,000.
    const int64_t t = 123'456'789'012'345;
    // Exact equality pins the order of the two divisions, since a single division by
    // 88,473,600,000 may round the last bit differently.
    EXPECT_EQ(TicksToDays(t), static_cast<double>(t) / 86400.0 / 1024000.0);
}

}  // namespace
}  // namespace axo
