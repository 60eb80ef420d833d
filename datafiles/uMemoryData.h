// The samples of one channel of one recording, and the logger record they belong to.
#pragma once

#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo880/uAXO880.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace axo {

// A non-owning reference to the logger record of one of the three families (the records live
// in the family's global logger list).
using TLoggerRef = std::variant<std::monostate, axo40::TAXO*, axo42::TAXO*, axo880::TAXO*>;

inline bool HasLogger(const TLoggerRef& logger)
{
    return !std::holds_alternative<std::monostate>(logger);
}

// One sample: model time in ticks and the value in physical units.
struct TData {
    int64_t Time = 0;
    float Value = 0;
};

class TDataChannel {
public:
    TDataChannel() = default;
    TDataChannel(const TDataChannel&) = delete;
    TDataChannel& operator=(const TDataChannel&) = delete;

    void SetOwner(TLoggerRef logger, int channel)
    {
        Logger = logger;
        Channel = channel;
    }
    // Each limit entry for the channel overwrites the previous one.
    void SetLimits(uint8_t codeA, uint8_t codeB, float limitA, float limitB)
    {
        LimitCodeA = codeA;
        LimitCodeB = codeB;
        LimitA = limitA;
        LimitB = limitB;
        HasLimits = true;
    }

    int Count() const { return static_cast<int>(samples_.size()); }
    // Raises EListError outside the list.
    const TData& GetData(int index) const;
    void Add(int64_t time, float value) { samples_.push_back(TData{time, value}); }
    std::span<const TData> Samples() const { return samples_; }
    // Room for that many more samples; growing at least twofold keeps repeated calls linear.
    void ReserveMore(std::size_t more)
    {
        if (samples_.capacity() - samples_.size() < more)
            samples_.reserve(std::max(samples_.size() + more, 2 * samples_.capacity()));
    }
    void Clear() { samples_.clear(); }

    TLoggerRef Logger;
    int Channel = 0;
    bool HasLimits = false;
    uint8_t LimitCodeB = 0;
    uint8_t LimitCodeA = 0;
    float LimitA = 0;
    float LimitB = 0;
    int32_t Cursor = 0;  // the save thread's position in the samples

private:
    // Samples are held by value: a recording holds up to two million of them.
    std::vector<TData> samples_;
};

}  // namespace axo
