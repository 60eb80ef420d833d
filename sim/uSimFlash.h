// The flash of a simulated logger: 8192 pages of 1056 bytes written by the page builder, and the
// RAM buffer in which the logger collects the page it is writing before it goes to flash.
#pragma once

#include "sim/uPageBuilder.h"
#include "sim/uSimLogger.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace axo::sim {

// What the status answer [2:1] reports of the memory.
struct TFlashStatus {
    uint16_t ActualPage = 0;  // the page written last
    uint16_t RamWords = 0;    // 16-bit words waiting in the RAM buffer
    bool Recording = false;
};

// Bytes of a page up to its end-of-page entry (or its end): what the logger has written of it.
std::size_t WrittenLength(const TPageBytes& page);

class TSimFlash : public ISimMemory {
public:
    TSimFlash();  // erased flash, empty RAM buffer

    std::vector<uint8_t> ReadPage(uint16_t page, uint16_t length) override;
    std::vector<uint8_t> ReadRam(uint16_t length) override;
    void EraseBlock(uint16_t block) override;

    void Erase();
    void WritePage(uint16_t page, const TPageBytes& bytes);
    TPageBytes Page(uint16_t page) const;
    // The pages of a finished recording; returns its last page.
    uint16_t WriteRecording(const TRecordingSpec& plan);
    // A recording still running: every page but the last goes to flash, the written part of the
    // last one waits in the RAM buffer (that page stays erased in flash).
    TFlashStatus WriteRunningRecording(const TRecordingSpec& plan);

    void SetRam(std::vector<uint8_t> bytes);
    std::vector<uint8_t> Ram() const;
    // The logger moves its RAM buffer to this page and starts an empty buffer.
    void FlushRam(uint16_t page);

    // Memory reads answered so far.
    int PageReads() const;
    int RamReads() const;

private:
    mutable std::mutex mutex_;  // a test writes pages while the peer's thread reads them
    std::vector<TPageBytes> pages_;
    std::vector<uint8_t> ram_;
    int pageReads_ = 0;
    int ramReads_ = 0;
};

// Puts the memory status into a logger's registers: actual page, RAM fill and the recording bit.
template <class TState>
void ApplyFlashStatus(TSimLogger<TState>& logger, const TFlashStatus& status)
{
    logger.Update([&](TState& s) {
        s.ActualPage = status.ActualPage;
        s.RamWords = status.RamWords;
        s.Status = static_cast<uint8_t>(status.Recording ? (s.Status | 2) : (s.Status & ~2));
        s.MemoryState = static_cast<uint8_t>(s.MemoryState & ~1);
    });
}

}  // namespace axo::sim
