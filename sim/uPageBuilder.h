// Writes logger flash pages (1056 bytes) the way a logger does: header, limit entries, sample,
// time-delta and end entries, erased flash behind them. Shared by the tests and the simulated
// loggers' flash.
#pragma once

#include "datafiles/uPage.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace axo::sim {

inline constexpr std::size_t kFlashPageSize = 1056;
inline constexpr std::size_t kFlashPageCount = 8192;
using TPageBytes = std::array<uint8_t, kFlashPageSize>;

// A page as erased flash: every byte 0xFF (header state 3, no valid header).
TPageBytes ErasedPage();

// One limit entry of a page: channel (only the low 4 bits are stored), two 3-bit codes, two raw words.
using TLimitSpec = page::TLimit;

// Builds one page. Limit entries go first; SetHeader decides how many the page holds.
class TPageBuilder {
public:
    TPageBuilder();

    // state 0 to 3 (bits 7-6), start page (bit 5), limit entries present (bit 0), 40-bit time in
    // 1/512 s, record id. Resets the page to erased flash behind the header.
    void SetHeader(uint64_t pageTime, uint16_t recordId, bool startPage, bool withLimits, uint8_t state = 0);
    // Raw header byte 0, for pages that no logger writes.
    void SetFlagsByte(uint8_t flags);
    // 0, 1 or 15 as the header says.
    int LimitSlots() const;
    // Fills the next limit slot; false when all slots are used.
    bool AddLimit(const TLimitSpec& limit);

    // Entries; each returns false when the page has no room left.
    // Sample entry: delta in 1/512 s, -1024 to 1023 (or that many seconds with times512).
    bool AddSample(int channel, int delta, uint16_t raw, bool times512 = false);
    // Time-delta entry: units in 1/512 s, a multiple of 256 within the signed 32-bit range.
    bool AddTimeDelta(int32_t units);
    // End-of-page entry: channel 15 with a low nibble that is not 0.
    bool AddEnd(uint8_t lowNibble = 0x0F);
    // Any four bytes as an entry.
    bool AddRawEntry(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

    int EntriesLeft() const;
    // Offset of the first entry: 10 + 6 x limit slots.
    std::size_t EntryStart() const;
    const TPageBytes& Bytes() const { return page_; }

private:
    TPageBytes page_;
    int limitsUsed_ = 0;
    std::size_t next_ = 10;
};

// One sample of a recording: channel 0 to 14, time in 1/512 s since 2000-01-01, raw word.
struct TSampleSpec {
    int Channel = 0;
    int64_t Time = 0;
    uint16_t Raw = 0;
};

struct TRecordingSpec {
    uint16_t FirstPage = 0;  // physical page of the start page; also the record id unless set
    int RecordId = -1;       // -1: the first page's number
    uint64_t StartTime = 0;  // page time of the start page, 1/512 s
    // Written on the start page; free slots are filled with entries of channel 15 (skipped by readers).
    std::vector<TLimitSpec> Limits;
    std::vector<TSampleSpec> Samples;         // taken in ascending time; equal times keep their order
    uint16_t LastPage = kFlashPageCount - 1;  // the ring wraps after this page
};

struct TBuiltPage {
    uint16_t Page = 0;
    TPageBytes Bytes{};
};

// The pages of one recording, from its start page on around the ring. Each page's time is the
// time of the entry before it, so every sample keeps its exact time; the last page ends in erased
// flash. A recording without samples is one start page.
std::vector<TBuiltPage> BuildRecording(const TRecordingSpec& plan);

}  // namespace axo::sim
