// The search of recordings in a logger's page ring, over a page source that holds page headers.
#include "readout/uReaderCommThreadB.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace axo::test {
namespace {

// kLast is the highest page index, so the ring has kLast + 1 = 16 pages; Search passes that count
// to FindRecords, and Recording wraps its page numbers at it.
constexpr uint16_t kLast = 15;  // a ring of 16 pages keeps the cases readable

// One page header, as TFakePages lays it into the first eight bytes of that page.
struct THead {
    uint16_t Page;
    uint16_t Id;
    bool Start;
    uint64_t Time;  // 1/512 s
};

// Serves page reads from a map of encoded headers; a page the map lacks reads as eight 0xFF bytes,
// the erased state, and every page asked for is noted in reads.
class TFakePages : public IPageSource {
public:
    // Byte 0 carries the start flag as 0x20, byte 1 bits 32 to 39 of the time, bytes 2 to 5 its
    // low 32 bits little-endian, bytes 6 and 7 the id little-endian; a page listed twice keeps the
    // later header.
    explicit TFakePages(const std::vector<THead>& heads)
    {
        for (const THead& h : heads) {
            std::array<uint8_t, 8> b{};
            b[0] = h.Start ? 0x20 : 0x00;
            b[1] = static_cast<uint8_t>(h.Time >> 32);
            for (int i = 0; i < 4; ++i)
                b[2 + i] = static_cast<uint8_t>(h.Time >> (8 * i));
            b[6] = static_cast<uint8_t>(h.Id);
            b[7] = static_cast<uint8_t>(h.Id >> 8);
            pages_[h.Page] = b;
        }
    }
    // The span points into last_, so it stays valid only until the next read; a length over eight
    // is cut to the eight bytes held, and a length of 4 gives bytes 0 to 3.
    std::span<const uint8_t> ReadPage(uint16_t page, uint16_t length) override
    {
        reads.push_back(page);
        const auto it = pages_.find(page);
        last_ = it != pages_.end() ? it->second : kErased;
        return std::span<const uint8_t>(last_).first(std::min<std::size_t>(length, last_.size()));
    }
    // Every page asked for, in the order asked and with repeats kept, so a test can check which
    // pages the search touched.
    std::vector<uint16_t> reads;

private:
    static constexpr std::array<uint8_t, 8> kErased{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::map<uint16_t, std::array<uint8_t, 8>> pages_;
    std::array<uint8_t, 8> last_{};
};

// Pages first..last of one recording (id = first), page times from t on, one unit per page.
std::vector<THead> Recording(uint16_t first, uint16_t last, uint64_t t, bool withStart = true)
{
    std::vector<THead> out;
    // The break comes after the push, so first == last gives one page and first > last wraps:
    // Recording(12, 2, 50) yields pages 12 to 15 and 0 to 2, times 50 to 56.
    for (uint16_t p = first;; p = static_cast<uint16_t>((p + 1) % (kLast + 1))) {
        // Every page carries the first page as its id; only the first page gets the start flag,
        // and only when withStart is set.
        out.push_back({p, first, withStart && p == first, t++});
        if (p == last)
            break;
    }
    return out;
}

// Keeps the parts in the order given; where two parts name the same page, TFakePages keeps the
// later header.
std::vector<THead> Join(std::initializer_list<std::vector<THead>> parts)
{
    std::vector<THead> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A found record reduced to plain numbers so whole result lists compare with one EXPECT_EQ; Start
// and End are page times after the division in Search.
struct TFound {
    uint32_t First;
    uint32_t Last;
    uint32_t Id;
    int64_t Start;  // 1/512 s
    int64_t End;
    bool operator==(const TFound&) const = default;
};

// gtest calls this overload by name lookup to print a TFound in a failure message.
void PrintTo(const TFound& f, std::ostream* os)
{
    *os << "{" << f.First << ", " << f.Last << ", id " << f.Id << ", " << f.Start << ".." << f.End << "}";
}

struct TSearch {
    std::vector<TFound> Records;
    std::vector<std::string> Cases;  // the "case ..." lines of the log
    std::vector<std::string> Log;
    std::vector<int> Progress;
};

// Runs one search over a fresh fake ring of kLast + 1 pages, starting at actualPage, and collects
// the records, the full log and the progress values reported.
TSearch Search(uint16_t actualPage, const std::vector<THead>& heads, TRecordOrder order = TRecordOrder::Append)
{
    TFakePages pages(heads);
    TModul m({}, MemoryClass(kLast));
    // The search starts at this page: in the header-reads test the first page read is 9, the value
    // set here.
    m.ActualPage = actualPage;
    TSearch s;
    FindRecords(m, TFindRecordsContext{pages, [&](const std::string& line) { s.Log.push_back(line); },
                                       [&](int p) { s.Progress.push_back(p); }, order, kLast + 1, 0});
    for (const auto& r : m)
        s.Records.push_back({r->FirstPage, r->LastPage, r->RecordId, r->StartTime / 2000, r->EndTime / 2000});
    // rfind at position 0 is a prefix test: only lines that begin with "case" are kept.
    for (const auto& line : s.Log)
        if (line.rfind("case", 0) == 0)
            s.Cases.push_back(line);
    return s;
}

struct TFindCase {
    const char* Name;
    uint16_t ActualPage;
    std::vector<THead> Pages;
    // With the default Append order the records come newest first, as TwoRecordings expects {6..9}
    // before {2..5}.
    std::vector<TFound> Records;  // newest first
    std::vector<std::string> Cases;
};

class FindRecordsTest : public ::testing::TestWithParam<TFindCase> {};

TEST_P(FindRecordsTest, FindsTheRecordingsOfTheRing)
{
    const TFindCase& c = GetParam();
    // Uses the Append order; the InsertFront order has its own test below.
    const TSearch s = Search(c.ActualPage, c.Pages);
    EXPECT_EQ(s.Records, c.Records);
    EXPECT_EQ(s.Cases, c.Cases);
}

// Start times and end times below are the page times of the first and the last page.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindRecordsTest,
    ::testing::Values(TFindCase{"EmptyRing", 5, {}, {}, {"case 1 (invalid page header [R0])"}},
                      TFindCase{
                          "ActualPageBeyondTheRing", 20, Recording(0, 5, 100), {}, {"case 1 (invalid pointer R0)"}},
                      TFindCase{"OnePageRecording",
                                5,
                                {{5, 5, true, 70}},
                                {{5, 5, 5, 70, 70}},
                                {"case 2 (ok)", "case 1 (invalid page header [R0])"}},
                      TFindCase{"TwoRecordings",
                                9,
                                Join({Recording(2, 5, 100), Recording(6, 9, 200)}),
                                {{6, 9, 6, 200, 203}, {2, 5, 2, 100, 103}},
                                {"case 3 (ok)", "case 3 (ok)", "case 1 (invalid page header [R0])"}},
                      TFindCase{"RecordingAcrossTheRingEnd",
                                2,
                                Recording(12, 2, 50),
                                {{12, 2, 12, 50, 56}},
                                {"case 3 (ok)", "case 1 (invalid page header [R0])"}},
                      // Cases 4 to 7: the first page of the recording is gone.
                      TFindCase{"OldestPageIsTheLastOfAnOverwrittenRecording",
                                15,
                                Join({{{0, 9, false, 10}}, Recording(1, 15, 100)}),
                                {{1, 15, 1, 100, 114}, {0, 0, 9, 10, 10}},
                                {"case 3 (ok)", "case 3 (V1 > V0)", "case 4 (ok)"}},
                      TFindCase{"WrappedRecording",
                                7,
                                Recording(8, 7, 300, false),
                                {{8, 7, 8, 300, 315}},
                                {"case 3 (no start page)", "case 5 (ok)"}},
                      TFindCase{"IdBeyondTheRing",
                                7,
                                [] {
                                    // Id 40 points beyond the 16-page ring, so the first pointer
                                    // check fails, yet the search still finds the recording by the
                                    // case 5 path.
                                    auto p = Recording(8, 7, 300, false);
                                    for (auto& h : p)
                                        h.Id = 40;
                                    return p;
                                }(),
                                {{8, 7, 40, 300, 315}},
                                {"case 3 (invalid pointer R1)", "case 5 (ok)"}},
                      TFindCase{"OldestPageErased",
                                7,
                                Recording(9, 7, 300, false),
                                {{9, 7, 9, 300, 314}},
                                {"case 3 (no start page)", "case 5 (invalid page header [R1])", "case 6 (ok)"}},
                      TFindCase{"FirstPageOfTheIdErased",
                                7,
                                [] {
                                    // Pages 8 and 9 carry no header here, because the recording
                                    // spans 10 to 15 and 0 to 7, so every way to the recording's
                                    // first page ends on an erased page and no record is found.
                                    auto p = Recording(10, 7, 300, false);
                                    for (auto& h : p)
                                        h.Id = 8;  // page 8 is erased, page 9 too
                                    return p;
                                }(),
                                {},
                                {"case 3 (invalid page header [R1])", "case 5 (invalid page header [R1])",
                                 "case 6 (invalid page header [R1])", "case 7 (error)"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(FindRecords, InsertsAtTheFrontForTheOldestFirstOrder)
{
    // Same ring as TwoRecordings: InsertFront turns the newest-first result around, so the oldest
    // recording comes first.
    const TSearch s = Search(9, Join({Recording(2, 5, 100), Recording(6, 9, 200)}), TRecordOrder::InsertFront);
    EXPECT_EQ(s.Records, (std::vector<TFound>{{2, 5, 2, 100, 103}, {6, 9, 6, 200, 203}}));
}

TEST(FindRecords, ReadsOnlyHeadersAndLogsThePointers)
{
    TFakePages pages(Join({Recording(2, 5, 100), Recording(6, 9, 200)}));
    TModul m({}, MemoryClass(kLast));
    m.ActualPage = 9;
    std::vector<std::string> log;
    // No progress callback is passed here; the test still expects the search to run and to log as
    // usual.
    FindRecords(m, TFindRecordsContext{pages, [&](const std::string& l) { log.push_back(l); }, nullptr,
                                       TRecordOrder::Append, kLast + 1, 0});
    // The newest and the first page of each recording, then the erased page before them.
    EXPECT_EQ(pages.reads, (std::vector<uint16_t>{9, 6, 5, 2, 1}));
    // Only the first six log lines are compared, so later lines may change without breaking this
    // test.
    const std::vector<std::string> head(log.begin(), log.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{"last page= 9", "", "Record= 0", "R0= 9", "R1= 6", "case 3 (ok)"}));
}

TEST(FindRecords, ReportsEachPercentageOnce)
{
    // Sixteen one-page recordings: the search steps one page at a time through the whole ring.
    std::vector<THead> heads;
    // Each page is a one-page recording of its own, with id and time both equal to its page
    // number.
    for (uint16_t p = 0; p <= kLast; ++p)
        heads.push_back({p, p, true, p});
    // The search starts at page 15, the newest, and has to walk down to page 0.
    const TSearch s = Search(kLast, heads);
    ASSERT_EQ(s.Records.size(), 16u);
    std::vector<int> expected;
    // done * 100 / 16 gives 0, 6, 12, 18, 25 and on up to 93; each step adds more than one
    // percent, so no value repeats, and 100 is not among the expected values.
    for (int done = 0; done <= kLast; ++done)
        expected.push_back(done * 100 / (kLast + 1));
    EXPECT_EQ(s.Progress, expected);
}

}  // namespace
}  // namespace axo::test
