/*
 * Implements the simulated logger shared by two register layouts. Handle journals every frame,
 * keeps the silence after a restart, splits out the command and six parameters, and dispatches
 * through a table keyed by command and sub-request, falling back to a catch-all sub. Handlers read
 * and change the live state. Writes to a block opened with a guard land in one staged copy,
 * StoreBlock commits it, and a restart drops it. Answers are 8 bytes closed by CRC-8, except the
 * memory read, whose length follows the request. Public methods take the one mutex, so every
 * handler runs under it.
 */
#include "sim/uSimLogger.h"

#include "link/uCrc.h"
#include "loggers/uLoggerTime.h"
#include "platform/uClock.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace axo::sim {
namespace {

namespace code = cmd::code;
namespace sub = cmd::sub;

}  // namespace

// Ramp adds Step times n modulo Period, or times n itself when Period is 0: Base 100, Step 5,
// Period 4 and n 6 give 100+5*2 = 110. Sine adds Step times the sine at n modulo Period over
// Period, and adds nothing when Period is 0.
int16_t LiveRaw(const TSimLiveValue& live, int n)
{
    double v = live.Base;
    switch (live.Wave) {
    case TSimWave::Still: break;
    case TSimWave::Ramp: v += static_cast<double>(live.Step) * (live.Period > 0 ? n % live.Period : n); break;
    case TSimWave::Sine:
        if (live.Period > 0)
            v += live.Step * std::sin(2 * 3.14159265358979323846 * (n % live.Period) / live.Period);
        break;
    }
    // Clamped before the cast, so a value out of range saturates instead of converting out of
    // range.
    return static_cast<int16_t>(std::clamp(std::round(v), -32768.0, 32767.0));
}

uint16_t TSimRequest::Word(std::size_t i) const
{
    return wire::Word(p, i);
}

TAnswer8& TAnswer8::Byte(std::size_t k, uint8_t v)
{
    a_.at(k) = v;
    return *this;
}

TAnswer8& TAnswer8::Word(std::size_t k, uint16_t v)
{
    wire::PutWord(a_, k, v);
    return *this;
}

TAnswer8& TAnswer8::Bytes(std::size_t k, std::span<const uint8_t> v)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        a_.at(k + i) = v[i];
    return *this;
}

std::vector<uint8_t> TAnswer8::Finish() const
{
    std::vector<uint8_t> out(a_.begin(), a_.end());
    // Byte 7 is set last, so the CRC-8 covers every byte put in by the calls before.
    out[7] = Crc8(out.data(), 7);
    return out;
}

TReply Refused()
{
    // An exception status in byte 0, with zero data bytes and a valid CRC.
    return TAnswer8().Byte(0, kStatusException).Finish();
}

TReply NoAnswer()
{
    return std::nullopt;
}

TFrame RequestFrame(const cmd::TRequest& r)
{
    // Bit 7 marks a request and the command keeps its low six bits: command 0x45 gives 0x85.
    TFrame f{static_cast<uint8_t>(0x80 | (r.command & 0x3F))};
    std::copy(r.p.begin(), r.p.end(), f.begin() + 1);
    f[7] = Crc8(f.data(), 7);
    return f;
}

// The clock source defaults to NowDateTime until SetClock replaces it. RouteCommon fills the table
// here, and routing any pair twice throws.
template <class TState>
TSimLogger<TState>::TSimLogger(const TState& initial) : live_(initial), now_(NowDateTime)
{
    RouteCommon();
}

template <class TState>
TReply TSimLogger<TState>::Handle(const TFrame& frame)
{
    std::lock_guard lock(mutex_);
    log_.push_back(frame);
    // A deadline of 0 means no silence. During the silence frames are journaled but not answered,
    // and the first frame after it clears the deadline.
    if (silentUntilMs_ != 0 && Clock()->NowMs() < silentUntilMs_)
        return NoAnswer();
    silentUntilMs_ = 0;
    // The command is the low six bits of byte 0 and the parameters are bytes 1 to 6; the CRC byte
    // is not kept.
    TSimRequest r{static_cast<uint8_t>(frame[0] & 0x3F), {}};
    std::copy(frame.begin() + 1, frame.begin() + 7, r.p.begin());
    // The request before the current one is kept for OnRestart.
    previous_ = current_;
    current_ = r;
    return Dispatch(r);
}

template <class TState>
TState TSimLogger<TState>::State() const
{
    std::lock_guard lock(mutex_);
    return live_;
}

template <class TState>
void TSimLogger<TState>::SetState(const TState& state)
{
    std::lock_guard lock(mutex_);
    live_ = state;
}

template <class TState>
void TSimLogger<TState>::Update(const std::function<void(TState&)>& change)
{
    std::lock_guard lock(mutex_);
    change(live_);
}

template <class TState>
std::optional<TState> TSimLogger<TState>::Staged() const
{
    std::lock_guard lock(mutex_);
    return staged_;
}

template <class TState>
bool TSimLogger<TState>::BlockOpen(int block) const
{
    std::lock_guard lock(mutex_);
    return open_.count(block) != 0;
}

template <class TState>
std::vector<TFrame> TSimLogger<TState>::RequestLog() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

template <class TState>
void TSimLogger<TState>::ClearRequestLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
}

template <class TState>
void TSimLogger<TState>::SetMemory(std::shared_ptr<ISimMemory> memory)
{
    std::lock_guard lock(mutex_);
    memory_ = std::move(memory);
}

template <class TState>
void TSimLogger<TState>::SetClock(std::function<double()> now)
{
    std::lock_guard lock(mutex_);
    now_ = std::move(now);
}

template <class TState>
TState* TSimLogger<TState>::Target(int block, bool direct)
{
    // An open block redirects writes to the staged copy. Otherwise direct writes go to the live
    // state and the others get nullptr, which WriteInfoPiece turns into a refusal.
    if (open_.count(block))
        return &*staged_;
    return direct ? &live_ : nullptr;
}

template <class TState>
void TSimLogger<TState>::OpenBlock(int block)
{
    // The copy is taken when the first block opens. Later blocks share it, so every open block
    // stages into the same copy.
    if (!staged_)
        staged_ = live_;
    open_.insert(block);
}

template <class TState>
bool TSimLogger<TState>::StoreBlock(int block)
{
    // Storing a block that is not open fails. The staged copy is dropped only when the last open
    // block is stored.
    if (!open_.erase(block))
        return false;
    CommitBlock(*staged_, live_, block);
    if (open_.empty())
        staged_.reset();
    return true;
}

template <class TState>
void TSimLogger<TState>::Restart()
{
    // What was written into blocks that were never stored is lost.
    open_.clear();
    staged_.reset();
    live_.Formatting = false;
    ++live_.Restarts;
    OnRestart(live_, previous_);
    // The silence is measured from the simulated clock, not real time.
    if (live_.RestartSilenceMs > 0)
        silentUntilMs_ = Clock()->NowMs() + live_.RestartSilenceMs;
}

template <class TState>
TReply TSimLogger<TState>::OpenInternalBlock(const TSimRequest& r, device::Guard guard)
{
    // The guard is compared starting at parameter index 2.
    if (!r.Guard(2, guard))
        return Refused();
    OpenBlock(kInternalBlock);
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::StoreInternalBlock(const TSimRequest& r, device::Guard guard)
{
    // Thanks to short-circuiting, the block is only stored when the guard matches.
    return r.Guard(2, guard) && StoreBlock(kInternalBlock) ? TAnswer8().Finish() : Refused();
}

template <class TState>
TReply TSimLogger<TState>::WriteNewSerial(const TSimRequest& r)
{
    return WriteInto(kInternalBlock, false, [&](TState& t) { t.SerialNumber = wire::Long(r.p, 2); });
}

template <class TState>
TReply TSimLogger<TState>::ReadLimitMask(const TSimRequest&)
{
    return TAnswer8().Word(3, live_.LimitMask).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadLimits(const TSimRequest& r)
{
    // Fifteen limits; an index of 15 or more is refused.
    if (r.p[1] >= 15)
        return Refused();
    const TSimLimit& l = live_.Limits[r.p[1]];
    return TAnswer8()
        .Byte(1, l.Code)
        .Word(3, static_cast<uint16_t>(l.Raw1))
        .Word(5, static_cast<uint16_t>(l.Raw2))
        .Finish();
}

template <class TState>
double TSimLogger<TState>::LoggerTime() const
{
    return now_() + live_.ClockOffsetSeconds / kSecondsPerDay;
}

template <class TState>
void TSimLogger<TState>::Route(uint8_t command, int sub, THandler handler)
{
    // emplace does not overwrite a duplicate key, so a second route for a pair is reported as a
    // logic_error.
    if (!routes_.emplace(std::pair{command, sub}, std::move(handler)).second)
        throw std::logic_error("simulated logger: request " + std::to_string(command) + ":" + std::to_string(sub) +
                               " routed twice");
}

template <class TState>
TReply TSimLogger<TState>::Dispatch(const TSimRequest& r)
{
    // The exact sub-request wins over the catch-all, and an unrouted request is refused.
    auto it = routes_.find({r.command, r.sub()});
    if (it == routes_.end())
        it = routes_.find({r.command, kAnySub});
    return it == routes_.end() ? Refused() : it->second(r);
}

template <class TState>
void TSimLogger<TState>::RouteCommon()
{
    using L = TSimLogger;
    Route(code::kHello, kAnySub, &L::Hello);
    Route(code::kIdentify, sub::identify::kIdentify, &L::ReadIdentity);
    Route(code::kIdentify, sub::identify::kProbeIdentify, &L::ReadIdentity);
    Route(code::kIdentify, sub::identify::kReadVariant, &L::ReadVariant);
    Route(code::kIdentify, sub::identify::kReadSerial, &L::ReadSerial);
    Route(code::kState, sub::state::kReadMemoryState, &L::ReadMemoryState);
    Route(code::kState, sub::state::kReadStatus, &L::ReadStatus);
    Route(code::kState, sub::state::kReadValues, &L::ReadValues);
    Route(code::kState, sub::state::kReadMemoryBounds, &L::ReadMemoryBounds);
    Route(code::kReadConfig, sub::readconfig::kReadGroupMask, &L::ReadGroupMask);
    Route(code::kReadConfig, sub::readconfig::kReadTimerInterval, &L::ReadTimerInterval);
    Route(code::kReadConfig, sub::readconfig::kReadModes, &L::ReadModes);
    Route(code::kReadConfig, sub::readconfig::kReadInfoPiece, &L::ReadInfoPiece);
    Route(code::kWriteConfig, sub::writeconfig::kWriteGroupMask, &L::WriteGroupMask);
    Route(code::kWriteConfig, sub::writeconfig::kWriteTimerInterval, &L::WriteTimerInterval);
    Route(code::kWriteConfig, sub::writeconfig::kWriteModes, &L::WriteModes);
    Route(code::kWriteConfig, sub::writeconfig::kWriteInfoPiece, &L::WriteInfoPiece);
    Route(code::kSystem, sub::system::kSwitchBaud, &L::SwitchBaud);
    Route(code::kSystem, sub::system::kRestart, &L::RestartRequest);
    Route(code::kRecording, sub::recording::kStartRecording, &L::StartRecording);
    Route(code::kRecording, sub::recording::kStopRecording, &L::StopRecording);
    Route(code::kRecording, sub::recording::kMeasureNow, &L::MeasureNow);
    Route(code::kFormat, sub::format::kFormatBegin, &L::FormatBegin);
    Route(code::kFormat, sub::format::kEraseBlock, &L::EraseBlock);
    Route(code::kFormat, sub::format::kFormatPoll, &L::FormatPoll);
    Route(code::kFormat, sub::format::kFormatEnd, &L::FormatEnd);
    Route(code::kReadMemory, sub::readmemory::kReadMemory, &L::ReadMemory);
    Route(code::kReadClock, sub::readclock::kReadClock, &L::ReadClock);
    Route(code::kReadClock, sub::readclock::kReadStartTime, &L::ReadSetupTime);
    Route(code::kReadClock, sub::readclock::kReadStopTime, &L::ReadSetupTime);
    Route(code::kWriteClock, sub::writeclock::kWriteClock, &L::WriteClock);
    Route(code::kWriteClock, sub::writeclock::kWriteStartTime, &L::WriteSetupTime);
    Route(code::kWriteClock, sub::writeclock::kWriteStopTime, &L::WriteSetupTime);
}

template <class TState>
TReply TSimLogger<TState>::Hello(const TSimRequest& r)
{
    const auto& probe = device::kHelloProbe;
    // The leading parameters must equal the probe bytes, or the hello is refused.
    if (!std::equal(probe.begin(), probe.end(), r.p.begin()))
        return Refused();
    return TAnswer8().Byte(2, device::kHelloAnswerR2).Byte(3, device::kHelloAnswerR3).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadIdentity(const TSimRequest&)
{
    const TState& s = live_;
    // Structure is split, with its high byte in byte 1 and its low byte in byte 6.
    return TAnswer8()
        .Byte(1, cmd::Hi(s.Structure))
        .Byte(6, cmd::Lo(s.Structure))
        .Byte(2, cmd::Hi(s.DeviceClass))
        .Byte(3, cmd::Lo(s.DeviceClass))
        .Byte(4, cmd::Hi(s.FirmwareVersion))
        .Byte(5, cmd::Lo(s.FirmwareVersion))
        .Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadVariant(const TSimRequest&)
{
    return TAnswer8().Word(1, live_.Variant).Byte(3, live_.MaxBaudIndex).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadSerial(const TSimRequest&)
{
    // The low word of the serial goes in bytes 1 and 2, the high word in bytes 3 and 4.
    return TAnswer8()
        .Word(1, static_cast<uint16_t>(live_.SerialNumber & 0xFFFF))
        .Word(3, static_cast<uint16_t>(live_.SerialNumber >> 16))
        .Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadMemoryState(const TSimRequest&)
{
    return TAnswer8().Byte(6, live_.MemoryState).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadStatus(const TSimRequest&)
{
    return TAnswer8().Byte(1, live_.Status).Word(3, live_.ActualPage).Word(5, live_.RamWords).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadValues(const TSimRequest& r)
{
    TState& s = live_;
    // A measurement whose time has come becomes the raw values on this read. Before then, the
    // values from before are answered.
    if (s.Measuring && Clock()->NowMs() >= s.MeasuredAt) {
        s.RawValue = *s.Measuring;
        s.Measuring.reset();
    }
    TAnswer8 a;
    for (std::size_t i = 0; i < 3; ++i) {
        const uint8_t ch = r.p[1 + i];
        // Parameters 1 to 3 name three channels, each answered as a word from byte 1, 3 or 5; a
        // channel of 15 or more reads 0.
        a.Word(1 + 2 * i, ch < 15 ? static_cast<uint16_t>(s.RawValue[ch]) : uint16_t{0});
    }
    return a.Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadMemoryBounds(const TSimRequest&)
{
    return TAnswer8().Word(1, live_.MemoryWord).Word(3, live_.LimitPage).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadGroupMask(const TSimRequest& r)
{
    if (r.p[1] > 7)
        return Refused();
    return TAnswer8().Word(5, live_.GroupMask[r.p[1]]).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadTimerInterval(const TSimRequest& r)
{
    if (r.p[1] > 7)
        return Refused();
    const uint32_t interval = live_.Interval[r.p[1]];
    return TAnswer8()
        .Word(3, static_cast<uint16_t>(interval & 0xFFFF))
        .Word(5, static_cast<uint16_t>(interval >> 16))
        .Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadModes(const TSimRequest&)
{
    return TAnswer8().Byte(2, live_.StartMode).Byte(3, live_.StopMode).Byte(4, live_.Options).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadInfoPiece(const TSimRequest& r)
{
    if (r.p[1] > 3)
        return Refused();
    // Piece k of 0 to 3 answers 6 bytes from offset k times kInfoReadPiece.
    return TAnswer8().Bytes(1, std::span(live_.Info).subspan(r.p[1] * wire::kInfoReadPiece, 6)).Finish();
}

template <class TState>
TReply TSimLogger<TState>::WriteGroupMask(const TSimRequest& r)
{
    if (r.p[1] > 7)
        return Refused();
    // Goes to the staged copy while the recording block is open, otherwise straight to the live
    // state.
    TState* t = Target(RecordingBlock(), true);
    t->GroupFlag[r.p[1]] = r.p[2];
    t->GroupMask[r.p[1]] = r.Word(4);
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::WriteTimerInterval(const TSimRequest& r)
{
    if (r.p[1] > 7)
        return Refused();
    Target(RecordingBlock(), true)->Interval[r.p[1]] = wire::Long(r.p, 2);
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::WriteModes(const TSimRequest& r)
{
    TState* t = Target(RecordingBlock(), true);
    t->StartMode = r.p[1];
    t->StopMode = r.p[2];
    t->Options = r.p[3];
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::WriteInfoPiece(const TSimRequest& r)
{
    // Info writes are refused unless the settings block is open. Piece k of 0 to 5 copies
    // parameters 2 to 6 to offset k times kInfoWritePiece.
    TState* t = Target(kSettingsBlock, false);
    if (!t || r.p[1] > 5)
        return Refused();
    std::copy(r.p.begin() + 2, r.p.end(), t->Info.begin() + r.p[1] * wire::kInfoWritePiece);
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::SwitchBaud(const TSimRequest& r)
{
    // Only the index is stored, and no answer is sent.
    live_.BaudIndex = r.p[1];
    return NoAnswer();
}

template <class TState>
TReply TSimLogger<TState>::RestartRequest(const TSimRequest& r)
{
    if (!r.Guard(2, RestartGuard()))
        return Refused();
    Restart();
    // A restart that passes the guard answers nothing.
    return NoAnswer();
}

template <class TState>
TReply TSimLogger<TState>::StartRecording(const TSimRequest&)
{
    TState& s = live_;
    // The low two status bits become 2 when StartMode is 1 and 1 otherwise, so Status 0x07 with
    // StartMode 1 becomes 0x06. Bit 0 of the memory state is cleared.
    s.Status = static_cast<uint8_t>((s.Status & ~3) | (s.StartMode == 1 ? 2 : 1));
    s.MemoryState &= static_cast<uint8_t>(~1);
    ++s.Starts;
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::StopRecording(const TSimRequest&)
{
    live_.Status &= static_cast<uint8_t>(~3);
    ++live_.Stops;
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::MeasureNow(const TSimRequest& r)
{
    TState& s = live_;
    // The mask is the word starting at parameter 2.
    s.LastMeasureMask = r.Word(2);
    // A measurement still running finishes; the new one is read once it has taken its time.
    if (s.Measuring)
        s.RawValue = *s.Measuring;
    s.Measuring.reset();
    const auto moving = [](const TSimLiveValue& l) { return l.Wave != TSimWave::Still; };
    // A new result is staged only when some channel moves. It takes moving channels at sample
    // index Measures, keeps the still channels' raw values, and becomes readable MeasureMs later.
    // When every channel is still, the raw values stay as they are.
    if (std::any_of(s.Live.begin(), s.Live.end(), moving)) {
        std::array<int16_t, 15> next = s.RawValue;
        for (std::size_t ch = 0; ch < s.Live.size(); ++ch)
            if (s.Live[ch].Wave != TSimWave::Still)
                next[ch] = LiveRaw(s.Live[ch], s.Measures);
        s.Measuring = next;
        s.MeasuredAt = Clock()->NowMs() + s.MeasureMs;
    }
    ++s.Measures;
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::FormatBegin(const TSimRequest&)
{
    live_.Formatting = true;
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::EraseBlock(const TSimRequest& r)
{
    TState& s = live_;
    const uint16_t block = r.Word(2);
    // Refused unless formatting has begun, the block is in range and the guard starting at
    // parameter 4 matches.
    if (!s.Formatting || block >= cmd::kEraseBlocks || !r.Guard(4, device::kEraseBlockGuard))
        return Refused();
    if (memory_)
        memory_->EraseBlock(block);
    ++s.ErasedBlocks;
    // Each erase resets the poll count. With ErasePollsNeeded 2, FormatPoll answers 0x00, 0x00 and
    // then 0x80.
    erasePollsLeft_ = s.ErasePollsNeeded;
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::FormatPoll(const TSimRequest&)
{
    const bool finished = erasePollsLeft_ <= 0;
    if (!finished)
        --erasePollsLeft_;
    return TAnswer8().Byte(1, finished ? 0x80 : 0x00).Finish();
}

template <class TState>
TReply TSimLogger<TState>::FormatEnd(const TSimRequest&)
{
    TState& s = live_;
    if (!s.Formatting)
        return Refused();
    s.Formatting = false;
    // Bit 0 of the memory state is set at the end of formatting, and StartRecording clears it.
    s.MemoryState |= 1;
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadMemory(const TSimRequest& r)
{
    const uint8_t source = r.p[1];
    const uint16_t page = r.Word(2);
    const uint16_t length = r.Word(4);
    // Source 0 reads a flash page below kPageCount, and source 1 reads the RAM buffer and needs
    // page 0. The length may not exceed kMaxMemoryRead.
    if (source > 1 || (source == 0 && page >= kPageCount) || (source == 1 && page != 0) || length > cmd::kMaxMemoryRead)
        return Refused();
    std::vector<uint8_t> data;
    if (memory_)
        data = source == 0 ? memory_->ReadPage(page, length) : memory_->ReadRam(length);
    // Missing bytes, or all of them without a memory, are padded with 0xFF, so the data always has
    // the requested length.
    data.resize(length, 0xFF);
    std::vector<uint8_t> out;
    out.reserve(std::size_t{length} + 2);
    out.push_back(device::kStatusOk);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC-8 is taken over the status and data before it is appended, giving length+2 bytes.
    out.push_back(Crc8(out));
    return out;
}

template <class TState>
TReply TSimLogger<TState>::ReadClock(const TSimRequest&)
{
    // A set override answers its six bytes instead of the computed clock.
    if (live_.ClockBytesOverride)
        return TAnswer8().Bytes(1, *live_.ClockBytesOverride).Finish();
    // The logger time is the clock source plus the offset in seconds, converted to days.
    const wire::TClockBytes c = wire::ClockBytesOf(LoggerTime());
    return TAnswer8().Bytes(1, std::array<uint8_t, 6>{c.Second, c.Minute, c.Hour, c.Day, c.Month, c.Year}).Finish();
}

template <class TState>
TReply TSimLogger<TState>::ReadSetupTime(const TSimRequest& r)
{
    const wire::TClockBytes& c = r.sub() == sub::readclock::kReadStartTime ? live_.StartTime : live_.StopTime;
    // Start and stop times have no seconds and answer minute to year in bytes 2 to 6.
    return TAnswer8().Bytes(2, std::array<uint8_t, 5>{c.Minute, c.Hour, c.Day, c.Month, c.Year}).Finish();
}

template <class TState>
TReply TSimLogger<TState>::WriteClock(const TSimRequest& r)
{
    const wire::TClockBytes c = wire::UnpackClockWrite({r.p[1], r.p[2], r.p[3], r.p[4], r.p[5]});
    const auto t = wire::DateTimeOf(c);
    // A date that does not convert is refused, and the offset stays as it was.
    if (!t)
        return Refused();
    // Only the difference from the clock source is kept, rounded to whole seconds, so the logger
    // clock runs on with it.
    live_.ClockOffsetSeconds = std::round((*t - now_()) * kSecondsPerDay);
    return TAnswer8().Finish();
}

template <class TState>
TReply TSimLogger<TState>::WriteSetupTime(const TSimRequest& r)
{
    TState* t = Target(RecordingBlock(), true);
    wire::TClockBytes& c = r.sub() == sub::writeclock::kWriteStartTime ? t->StartTime : t->StopTime;
    // The seconds are set to 0, and minute to year come from parameters 1 to 5.
    c = wire::TClockBytes{0, r.p[1], r.p[2], r.p[3], r.p[4], r.p[5]};
    return TAnswer8().Finish();
}

}  // namespace axo::sim

// The two register layouts the families use.
template class axo::sim::TSimLogger<axo::sim::TSimAxo4xState>;
// The template definitions live in this file, so each layout's logger is instantiated here.
template class axo::sim::TSimLogger<axo::sim::TSimAxo880State>;
