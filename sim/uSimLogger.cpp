#include "sim/uSimLogger.h"

#include "link/uCrc.h"
#include "loggers/uLoggerTime.h"
#include "platform/uClock.h"

#include <algorithm>
#include <cmath>

namespace axo::sim {
namespace {

namespace code = cmd::code;
namespace sub = cmd::sub;

}  // namespace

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
    out[7] = Crc8(out.data(), 7);
    return out;
}

TReply Refused()
{
    return TAnswer8().Byte(0, kStatusException).Finish();
}

TReply NoAnswer()
{
    return std::nullopt;
}

TFrame RequestFrame(const cmd::TRequest& r)
{
    TFrame f{static_cast<uint8_t>(0x80 | (r.command & 0x3F))};
    std::copy(r.p.begin(), r.p.end(), f.begin() + 1);
    f[7] = Crc8(f.data(), 7);
    return f;
}

template <class TState>
TSimLogger<TState>::TSimLogger(const TState& initial) : live_(initial), now_(NowDateTime)
{
}

template <class TState>
TReply TSimLogger<TState>::Handle(const TFrame& frame)
{
    std::lock_guard lock(mutex_);
    log_.push_back(frame);
    if (silentUntilMs_ != 0 && Clock()->NowMs() < silentUntilMs_)
        return NoAnswer();
    silentUntilMs_ = 0;
    TSimRequest r{static_cast<uint8_t>(frame[0] & 0x3F), {}};
    std::copy(frame.begin() + 1, frame.begin() + 7, r.p.begin());
    previous_ = current_;
    current_ = r;
    return HandleCommon(r);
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
    if (open_.count(block))
        return &*staged_;
    return direct ? &live_ : nullptr;
}

template <class TState>
void TSimLogger<TState>::OpenBlock(int block)
{
    if (!staged_)
        staged_ = live_;
    open_.insert(block);
}

template <class TState>
bool TSimLogger<TState>::StoreBlock(int block)
{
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
    if (live_.RestartSilenceMs > 0)
        silentUntilMs_ = Clock()->NowMs() + live_.RestartSilenceMs;
}

template <class TState>
double TSimLogger<TState>::LoggerTime() const
{
    return now_() + live_.ClockOffsetSeconds / kSecondsPerDay;
}

template <class TState>
TReply TSimLogger<TState>::HandleCommon(const TSimRequest& r)
{
    TState& s = live_;
    switch (r.command) {
    case code::kHello: {
        const auto& probe = device::kHelloProbe;
        if (!std::equal(probe.begin(), probe.end(), r.p.begin()))
            return Refused();
        return TAnswer8().Byte(2, device::kHelloAnswerR2).Byte(3, device::kHelloAnswerR3).Finish();
    }
    case code::kIdentify:
        switch (r.sub()) {
        case sub::identify::kIdentify:
        case sub::identify::kProbeIdentify:
            return TAnswer8()
                .Byte(1, cmd::Hi(s.Structure))
                .Byte(6, cmd::Lo(s.Structure))
                .Byte(2, cmd::Hi(s.DeviceClass))
                .Byte(3, cmd::Lo(s.DeviceClass))
                .Byte(4, cmd::Hi(s.FirmwareVersion))
                .Byte(5, cmd::Lo(s.FirmwareVersion))
                .Finish();
        case sub::identify::kReadVariant: return TAnswer8().Word(1, s.Variant).Byte(3, s.MaxBaudIndex).Finish();
        case sub::identify::kReadSerial:
            return TAnswer8()
                .Word(1, static_cast<uint16_t>(s.SerialNumber & 0xFFFF))
                .Word(3, static_cast<uint16_t>(s.SerialNumber >> 16))
                .Finish();
        }
        break;
    case code::kState:
        switch (r.sub()) {
        case sub::state::kReadMemoryState: return TAnswer8().Byte(6, s.MemoryState).Finish();
        case sub::state::kReadStatus:
            return TAnswer8().Byte(1, s.Status).Word(3, s.ActualPage).Word(5, s.RamWords).Finish();
        case sub::state::kReadValues: {
            if (s.Measuring && Clock()->NowMs() >= s.MeasuredAt) {
                s.RawValue = *s.Measuring;
                s.Measuring.reset();
            }
            TAnswer8 a;
            for (std::size_t i = 0; i < 3; ++i) {
                const uint8_t ch = r.p[1 + i];
                a.Word(1 + 2 * i, ch < 15 ? static_cast<uint16_t>(s.RawValue[ch]) : uint16_t{0});
            }
            return a.Finish();
        }
        case sub::state::kReadMemoryBounds: return TAnswer8().Word(1, s.MemoryWord).Word(3, s.LimitPage).Finish();
        }
        break;
    case code::kReadConfig:
        switch (r.sub()) {
        case sub::readconfig::kReadGroupMask:
            if (r.p[1] > 7)
                return Refused();
            return TAnswer8().Word(5, s.GroupMask[r.p[1]]).Finish();
        case sub::readconfig::kReadTimerInterval:
            if (r.p[1] > 7)
                return Refused();
            return TAnswer8()
                .Word(3, static_cast<uint16_t>(s.Interval[r.p[1]] & 0xFFFF))
                .Word(5, static_cast<uint16_t>(s.Interval[r.p[1]] >> 16))
                .Finish();
        case sub::readconfig::kReadModes:
            return TAnswer8().Byte(2, s.StartMode).Byte(3, s.StopMode).Byte(4, s.Options).Finish();
        case sub::readconfig::kReadInfoPiece: {
            if (r.p[1] > 3)
                return Refused();
            return TAnswer8().Bytes(1, std::span(s.Info).subspan(r.p[1] * wire::kInfoReadPiece, 6)).Finish();
        }
        }
        break;
    case code::kWriteConfig:
        switch (r.sub()) {
        case sub::writeconfig::kWriteGroupMask:
        case sub::writeconfig::kWriteTimerInterval:
        case sub::writeconfig::kWriteModes: {
            TState* t = Target(RecordingBlock(), true);
            if (r.sub() != sub::writeconfig::kWriteModes && r.p[1] > 7)
                return Refused();
            if (r.sub() == sub::writeconfig::kWriteGroupMask) {
                t->GroupFlag[r.p[1]] = r.p[2];
                t->GroupMask[r.p[1]] = r.Word(4);
            } else if (r.sub() == sub::writeconfig::kWriteTimerInterval) {
                t->Interval[r.p[1]] = wire::Long(r.p, 2);
            } else {
                t->StartMode = r.p[1];
                t->StopMode = r.p[2];
                t->Options = r.p[3];
            }
            return TAnswer8().Finish();
        }
        case sub::writeconfig::kWriteInfoPiece: {
            TState* t = Target(kSettingsBlock, false);
            if (!t || r.p[1] > 5)
                return Refused();
            std::copy(r.p.begin() + 2, r.p.end(), t->Info.begin() + r.p[1] * wire::kInfoWritePiece);
            return TAnswer8().Finish();
        }
        }
        break;
    case code::kSystem:
        if (r.sub() == sub::system::kSwitchBaud) {
            s.BaudIndex = r.p[1];
            return NoAnswer();
        }
        if (r.sub() == sub::system::kRestart) {
            if (!r.Guard(2, RestartGuard()))
                return Refused();
            Restart();
            return NoAnswer();
        }
        break;
    case code::kRecording:
        switch (r.sub()) {
        case sub::recording::kStartRecording:
            s.Status = static_cast<uint8_t>((s.Status & ~3) | (s.StartMode == 1 ? 2 : 1));
            s.MemoryState &= static_cast<uint8_t>(~1);
            ++s.Starts;
            return TAnswer8().Finish();
        case sub::recording::kStopRecording:
            s.Status &= static_cast<uint8_t>(~3);
            ++s.Stops;
            return TAnswer8().Finish();
        case sub::recording::kMeasureNow:
            s.LastMeasureMask = r.Word(2);
            // A measurement still running finishes; the new one is read once it has taken its time.
            if (s.Measuring)
                s.RawValue = *s.Measuring;
            s.Measuring.reset();
            const auto moving = [](const TSimLiveValue& l) { return l.Wave != TSimWave::Still; };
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
        break;
    case code::kFormat: return HandleFormat(r);
    case code::kReadMemory: return HandleMemory(r);
    case code::kReadClock:
    case code::kWriteClock: return HandleClock(r);
    default: break;
    }
    return HandleFamily(r);
}

template <class TState>
TReply TSimLogger<TState>::HandleFormat(const TSimRequest& r)
{
    TState& s = live_;
    switch (r.sub()) {
    case sub::format::kFormatBegin: s.Formatting = true; return TAnswer8().Finish();
    case sub::format::kEraseBlock: {
        const uint16_t block = r.Word(2);
        if (!s.Formatting || block >= cmd::kEraseBlocks || !r.Guard(4, device::kEraseBlockGuard))
            return Refused();
        if (memory_)
            memory_->EraseBlock(block);
        ++s.ErasedBlocks;
        erasePollsLeft_ = s.ErasePollsNeeded;
        return TAnswer8().Finish();
    }
    case sub::format::kFormatPoll: {
        const bool finished = erasePollsLeft_ <= 0;
        if (!finished)
            --erasePollsLeft_;
        return TAnswer8().Byte(1, finished ? 0x80 : 0x00).Finish();
    }
    case sub::format::kFormatEnd:
        if (!s.Formatting)
            return Refused();
        s.Formatting = false;
        s.MemoryState |= 1;
        return TAnswer8().Finish();
    }
    return Refused();
}

template <class TState>
TReply TSimLogger<TState>::HandleMemory(const TSimRequest& r)
{
    const uint8_t source = r.p[1];
    const uint16_t page = r.Word(2);
    const uint16_t length = r.Word(4);
    if (r.sub() != sub::readmemory::kReadMemory || source > 1 || (source == 0 && page >= kPageCount) ||
        (source == 1 && page != 0) || length > cmd::kMaxMemoryRead)
        return Refused();
    std::vector<uint8_t> data;
    if (memory_)
        data = source == 0 ? memory_->ReadPage(page, length) : memory_->ReadRam(length);
    data.resize(length, 0xFF);
    std::vector<uint8_t> out;
    out.reserve(std::size_t{length} + 2);
    out.push_back(device::kStatusOk);
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(Crc8(out));
    return out;
}

template <class TState>
TReply TSimLogger<TState>::HandleClock(const TSimRequest& r)
{
    TState& s = live_;
    if (r.command == code::kReadClock) {
        if (r.sub() == sub::readclock::kReadClock) {
            if (s.ClockBytesOverride)
                return TAnswer8().Bytes(1, *s.ClockBytesOverride).Finish();
            const wire::TClockBytes c = wire::ClockBytesOf(LoggerTime());
            return TAnswer8()
                .Bytes(1, std::array<uint8_t, 6>{c.Second, c.Minute, c.Hour, c.Day, c.Month, c.Year})
                .Finish();
        }
        if (r.sub() == sub::readclock::kReadStartTime || r.sub() == sub::readclock::kReadStopTime) {
            const wire::TClockBytes& c = r.sub() == sub::readclock::kReadStartTime ? s.StartTime : s.StopTime;
            return TAnswer8().Bytes(2, std::array<uint8_t, 5>{c.Minute, c.Hour, c.Day, c.Month, c.Year}).Finish();
        }
        return Refused();
    }
    if (r.sub() == sub::writeclock::kWriteClock) {
        const wire::TClockBytes c = wire::UnpackClockWrite({r.p[1], r.p[2], r.p[3], r.p[4], r.p[5]});
        const auto t = wire::DateTimeOf(c);
        if (!t)
            return Refused();
        s.ClockOffsetSeconds = std::round((*t - now_()) * kSecondsPerDay);
        return TAnswer8().Finish();
    }
    if (r.sub() == sub::writeclock::kWriteStartTime || r.sub() == sub::writeclock::kWriteStopTime) {
        TState* t = Target(RecordingBlock(), true);
        wire::TClockBytes& c = r.sub() == sub::writeclock::kWriteStartTime ? t->StartTime : t->StopTime;
        c = wire::TClockBytes{0, r.p[1], r.p[2], r.p[3], r.p[4], r.p[5]};
        return TAnswer8().Finish();
    }
    return Refused();
}

}  // namespace axo::sim

// The two register layouts the families use.
template class axo::sim::TSimLogger<axo::sim::TSimAxo4xState>;
template class axo::sim::TSimLogger<axo::sim::TSimAxo880State>;
