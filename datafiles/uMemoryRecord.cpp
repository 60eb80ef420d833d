/*
 * Holds a recording's fifteen channel sample lists. A channel that holds samples can be handed to
 * another owner. Room is reserved in the lists ahead of parsing so that adding pages does not move
 * the samples already held.
 */
#include "datafiles/uMemoryRecord.h"

#include "datafiles/uMemory.h"
#include "datafiles/uMemoryList.h"

namespace axo {

TRecord::TRecord()
{
    for (auto& c : channels_)
        c = std::make_unique<TDataChannel>();
}

TDataChannel* TRecord::GetChannel(int index) const
{
    if (index < 0 || index >= kRecordChannels)
        throw EListError(index);
    return channels_[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<TDataChannel> TRecord::DetachChannel(int index)
{
    if (index < 0 || index >= kRecordChannels)
        return nullptr;
    auto& slot = channels_[static_cast<std::size_t>(index)];
    // Channels that are missing or empty stay in the record, and nullptr is returned.
    if (!slot || slot->Count() == 0)
        return nullptr;
    return std::move(slot);
}

void TRecord::ReserveSamples(std::size_t more)
{
    for (auto& c : channels_)
        if (c)
            c->ReserveMore(more);
}

TRecord::TSampleCounts TRecord::SampleCounts() const
{
    TSampleCounts counts{};
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i])
            counts[i] = static_cast<std::size_t>(channels_[i]->Count());
    return counts;
}

void TRecord::ReserveLikeSince(const TSampleCounts& before, std::size_t pages, std::size_t pageEntries)
{
    // Example with pageEntries 250: if the first page gave channel 0 thirty samples and channel 1
    // ten, total is 40. Channel 0 then gets ceil(7500/40) = 188 per page and channel 1 gets
    // ceil(2500/40) = 63, each times pages.
    std::array<std::size_t, kRecordChannels> taken{};
    std::size_t total = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const std::size_t now = channels_[i] ? static_cast<std::size_t>(channels_[i]->Count()) : 0;
        taken[i] = now > before[i] ? now - before[i] : 0;
        total += taken[i];
    }
    // No samples were taken since before, so there is no share to go by and nothing is reserved.
    if (total == 0)
        return;
    // A first page may hold fewer entries than a full one (the start page): each channel keeps its
    // share of a full page, rounded up.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (taken[i] > 0)
            channels_[i]->ReserveMore((taken[i] * pageEntries + total - 1) / total * pages);
}

void TRecord::SetInfo(uint32_t firstPage, uint32_t lastPage, uint32_t recordId, int64_t startTime, int64_t endTime)
{
    FirstPage = firstPage;
    LastPage = lastPage;
    RecordId = recordId;
    StartTime = startTime;
    EndTime = endTime;
}

double TRecord::StartTimeDays() const
{
    return TicksToDays(StartTime);
}

}  // namespace axo
