/*
 * Builds flash pages byte by byte: an 8-byte header, 0, 1 or 15 limit slots of 6 bytes, two zero
 * bytes, then 4-byte entries, with erased 0xFF after the last entry. TPageBuilder writes one page,
 * and SetHeader or SetFlagsByte must come first because they reset the limit and entry positions.
 * BuildRecording sorts the samples, turns each time step into a sample entry plus any time-delta
 * entries through Encode, and starts a new page when one sample's entries no longer fit. Pages get
 * consecutive numbers around a ring, and each new page's time is the time of the previous sample.
 */
#include "sim/uPageBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace axo::sim {

namespace {

constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kLimitSize = 6;
constexpr std::size_t kEntrySize = 4;
constexpr int kMaxLimitSlots = 15;
constexpr uint8_t kEndChannel = 15;
// Page times are stored in 40 bits: byte 1 holds bits 32-39 and bytes 2-5 hold bits 0-31.
constexpr int64_t kMaxPageTime = (int64_t{1} << 40) - 1;

}  // namespace

TPageBytes ErasedPage()
{
    TPageBytes p;
    p.fill(0xFF);
    return p;
}

// A fresh builder is erased flash with byte 0 0xFF, so before SetHeader it reports 15 limit slots.
TPageBuilder::TPageBuilder() : page_(ErasedPage()) {}

void TPageBuilder::SetHeader(uint64_t pageTime, uint16_t recordId, bool startPage, bool withLimits, uint8_t state)
{
    page_ = ErasedPage();
    // State in bits 7-6, start page in bit 5, limits present in bit 0. For example state 0, start
    // page and limits give 0x21.
    SetFlagsByte(static_cast<uint8_t>(((state & 3) << 6) | (startPage ? 0x20 : 0) | (withLimits ? 0x01 : 0)));
    page_[1] = static_cast<uint8_t>(pageTime >> 32);
    for (int i = 0; i < 4; ++i)
        page_[2 + i] = static_cast<uint8_t>(pageTime >> (8 * i));
    page_[6] = static_cast<uint8_t>(recordId);
    page_[7] = static_cast<uint8_t>(recordId >> 8);
}

void TPageBuilder::SetFlagsByte(uint8_t flags)
{
    page_[0] = flags;
    limitsUsed_ = 0;
    // The limit and entry positions follow from the new flags, so limits and entries added earlier
    // are forgotten.
    next_ = EntryStart();
    // The two bytes between the limit entries and the entries carry nothing.
    page_[next_ - 2] = 0;
    page_[next_ - 1] = 0;
}

int TPageBuilder::LimitSlots() const
{
    if ((page_[0] & 0x01) == 0)
        return 0;
    // Limits on a start page take 15 slots, limits on a later page take one, and no limits flag
    // means no slots.
    return (page_[0] & 0x20) ? kMaxLimitSlots : 1;
}

std::size_t TPageBuilder::EntryStart() const
{
    // No slots gives 10, one slot 16, and 15 slots 8 + 90 + 2 = 100.
    return kHeaderSize + kLimitSize * static_cast<std::size_t>(LimitSlots()) + 2;
}

bool TPageBuilder::AddLimit(const TLimitSpec& limit)
{
    if (limitsUsed_ >= LimitSlots())
        return false;
    // Limits fill the slots in order from byte 8.
    uint8_t* e = page_.data() + kHeaderSize + kLimitSize * static_cast<std::size_t>(limitsUsed_++);
    e[0] = static_cast<uint8_t>(limit.Channel & 0x0F);
    // Code A goes in bits 5-3 and code B in bits 2-0, the raw words low byte first.
    e[1] = static_cast<uint8_t>(((limit.CodeA & 7) << 3) | (limit.CodeB & 7));
    e[2] = static_cast<uint8_t>(limit.RawA);
    e[3] = static_cast<uint8_t>(limit.RawA >> 8);
    e[4] = static_cast<uint8_t>(limit.RawB);
    e[5] = static_cast<uint8_t>(limit.RawB >> 8);
    return true;
}

int TPageBuilder::EntriesLeft() const
{
    // Whole 4-byte entries left. With no limit slots (1056 - 10) / 4 = 261, with 15 slots (1056 -
    // 100) / 4 = 239.
    return static_cast<int>((kFlashPageSize - next_) / kEntrySize);
}

bool TPageBuilder::AddRawEntry(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    if (EntriesLeft() < 1)
        return false;
    page_[next_] = b0;
    page_[next_ + 1] = b1;
    page_[next_ + 2] = b2;
    page_[next_ + 3] = b3;
    next_ += kEntrySize;
    return true;
}

bool TPageBuilder::AddSample(int channel, int delta, uint16_t raw, bool times512)
{
    // Channel 15 marks time-delta and end entries, so samples use 0 to 14. The delta must fit 11
    // bits as two's complement.
    if (channel < 0 || channel >= kEndChannel || delta < -1024 || delta > 1023)
        throw std::invalid_argument("sample entry out of range");
    // The delta's low 8 bits go in byte 0, bits 8-10 in the low 3 bits of byte 1, the times512
    // flag in bit 3 and the channel in the high nibble. For example delta -1 becomes 0x7FF.
    const auto d = static_cast<uint16_t>(delta) & 0x7FF;
    return AddRawEntry(static_cast<uint8_t>(d), static_cast<uint8_t>((channel << 4) | (times512 ? 0x08 : 0) | (d >> 8)),
                       static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8));
}

bool TPageBuilder::AddTimeDelta(int32_t units)
{
    if (units % 256 != 0)
        throw std::invalid_argument("time-delta entry needs a multiple of 256");
    const auto u = static_cast<uint32_t>(units);
    // The low byte is always zero and is not stored. Units 0x12345600 give bytes 0x12, 0xF0, 0x56,
    // 0x34, and the low nibble 0 of byte 1 tells it apart from an end entry.
    return AddRawEntry(static_cast<uint8_t>(u >> 24), kEndChannel << 4, static_cast<uint8_t>(u >> 8),
                       static_cast<uint8_t>(u >> 16));
}

bool TPageBuilder::AddEnd(uint8_t lowNibble)
{
    // A low nibble of 0 would read as a time-delta entry.
    if ((lowNibble & 0x0F) == 0)
        throw std::invalid_argument("an end entry needs a low nibble other than 0");
    return AddRawEntry(0xFF, static_cast<uint8_t>((kEndChannel << 4) | (lowNibble & 0x0F)), 0xFF, 0xFF);
}

namespace {

// The entries that carry one sample from the time cursor to its time.
struct TEncoded {
    std::vector<int32_t> TimeDeltas;
    int Delta = 0;
    bool Times512 = false;
};

// step is in 1/512 s. The first form that fits is chosen: a plain 11-bit delta, then a delta in
// whole seconds, then time-delta entries plus a remainder.
TEncoded Encode(int64_t step)
{
    TEncoded e;
    if (step >= -1024 && step <= 1023) {
        e.Delta = static_cast<int>(step);
        return e;
    }
    // For example 2048 is outside -1024 to 1023 but is 4 × 512, so it becomes delta 4 with
    // times512.
    if (step % 512 == 0 && step / 512 >= -1024 && step / 512 <= 1023) {
        e.Delta = static_cast<int>(step / 512);
        e.Times512 = true;
        return e;
    }
    // Whole multiples of 256 by time-delta entries, the rest (0 to 255) in the sample entry.
    int64_t rest = step - (step % 256 + 256) % 256;
    // The largest multiple of 256 in int32_t. The minimum is itself a multiple of 256, so every
    // part keeps AddTimeDelta's rule.
    constexpr int64_t kMaxStep = 0x7FFFFF00;
    constexpr int64_t kMinStep = -0x80000000LL;
    while (rest != 0) {
        const int64_t part = std::clamp(rest, kMinStep, kMaxStep);
        e.TimeDeltas.push_back(static_cast<int32_t>(part));
        rest -= part;
    }
    e.Delta = static_cast<int>((step % 256 + 256) % 256);
    return e;
}

}  // namespace

std::vector<TBuiltPage> BuildRecording(const TRecordingSpec& plan)
{
    // The first page must lie inside the ring of pages 0 to LastPage.
    if (plan.FirstPage > plan.LastPage)
        throw std::invalid_argument("first page outside the ring");
    if (plan.Limits.size() > kMaxLimitSlots)
        throw std::invalid_argument("more than 15 limit entries");
    std::vector<TSampleSpec> samples = plan.Samples;
    // A stable sort keeps samples with equal times in their given order.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const TSampleSpec& a, const TSampleSpec& b) { return a.Time < b.Time; });
    // A negative RecordId means the first page's number is the id.
    const auto id = static_cast<uint16_t>(plan.RecordId >= 0 ? plan.RecordId : plan.FirstPage);
    const int ringSize = plan.LastPage + 1;

    std::vector<TBuiltPage> pages;
    TPageBuilder page;
    int64_t cursor = static_cast<int64_t>(plan.StartTime);
    auto startPage = [&](bool first) {
        if (!first) {
            // A continuation is refused once the pages would outnumber the ring, so a recording
            // never comes back around to its own start page.
            if (static_cast<int>(pages.size()) + 1 >= ringSize)
                throw std::length_error("recording longer than the ring");
            // Pages are numbered from FirstPage and wrap to 0 after LastPage.
            pages.push_back({static_cast<uint16_t>((plan.FirstPage + pages.size()) % ringSize), page.Bytes()});
        }
        // The page time is the cursor, so a sample dated before StartTime can bring the cursor
        // below zero and throw here.
        if (cursor < 0 || cursor > kMaxPageTime)
            throw std::out_of_range("page time beyond 40 bits");
        // Only the start page is marked as such and carries limits. Later pages have no limit
        // slots, and their entries begin at byte 10.
        page.SetHeader(static_cast<uint64_t>(cursor), id, first, first);
        if (first) {
            for (const auto& l : plan.Limits)
                page.AddLimit(l);
            // The slots left after the plan's limits are filled with channel-15 entries until
            // AddLimit reports them full.
            while (page.AddLimit(TLimitSpec{kEndChannel, 0, 0, 0, 0})) {
            }
        }
    };
    startPage(true);
    for (const auto& s : samples) {
        const TEncoded e = Encode(s.Time - cursor);
        // A sample and its time-delta entries always stay on one page. A fresh page starts at the
        // previous sample's time, so the step computed above still holds.
        if (page.EntriesLeft() < static_cast<int>(e.TimeDeltas.size()) + 1)
            startPage(false);
        for (const int32_t d : e.TimeDeltas)
            if (!page.AddTimeDelta(d))
                throw std::length_error("time step too long for one page");
        // The room was checked above, so the result is not needed.
        page.AddSample(s.Channel, e.Delta, s.Raw, e.Times512);
        cursor = s.Time;
    }
    // The last page is always stored, even with no samples, and its unused bytes stay erased.
    pages.push_back({static_cast<uint16_t>((plan.FirstPage + pages.size()) % ringSize), page.Bytes()});
    return pages;
}

}  // namespace axo::sim
