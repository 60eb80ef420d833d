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

void TRecord::SetInfo(uint32_t firstPage, uint32_t lastPage, uint32_t recordId, int64_t startTime,
                      int64_t endTime)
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
