// One 1056-byte flash page of a logger: the header for the search of recordings, and the parse
// of its entries into the samples of a record.
#pragma once

#include "datafiles/uMemoryData.h"
#include "datafiles/uMemoryRecord.h"
#include "loggers/uLoggerFamily.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace axo {

inline constexpr std::size_t kPageSize = 1056;
inline constexpr std::size_t kPageHeaderSize = 8;
// Entries of a page without limit entries: the most samples one page can add to a channel.
inline constexpr std::size_t kMaxPageEntries = (kPageSize - kPageHeaderSize - 2) / 4;

class TPage {
public:
    TPage() = default;
    virtual ~TPage() = default;
    TPage(const TPage&) = delete;
    TPage& operator=(const TPage&) = delete;

    // A new page of the class the parse works with (the same for every device class and firmware).
    static std::unique_ptr<TPage> PageClass(uint16_t deviceClass = 0, uint16_t firmwareVersion = 0);

    // Replaces the content; at most 65535 bytes are kept.
    void SetData(uint16_t pageNumber, std::span<const uint8_t> bytes);
    void AssignPage(const TPage& other);
    uint16_t PageNumber() const { return pageNumber_; }
    std::span<const uint8_t> Data() const { return data_; }
    std::size_t Size() const { return data_.size(); }

    // Header fields; a byte beyond the content reads as erased flash (0xFF).
    virtual uint8_t TimeHighByte() const;
    virtual std::string InfoText(int index) const;
    virtual uint8_t PageFlags() const;
    virtual int64_t SampleInterval() const;
    virtual uint16_t RecordId() const;
    // Ticks: the 40-bit page time in 1/512 s times 2000.
    virtual int64_t PageTime() const;
    virtual bool IsValidHeader() const;
    // Adds the page's samples to the record. The family comes from the logger record. AXO880 and
    // AXO42: pages of another record or after limitTime add nothing; the result is always true.
    // AXO40: limitTime is not used; false (and nothing taken) when the page is older than the
    // record's last stored sample.
    virtual bool ParsePage(TRecord& record, const TLoggerRef& logger, int64_t limitTime, uint32_t recordId);

    uint8_t HeaderState() const;
    bool IsStartPage() const;
    int LimitEntryCount() const;

protected:
    uint8_t ByteAt(std::size_t offset) const { return offset < data_.size() ? data_[offset] : 0xFF; }
    std::size_t Remaining() const { return position_ < data_.size() ? data_.size() - position_ : 0; }

    std::vector<uint8_t> data_;
    std::size_t position_ = 0;  // read position of the parse

private:
    uint16_t pageNumber_ = 0;
};

// The page format of firmware 3.6 and later: the one the read-out programs parse with.
class TPageV3_6 : public TPage {
public:
    bool ParsePage(TRecord& record, const TLoggerRef& logger, int64_t limitTime, uint32_t recordId) override;

private:
    template <class Family>
    requires LoggerRecord<typename Family::Logger>
    bool ReadLimit(TRecord& record, const typename Family::Logger& logger);
    template <class Family>
    requires LoggerRecord<typename Family::Logger>
    bool Parse(TRecord& record, const typename Family::Logger& logger, int64_t limitTime, uint32_t recordId);
};

// Decoded page entries, shared by the parser and its tests.
namespace page {

enum class TEntryKind { Sample, TimeDelta, End };

struct TEntry {
    TEntryKind Kind = TEntryKind::End;
    int Channel = 0;    // sample entries
    int64_t Delta = 0;  // 1/512 s, the x 512 flag applied; time-delta entries too
    uint16_t Raw = 0;   // sample entries
};

TEntry DecodeEntry(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);

struct TLimit {
    int Channel = 0;
    uint8_t CodeA = 0;
    uint8_t CodeB = 0;
    uint16_t RawA = 0;
    uint16_t RawB = 0;
};

TLimit DecodeLimit(std::span<const uint8_t, 6> bytes);

}  // namespace page

// Feeds the pages of a read into their records. The first page a record takes sizes its sample
// lists for the pages still to come (a recording keeps its channels' rates), so the parse seldom
// moves the samples it holds.
class TRecordFeed {
public:
    explicit TRecordFeed(TPage& page) : page_(page) {}
    // The page's ParsePage into the record; pagesLeft: the pages of the record after this one.
    bool Parse(TRecord& into, const TLoggerRef& logger, int64_t limitTime, uint32_t recordId, std::size_t pagesLeft);

private:
    TPage& page_;
    const TRecord* sized_ = nullptr;
};

}  // namespace axo
