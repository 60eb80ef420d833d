// One recording found in a logger's page ring, with one sample list per channel.
#pragma once

#include "datafiles/uMemoryData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace axo {

inline constexpr int kRecordChannels = 15;

class TRecord {
public:
    TRecord();  // with its 15 empty channels
    TRecord(const TRecord&) = delete;
    TRecord& operator=(const TRecord&) = delete;

    int Count() const { return kRecordChannels; }
    // Channel i, nullptr once detached; raises EListError outside 0 to 14.
    TDataChannel* GetChannel(int index) const;
    // The channel when it holds samples; the caller owns it from then on and the slot stays empty.
    // Otherwise nullptr, and the record keeps it.
    std::unique_ptr<TDataChannel> DetachChannel(int index);
    // Room in every channel for that many more samples, so that a parse never moves the samples held.
    void ReserveSamples(std::size_t more);
    using TSampleCounts = std::array<std::size_t, kRecordChannels>;
    // The samples each channel holds (0 for a detached one).
    TSampleCounts SampleCounts() const;
    // Room in each channel for pages more pages of pageEntries entries, shared out as the samples
    // taken since before: a recording keeps its channels' rates, so its first page tells how large
    // each list grows.
    void ReserveLikeSince(const TSampleCounts& before, std::size_t pages, std::size_t pageEntries);

    void SetInfo(uint32_t firstPage, uint32_t lastPage, uint32_t recordId, int64_t startTime, int64_t endTime);
    double StartTimeDays() const;

    uint32_t FirstPage = 0;  // physical pages
    uint32_t LastPage = 0;
    uint32_t RecordId = 0;
    int64_t StartTime = 0;  // ticks, time of the first page
    int64_t EndTime = 0;    // ticks, the parser takes nothing after it
    bool Selected = false;
    // AXO40: time of the latest sample entry the parser took into this record.
    int64_t LastStoredTime = 0;

private:
    std::array<std::unique_ptr<TDataChannel>, kRecordChannels> channels_;
};

}  // namespace axo
