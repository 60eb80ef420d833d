// The register model of a simulated logger: answers every request of the command set from its
// registers. Writes into a write block are staged and take effect when the block is stored;
// guarded requests with wrong guard bytes get the exception status. Handle is called by the
// pseudo-terminal peer's thread while a test reads and sets the registers: one mutex guards all.
#pragma once

#include "loggers/uCommandSet.h"
#include "sim/uSimDevice.h"
#include "sim/uSimLoggerState.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace axo::sim {

// Status byte of a refused request.
inline constexpr uint8_t kStatusException = 0x81;

// Flash pages and RAM buffer behind the memory-read request. Called with the model's lock held:
// it must not call back into the model.
class ISimMemory {
public:
    virtual ~ISimMemory() = default;
    // Bytes of flash page `page` from its start; fewer than asked are padded with 0xFF.
    virtual std::vector<uint8_t> ReadPage(uint16_t page, uint16_t length) = 0;
    // Bytes of the RAM buffer from its start, padded likewise.
    virtual std::vector<uint8_t> ReadRam(uint16_t length) = 0;
    // Erases block `block` (pages 8 x block to 8 x block + 7).
    virtual void EraseBlock(uint16_t /*block*/) {}
};

// Sub-command of a route that takes every sub-command of its command.
inline constexpr int kAnySub = -1;

// The whole answer, or no value when the logger does not answer.
using TReply = std::optional<std::vector<uint8_t>>;

// The request as the logger sees it: command and parameter bytes 1 to 6.
struct TSimRequest {
    uint8_t command;
    std::array<uint8_t, 6> p;
    uint8_t sub() const { return p[0]; }
    // Little-endian word of parameter bytes i + 1 and i + 2 (p[i], p[i + 1]).
    uint16_t Word(std::size_t i) const;
    bool Guard(std::size_t i, device::Guard g) const { return p[i] == g.g1 && p[i + 1] == g.g2; }
};

// An 8-byte answer under construction: status byte 1, r1 to r6, then the CRC.
class TAnswer8 {
public:
    TAnswer8& Byte(std::size_t k, uint8_t v);
    TAnswer8& Word(std::size_t k, uint16_t v);
    TAnswer8& Bytes(std::size_t k, std::span<const uint8_t> v);
    std::vector<uint8_t> Finish() const;

private:
    std::array<uint8_t, 8> a_{device::kStatusOk};
};

TReply Refused();
TReply NoAnswer();
// The frame of a request as the transport sends it (command | 0x80, p1..p6, CRC-8).
TFrame RequestFrame(const cmd::TRequest& r);

template <class TState>
class TSimLogger : public ISimDevice {
public:
    TReply Handle(const TFrame& request) override;

    TState State() const;
    void SetState(const TState& state);
    // Changes the registers under the lock.
    void Update(const std::function<void(TState&)>& change);
    // The registers as staged by writes into open blocks (no value while no block is open).
    std::optional<TState> Staged() const;
    bool BlockOpen(int block) const;
    std::vector<TFrame> RequestLog() const;
    void ClearRequestLog();

    void SetMemory(std::shared_ptr<ISimMemory> memory);
    // Source of the PC time (days since 1899-12-30) the logger clock runs against.
    void SetClock(std::function<double()> now);

protected:
    explicit TSimLogger(const TState& initial);

    static constexpr int kSettingsBlock = 0;
    static constexpr int kInternalBlock = 2;

    // One handler per request, called with the lock held. A route for (command, sub) wins over
    // (command, kAnySub); a request without a route is refused. A request has one route only:
    // routing it twice is a programming error.
    using THandler = std::function<TReply(const TSimRequest&)>;
    void Route(uint8_t command, int sub, THandler handler);
    template <class TDevice>
    void Route(uint8_t command, int sub, TReply (TDevice::*handler)(const TSimRequest&))
    {
        Route(command, sub,
              [this, handler](const TSimRequest& r) { return (static_cast<TDevice*>(this)->*handler)(r); });
    }
    // Copies what block `block` holds from the staged registers into the live ones.
    virtual void CommitBlock(const TState& from, TState& to, int block) = 0;
    // The block the recording set-up belongs to, or -1 when it is always written directly.
    virtual int RecordingBlock() const = 0;
    virtual device::Guard RestartGuard() const = 0;
    // What the family's logger does with its registers when it restarts right after `previous`;
    // called with the lock held.
    virtual void OnRestart(TState& /*live*/, const TSimRequest& /*previous*/) {}

    TState& Live() { return live_; }
    // Registers a write of `block` goes to: the staged copy while the block is open, else the
    // live registers when `direct`, else nothing (the write is refused).
    TState* Target(int block, bool direct);
    void OpenBlock(int block);
    // False when the block was not open.
    bool StoreBlock(int block);
    void Restart();
    double LoggerTime() const;

    // A write into the registers Target(block, direct) names, refused when there are none.
    template <class TSet>
    TReply WriteInto(int block, bool direct, TSet&& set)
    {
        TState* t = Target(block, direct);
        if (!t)
            return Refused();
        set(*t);
        return TAnswer8().Finish();
    }
    // The internal block each family opens and stores with guard bytes of its own, and the serial
    // number written into it.
    TReply OpenInternalBlock(const TSimRequest& r, device::Guard guard);
    TReply StoreInternalBlock(const TSimRequest& r, device::Guard guard);
    TReply WriteNewSerial(const TSimRequest& r);
    // The limit registers, read alike by every family.
    TReply ReadLimitMask(const TSimRequest& r);
    TReply ReadLimits(const TSimRequest& r);

private:
    TReply Dispatch(const TSimRequest& r);
    void RouteCommon();
    // The requests every family answers alike.
    TReply Hello(const TSimRequest& r);
    TReply ReadIdentity(const TSimRequest& r);
    TReply ReadVariant(const TSimRequest& r);
    TReply ReadSerial(const TSimRequest& r);
    TReply ReadMemoryState(const TSimRequest& r);
    TReply ReadStatus(const TSimRequest& r);
    TReply ReadValues(const TSimRequest& r);
    TReply ReadMemoryBounds(const TSimRequest& r);
    TReply ReadGroupMask(const TSimRequest& r);
    TReply ReadTimerInterval(const TSimRequest& r);
    TReply ReadModes(const TSimRequest& r);
    TReply ReadInfoPiece(const TSimRequest& r);
    TReply WriteGroupMask(const TSimRequest& r);
    TReply WriteTimerInterval(const TSimRequest& r);
    TReply WriteModes(const TSimRequest& r);
    TReply WriteInfoPiece(const TSimRequest& r);
    TReply SwitchBaud(const TSimRequest& r);
    TReply RestartRequest(const TSimRequest& r);
    TReply StartRecording(const TSimRequest& r);
    TReply StopRecording(const TSimRequest& r);
    TReply MeasureNow(const TSimRequest& r);
    TReply FormatBegin(const TSimRequest& r);
    TReply EraseBlock(const TSimRequest& r);
    TReply FormatPoll(const TSimRequest& r);
    TReply FormatEnd(const TSimRequest& r);
    TReply ReadMemory(const TSimRequest& r);
    TReply ReadClock(const TSimRequest& r);
    TReply ReadSetupTime(const TSimRequest& r);
    TReply WriteClock(const TSimRequest& r);
    TReply WriteSetupTime(const TSimRequest& r);

    std::map<std::pair<uint8_t, int>, THandler> routes_;

    mutable std::mutex mutex_;
    TState live_;
    std::optional<TState> staged_;
    std::set<int> open_;
    std::vector<TFrame> log_;
    std::shared_ptr<ISimMemory> memory_;
    std::function<double()> now_;
    int erasePollsLeft_ = 0;
    // Nominal clock time until which the restarting logger stays silent.
    int64_t silentUntilMs_ = 0;
    TSimRequest previous_{};
    TSimRequest current_{};
};

}  // namespace axo::sim
