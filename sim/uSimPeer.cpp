/*
 * Turns a pseudo-terminal into a simulated logger for tests. Each received frame is classified as
 * wake, bad CRC or request; requests are answered by a per-command handler, else by the hello
 * probe, else by the device. Queued faults then alter, delay or withhold that answer. A log,
 * answer counters and a condition variable, all guarded by one mutex, let tests wait for and
 * inspect traffic. Free helpers search a request journal and seal answers with a CRC.
 */
#include "sim/uSimPeer.h"

#include "link/uCrc.h"
#include "link/uDeviceConstants.h"
#include "link/uLoggerFrame.h"
#include "loggers/uCommandSet.h"

#include <algorithm>

namespace axo::sim {
namespace {

void ApplyFault(const TFault& fault, std::vector<uint8_t>& answer)
{
    // Silence clears the answer, so nothing is sent. ShortAnswer keeps the first half, for example
    // 3 of 7 bytes. Late, HangUp and Stray leave the bytes alone and are acted on in HandleFrame.
    switch (fault.Kind) {
    case TFaultKind::Silence: answer.clear(); break;
    case TFaultKind::ShortAnswer: answer.resize(answer.size() / 2); break;
    case TFaultKind::BadCrc:
        if (!answer.empty())
            answer.back() = static_cast<uint8_t>(~answer.back());
        break;
    case TFaultKind::AllZero: std::fill(answer.begin(), answer.end(), uint8_t{0}); break;
    case TFaultKind::ExceptionStatus:
        if (answer.size() >= 2) {
            answer[0] |= fault.StatusBits;
            // The status bits go into r0 and the CRC is recomputed, so the answer still passes the
            // CRC check and carries the exception.
            answer.back() = Crc8(answer.data(), static_cast<uint16_t>(answer.size() - 1));
        }
        break;
    case TFaultKind::Late:
    case TFaultKind::HangUp:
    case TFaultKind::Stray: break;
    }
}

}  // namespace

bool TRequestId::Is(const TFrame& frame) const
{
    // A negative P2 matches any byte 2.
    return (frame[0] & 0x3F) == Command && frame[1] == Sub && (P2 < 0 || frame[2] == P2);
}

bool Holds(const std::vector<TFrame>& journal, const TRequestId& request)
{
    return std::any_of(journal.begin(), journal.end(), [&](const TFrame& f) { return request.Is(f); });
}

size_t CountOf(const std::vector<TFrame>& journal, uint8_t command)
{
    return static_cast<size_t>(
        std::count_if(journal.begin(), journal.end(), [&](const TFrame& f) { return (f[0] & 0x3F) == command; }));
}

void InjectStop(TSimPeer& peer, TJobStop how, uint8_t command)
{
    switch (how) {
    // Exception and PortLost hit one matching request. Silent's count of -1 hits every one, since
    // only a positive count is ever decremented.
    case TJobStop::Exception: peer.InjectFault(TFault(TFaultKind::ExceptionStatus, 1, command)); break;
    case TJobStop::PortLost: peer.InjectFault(TFault(TFaultKind::HangUp, 1, command)); break;
    case TJobStop::Silent: peer.InjectFault(TFault(TFaultKind::Silence, -1, command)); break;
    }
}

std::vector<uint8_t> SealAnswer(std::vector<uint8_t> bytes)
{
    bytes.push_back(Crc8(bytes.data(), static_cast<uint16_t>(bytes.size())));
    return bytes;
}

std::vector<uint8_t> Answer8(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3, uint8_t r4, uint8_t r5, uint8_t r6)
{
    return SealAnswer({r0, r1, r2, r3, r4, r5, r6});
}

bool IsHelloRequest(const TFrame& frame)
{
    const auto r = TLoggerRequest::Decode(frame);
    return r && r->Command == cmd::code::kHello &&
           std::equal(r->Params.begin(), r->Params.end(), device::kHelloProbe.begin());
}

std::vector<uint8_t> HelloAnswer()
{
    return Answer8(device::kStatusOk, 0, device::kHelloAnswerR2, device::kHelloAnswerR3);
}

TSimPeer::TSimPeer(std::shared_ptr<ISimDevice> device) : device_(std::move(device))
{
    // The callback captures this, so the destructor stops the terminal before the peer goes away.
    pty_.Start([this](const TFrame& frame) { HandleFrame(frame); });
}

TSimPeer::~TSimPeer()
{
    pty_.Stop();
}

void TSimPeer::SetDevice(std::shared_ptr<ISimDevice> device)
{
    std::lock_guard lock(mutex_);
    device_ = std::move(device);
}

void TSimPeer::SetHandler(uint8_t command, THandler handler)
{
    std::lock_guard lock(mutex_);
    // The key is masked the same way as in AnswerOf, so the top two bits of the command do not
    // matter.
    handlers_[command & 0x3F] = std::move(handler);
}

void TSimPeer::ClearHandlers()
{
    std::lock_guard lock(mutex_);
    handlers_.clear();
}

void TSimPeer::SetAnswerHello(bool on)
{
    std::lock_guard lock(mutex_);
    answerHello_ = on;
}

void TSimPeer::InjectFault(const TFault& fault)
{
    std::lock_guard lock(mutex_);
    // A fault with count 0 would never fire, so it is not stored.
    if (fault.Count != 0)
        faults_.push_back(fault);
}

void TSimPeer::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<TPeerEntry> TSimPeer::Log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<TFrame> TSimPeer::Requests() const
{
    std::lock_guard lock(mutex_);
    std::vector<TFrame> out;
    for (const auto& e : log_)
        if (e.Kind == TPeerEntryKind::Request)
            out.push_back(e.Frame);
    return out;
}

size_t TSimPeer::WakeCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(log_.begin(), log_.end(), [](const auto& e) { return e.Kind == TPeerEntryKind::Wake; }));
}

void TSimPeer::ClearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
    // The answer and silence counters restart with the log, so later waits count from here.
    answers_ = 0;
    silenced_ = 0;
}

bool TSimPeer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The request count is recomputed on every wake-up, and HandleFrame notifies after each logged
    // frame.
    return cv_.wait_for(lock, timeout, [&] {
        return static_cast<size_t>(std::count_if(
                   log_.begin(), log_.end(), [](const auto& e) { return e.Kind == TPeerEntryKind::Request; })) >= count;
    });
}

size_t TSimPeer::AnswerCount() const
{
    std::lock_guard lock(mutex_);
    return answers_;
}

size_t TSimPeer::SilencedCount() const
{
    std::lock_guard lock(mutex_);
    return silenced_;
}

bool TSimPeer::WaitForAnswers(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return answers_ >= count; });
}

std::optional<std::vector<uint8_t>> TSimPeer::AnswerOf(const TFrame& frame)
{
    THandler handler;
    std::shared_ptr<ISimDevice> device;
    bool hello = false;
    {
        std::lock_guard lock(mutex_);
        // A handler takes precedence over the hello answer, which takes precedence over the
        // device; with none of them, there is no answer.
        if (const auto it = handlers_.find(frame[0] & 0x3F); it != handlers_.end())
            handler = it->second;
        device = device_;
        hello = answerHello_ && IsHelloRequest(frame);
    }
    // Called without the lock: handlers and devices may call back into the peer.
    if (handler)
        return handler(frame);
    if (hello)
        return HelloAnswer();
    if (device)
        return device->Handle(frame);
    return std::nullopt;
}

void TSimPeer::HandleFrame(const TFrame& frame)
{
    // Wake frames and frames that fail to decode are logged but never passed to a handler or
    // device.
    TPeerEntryKind kind = TPeerEntryKind::Request;
    if (IsWakeFrame(frame))
        kind = TPeerEntryKind::Wake;
    else if (!TLoggerRequest::Decode(frame))
        kind = TPeerEntryKind::BadCrc;
    // A request enters the log once the device has handled it, so a test that sees it there also
    // sees its effect on the device, answered or not.
    std::optional<std::vector<uint8_t>> answer;
    if (kind == TPeerEntryKind::Request)
        answer = AnswerOf(frame);
    {
        std::lock_guard lock(mutex_);
        log_.push_back({frame, kind});
    }
    cv_.notify_all();
    // A missing or empty answer leaves the fault list untouched and is not counted as an answer.
    if (!answer || answer->empty())
        return;
    std::optional<TFault> fault;
    {
        std::lock_guard lock(mutex_);
        const uint8_t command = frame[0] & 0x3F;
        // The first fault whose command filter matches is the only one considered. If its After is
        // positive, one is taken off and nothing applies to this answer; for example, After 2 hits
        // the third matching answer. The fault is copied before it may be erased.
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if (it->Command && *it->Command != command)
                continue;
            if (it->After > 0) {
                --it->After;
                break;
            }
            fault = *it;
            if (it->Count > 0 && --it->Count == 0)
                faults_.erase(it);
            // The follow-up Late fault goes to the front with no command filter, so it applies to
            // the next answers of any command.
            if (fault->ThenLate != 0)
                faults_.push_front(TFault(TFaultKind::Late, fault->ThenLate, std::nullopt, 0, fault->ThenDelayMs));
            break;
        }
        if (fault && (fault->Kind == TFaultKind::Silence || fault->Kind == TFaultKind::HangUp))
            ++silenced_;
    }
    if (fault && fault->Kind == TFaultKind::HangUp) {
        // The connection drops instead of an answer, and answers_ is not incremented.
        pty_.HangUp();
        return;
    }
    if (fault)
        ApplyFault(*fault, *answer);
    // An answer emptied by Silence, or one byte halved by ShortAnswer, sends nothing.
    if (answer->empty())
        return;
    // Held before the answer goes: a client that has its answer finds the stray bytes held.
    if (fault && fault->Kind == TFaultKind::Stray)
        pty_.SendLater(kStrayBytes, Clock()->LineDuration(static_cast<double>(fault->DelayMs)));
    if (fault && fault->Kind == TFaultKind::Late)
        // Line time, as the client's read deadline, so that late means late against that deadline.
        pty_.SendLater(*answer, Clock()->LineDuration(static_cast<double>(fault->DelayMs)));
    else
        pty_.Send(*answer);
    {
        std::lock_guard lock(mutex_);
        // An answer is counted once it has been sent or scheduled, not when a late one actually
        // arrives.
        ++answers_;
    }
    cv_.notify_all();
}

bool TSimPeer::WaitForHeldAnswers(std::chrono::milliseconds timeout) const
{
    return pty_.WaitForHeldAnswers(timeout);
}

}  // namespace axo::sim
