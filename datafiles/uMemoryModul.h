// The loggers read since the program started, each with the recordings found in its page ring.
#pragma once

#include "datafiles/uMemory.h"
#include "datafiles/uMemoryList.h"
#include "datafiles/uMemoryRecord.h"

#include <cstdint>
#include <memory>

namespace axo {

class TModul : public TOwnedList<TRecord> {
public:
    explicit TModul(TLoggerRef logger = {}, std::unique_ptr<TMemory> memory = nullptr)
        : Logger(logger), memory_(std::move(memory))
    {
    }

    TRecord* GetRecord(int index) const { return Item(index); }

    void SetMemory(std::unique_ptr<TMemory> memory) { memory_ = std::move(memory); }
    const TMemory* Memory() const { return memory_.get(); }
    // Without a memory the ring holds page 0 only.
    uint16_t LastPage() const { return memory_ ? memory_->LastPage() : 0; }

    // Logical index 0 is the page after the actual page (the oldest), index LastPage the actual page.
    uint16_t PageOfIndex(uint16_t index) const;
    uint16_t IndexOfPage(uint16_t page) const;
    bool IsValidPage(uint16_t page) const { return page <= LastPage(); }
    // Pages from the record's first to its last page; 0 for an index outside the list.
    int32_t RecordPageCount(int recordIndex) const;
    // Gives every channel c of the record this logger and channel number c.
    void BindChannels(int recordIndex);

    TLoggerRef Logger;        // not owned
    uint16_t ActualPage = 0;  // the newest page at the time of the read

private:
    std::unique_ptr<TMemory> memory_;
};

class TModuls : public TOwnedList<TModul> {
public:
    TModul* GetModul(int index) const { return Item(index); }

    int32_t CountBeforeRead = 0;
};

}  // namespace axo
