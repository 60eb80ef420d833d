// Geometry of a logger's flash memory and the time base of the memory model.
#pragma once

#include <cstdint>
#include <memory>

namespace axo {

// Model times are signed counts of 1/1,024,000 s since 2000-01-01 00:00.
inline constexpr int64_t kTicksPerSecond = 1024000;
// One logger time unit (1/512 s).
inline constexpr int64_t kTicksPerUnit = 2000;
inline constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

// Days of a tick count; callers add 2000-01-01.
double TicksToDays(int64_t ticks);

class TMemory {
public:
    explicit TMemory(uint16_t lastPage) : lastPage_(lastPage) {}
    virtual ~TMemory() = default;

    virtual int HeaderSize() const { return 8; }
    virtual int PageSize() const = 0;
    virtual uint32_t PageAddress(uint16_t page) const = 0;
    // The ring holds pages 0 to LastPage.
    uint16_t LastPage() const { return lastPage_; }

private:
    uint16_t lastPage_;
};

// The flash of the AXO880, AXO42 and AXO40: pages of 1056 bytes, addressed by page number.
class TMemory2 : public TMemory {
public:
    using TMemory::TMemory;
    int PageSize() const override { return 1056; }
    uint32_t PageAddress(uint16_t page) const override { return page; }
};

// The last page of the 8192-page ring the read-out programs work with.
inline constexpr uint16_t kMemoryLastPage = 8191;

// The memory class of the three families.
inline std::unique_ptr<TMemory> MemoryClass(uint16_t lastPage = kMemoryLastPage)
{
    return std::make_unique<TMemory2>(lastPage);
}

}  // namespace axo
