/*
 * Reads page header fields through TPage and decodes limit entries and 4-byte sample entries. A
 * page is loaded with SetData or AssignPage; then TPageV3_6::ParsePage picks the logger family
 * through WithFamily and moves position_ through the limit entries and the sample entries, adding
 * samples to the record's channels. TRecordFeed reserves channel room after the first page it
 * parses into each new record.
 */
#include "datafiles/uPage.h"

#include "datafiles/uMemory.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace axo {

namespace {

constexpr std::size_t kLimitEntrySize = 6;
constexpr std::size_t kEntrySize = 4;
constexpr int kEndChannel = 15;

// What the three families do differently in the parse.
struct TAxo880Family {
    using Logger = axo880::TAXO;
    // In Parse, kMergesRecords picks which time test applies: a merging family checks against
    // LastStoredTime, the others against limitTime. A merging family also updates LastStoredTime
    // and Selected at each sample entry.
    static constexpr bool kMergesRecords = false;
    static float Limit(const Logger& l, int c, int16_t raw) { return axo880::RawToPhys(l, c, raw); }
    static float Sample(const Logger& l, int c, int16_t raw) { return axo880::RawToPhys(l, c, raw); }
    static bool Plausible(const Logger& l, int c, float v) { return axo880::InRange(l, c, v); }
};

struct TAxo42Family {
    using Logger = axo42::TAXO;
    static constexpr bool kMergesRecords = false;
    static float Limit(const Logger& l, int c, int16_t raw) { return axo42::RawToPhys(l, c, raw); }
    // Samples are decoded with DecodeRaw here and for AXO40, but with RawToPhys for the AXO880;
    // limits use RawToPhys in all three families.
    static float Sample(const Logger& l, int c, int16_t raw) { return axo42::DecodeRaw(l, c, raw); }
    static bool Plausible(const Logger& l, int c, float v) { return axo42::InRange(l, c, v); }
};

// The AXO40 read-out appends the pages of a following recording to the first selected one; its
// parse keeps the time of the last sample and refuses older pages.
struct TAxo40Family {
    using Logger = axo40::TAXO;
    static constexpr bool kMergesRecords = true;
    static float Limit(const Logger& l, int c, int16_t raw) { return axo40::RawToPhys(l, c, raw); }
    static float Sample(const Logger& l, int c, int16_t raw) { return axo40::DecodeRaw(l, c, raw); }
    static bool Plausible(const Logger& l, int c, float v) { return axo40::InRange(l, c, v); }
};

// Calls f.template operator()<Family>(record) for the family of the logger record.
template <class F>
bool WithFamily(const TLoggerRef& logger, F&& f)
{
    // The alternatives are tried in this order; monostate, or a null pointer in any alternative,
    // reaches the throw.
    if (auto* p = std::get_if<axo880::TAXO*>(&logger); p && *p)
        return f.template operator()<TAxo880Family>(**p);
    if (auto* p = std::get_if<axo42::TAXO*>(&logger); p && *p)
        return f.template operator()<TAxo42Family>(**p);
    if (auto* p = std::get_if<axo40::TAXO*>(&logger); p && *p)
        return f.template operator()<TAxo40Family>(**p);
    throw std::invalid_argument("page parse without a logger record");
}

}  // namespace

namespace {

// Inlined into the parse loop, which runs once for each of the two million entries of a full flash.
[[gnu::always_inline]] inline page::TEntry Decode(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    using page::TEntry;
    using page::TEntryKind;
    TEntry e;
    // Channels 0 to 14 are sample entries. Their 11-bit signed delta comes from the low 3 bits of
    // b1 and all of b0, and bit 0x08 of b1 scales it by 512. For example, b0 = 0xFF and b1 = 0x17
    // give channel 1 with delta -1.
    e.Channel = b1 >> 4;
    if (e.Channel < kEndChannel) {
        e.Kind = TEntryKind::Sample;
        int d = ((b1 & 0x07) << 8) | b0;
        if (d & 0x400)
            d -= 0x800;
        e.Delta = (b1 & 0x08) ? int64_t{d} * 512 : d;
        e.Raw = static_cast<uint16_t>(b2 | (b3 << 8));
    } else if ((b1 & 0x0F) == 0) {
        e.Kind = TEntryKind::TimeDelta;
        // b0 is the top byte, then b3 and b2, with the low byte zero; the int32 cast keeps the
        // sign.
        e.Delta = static_cast<int32_t>((uint32_t{b0} << 24) | (uint32_t{b3} << 16) | (uint32_t{b2} << 8));
    } else {
        e.Kind = TEntryKind::End;
    }
    return e;
}

}  // namespace

namespace page {

TEntry DecodeEntry(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return Decode(b0, b1, b2, b3);
}

TLimit DecodeLimit(std::span<const uint8_t, 6> b)
{
    TLimit l;
    // The low nibble is the channel; b[1] holds two 3-bit codes, and two little-endian raw words
    // follow.
    l.Channel = b[0] & 0x0F;
    l.CodeA = (b[1] >> 3) & 0x07;
    l.CodeB = b[1] & 0x07;
    l.RawA = static_cast<uint16_t>(b[2] | (b[3] << 8));
    l.RawB = static_cast<uint16_t>(b[4] | (b[5] << 8));
    return l;
}

}  // namespace page

// ---------------------------------------------------------------- TPage

std::unique_ptr<TPage> TPage::PageClass(uint16_t, uint16_t)
{
    // The arguments are ignored; every page gets the V3_6 parser.
    return std::make_unique<TPageV3_6>();
}

void TPage::SetData(uint16_t pageNumber, std::span<const uint8_t> bytes)
{
    pageNumber_ = pageNumber;
    // At most 0xFFFF bytes are kept, and reading restarts at byte 0.
    const std::size_t n = std::min<std::size_t>(bytes.size(), 0xFFFF);
    data_.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    position_ = 0;
}

void TPage::AssignPage(const TPage& other)
{
    pageNumber_ = other.pageNumber_;
    data_ = other.data_;
    position_ = 0;
}

uint8_t TPage::TimeHighByte() const
{
    return ByteAt(1);
}

std::string TPage::InfoText(int) const
{
    return {};
}

uint8_t TPage::PageFlags() const
{
    return ByteAt(0) & 0x07;
}

int64_t TPage::SampleInterval() const
{
    // A zero byte or word stands for 256 or 65536. For example, byte 9 = 2 with word 5 gives 2 * 5
    // * 1000 = 10000.
    const int64_t a = ByteAt(9) == 0 ? 256 : ByteAt(9);
    const int w = (ByteAt(10) << 8) | ByteAt(11);
    const int64_t b = w == 0 ? 65536 : w;
    return a * b * 1000;
}

uint16_t TPage::RecordId() const
{
    return static_cast<uint16_t>(ByteAt(6) | (ByteAt(7) << 8));
}

int64_t TPage::PageTime() const
{
    // A 40-bit unit count: byte 1 is the most significant, then bytes 5 down to 2. It is scaled to
    // ticks.
    int64_t units = ByteAt(1);
    for (int i = 5; i >= 2; --i)
        units = (units << 8) | ByteAt(static_cast<std::size_t>(i));
    return units * kTicksPerUnit;
}

bool TPage::IsValidHeader() const
{
    // Header states 0 to 2 are valid; the top two bits set to 3 are not.
    return HeaderState() < 3;
}

uint8_t TPage::HeaderState() const
{
    return ByteAt(0) >> 6;
}

bool TPage::IsStartPage() const
{
    return (ByteAt(0) & 0x20) != 0;
}

int TPage::LimitEntryCount() const
{
    if ((ByteAt(0) & 0x01) == 0)
        return 0;
    // Limit entries exist only when bit 0 is set: 15 on a start page, 1 on any other page.
    return IsStartPage() ? 15 : 1;
}

bool TPage::ParsePage(TRecord&, const TLoggerRef&, int64_t, uint32_t)
{
    // The base class accepts every page without reading it.
    return true;
}

// ---------------------------------------------------------------- TPageV3_6

bool TPageV3_6::ParsePage(TRecord& record, const TLoggerRef& logger, int64_t limitTime, uint32_t recordId)
{
    return WithFamily(logger, [&]<class Family>(const typename Family::Logger& rec) {
        return Parse<Family>(record, rec, limitTime, recordId);
    });
}

template <class Family>
requires LoggerRecord<typename Family::Logger>
bool TPageV3_6::ReadLimit(TRecord& record, const typename Family::Logger& logger)
{
    // A limit entry that does not fit ends the page's parse, but the page still counts as taken.
    if (Remaining() < kLimitEntrySize)
        return false;
    const page::TLimit l =
        page::DecodeLimit(std::span<const uint8_t, kLimitEntrySize>(data_.data() + position_, kLimitEntrySize));
    position_ += kLimitEntrySize;
    // An entry for channel 15 is consumed and ignored.
    if (l.Channel > 14)
        return true;
    if (TDataChannel* ch = record.GetChannel(l.Channel))
        ch->SetLimits(l.CodeA, l.CodeB, Family::Limit(logger, l.Channel, static_cast<int16_t>(l.RawA)),
                      Family::Limit(logger, l.Channel, static_cast<int16_t>(l.RawB)));
    return true;
}

template <class Family>
requires LoggerRecord<typename Family::Logger>
bool TPageV3_6::Parse(TRecord& record, const typename Family::Logger& logger, int64_t limitTime, uint32_t recordId)
{
    int64_t time = PageTime();
    // False comes back only from a merging family when a page is older than LastStoredTime. A page
    // of another recording, or one newer than limitTime, returns true with nothing added.
    if (RecordId() != recordId)
        return true;
    if constexpr (Family::kMergesRecords) {
        if (time < record.LastStoredTime)
            return false;
    } else {
        if (time > limitTime)
            return true;
    }
    position_ = kPageHeaderSize;
    for (int i = 0; i < LimitEntryCount(); ++i)
        if (!ReadLimit<Family>(record, logger))
            return true;
    if (Remaining() < 2)
        return true;
    // Two bytes after the limit entries are skipped.
    position_ += 2;
    // The channels looked up once a page rather than once an entry.
    std::array<TDataChannel*, kRecordChannels> channels;
    for (int c = 0; c < kRecordChannels; ++c)
        channels[static_cast<std::size_t>(c)] = record.GetChannel(c);
    const uint8_t* b = data_.data() + position_;
    // The end is rounded down to whole entries, so trailing bytes smaller than an entry are never
    // decoded.
    const uint8_t* const end = b + Remaining() / kEntrySize * kEntrySize;
    while (b != end) {
        const page::TEntry e = Decode(b[0], b[1], b[2], b[3]);
        b += kEntrySize;
        if (e.Kind == page::TEntryKind::End)
            break;
        // Time advances by the delta for both entry kinds, before the sample is checked.
        time += e.Delta * kTicksPerUnit;
        if (e.Kind == page::TEntryKind::TimeDelta)
            continue;
        const float value = Family::Sample(logger, e.Channel, static_cast<int16_t>(e.Raw));
        if (Family::Plausible(logger, e.Channel, value))
            if (TDataChannel* ch = channels[static_cast<std::size_t>(e.Channel)])
                ch->Add(time, value);
        // LastStoredTime follows every sample entry, even one whose value is not plausible or
        // whose channel is detached.
        if constexpr (Family::kMergesRecords) {
            record.LastStoredTime = time;
            record.Selected = true;
        }
    }
    // position_ is left just after the last entry decoded, including an End entry.
    position_ = static_cast<std::size_t>(b - data_.data());
    return true;
}

bool TRecordFeed::Parse(TRecord& into, const TLoggerRef& logger, int64_t limitTime, uint32_t recordId,
                        std::size_t pagesLeft)
{
    // Only the first page parsed into a record it has not yet sized takes a count snapshot and
    // reserves room for pagesLeft more pages.
    const bool first = &into != sized_;
    const TRecord::TSampleCounts before = first ? into.SampleCounts() : TRecord::TSampleCounts{};
    const bool took = page_.ParsePage(into, logger, limitTime, recordId);
    if (first && took) {
        into.ReserveLikeSince(before, pagesLeft, kMaxPageEntries);
        sized_ = &into;
    }
    return took;
}

}  // namespace axo
