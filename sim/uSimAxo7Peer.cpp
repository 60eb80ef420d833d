/*
 * Connects a simulated AXO7 device to a pseudo-terminal. The terminal's thread hands each received
 * frame to HandleFrame, which decodes it, journals it, picks at most one injected fault, asks the
 * device for answer bytes 0 to 5, seals them with the CRC, and then sends, delays or damages the
 * answer. The fault list, the journal and the counters share one mutex. The device is called and
 * the answer sent only after that lock is released, and WaitForRequests sleeps on the condition
 * variable that each journaled request notifies.
 */
#include "sim/uSimAxo7Peer.h"

namespace axo::sim {

TSimAxo7Peer::TSimAxo7Peer(std::shared_ptr<TSimAxo7> device) : device_(std::move(device))
{
    // Frames can arrive as soon as Start runs; by then every other member is already constructed.
    pty_.Start([this](const TFrame& frame) { HandleFrame(frame); });
}

TSimAxo7Peer::~TSimAxo7Peer()
{
    pty_.Stop();
}

void TSimAxo7Peer::InjectFault(const TAxo7Fault& fault)
{
    std::lock_guard lock(mutex_);
    // A zero Count is not queued at all. A negative one is kept, because the countdown in
    // HandleFrame only touches positive counts.
    if (fault.Count != 0)
        faults_.push_back(fault);
}

void TSimAxo7Peer::ClearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::vector<TAxo7Request> TSimAxo7Peer::Requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t TSimAxo7Peer::BadFrames() const
{
    std::lock_guard lock(mutex_);
    return badFrames_;
}

size_t TSimAxo7Peer::SilencedCount() const
{
    std::lock_guard lock(mutex_);
    return silenced_;
}

void TSimAxo7Peer::ClearLog()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
    badFrames_ = 0;
    silenced_ = 0;
}

bool TSimAxo7Peer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void TSimAxo7Peer::HandleFrame(const TFrame& frame)
{
    const auto request = TAxo7Request::Decode(frame);
    std::optional<TAxo7Fault> fault;
    {
        std::lock_guard lock(mutex_);
        // An undecodable frame is only counted: it gets no journal entry, no answer and no
        // notification.
        if (!request) {
            ++badFrames_;
            return;
        }
        requests_.push_back(*request);
        // Faults are scanned in injection order, and the first one matching the command (and P2
        // against the second parameter) decides. The scan stops there even when that fault is only
        // counting down After. With After 2, two matching requests pass unchanged and the third
        // gets the fault.
        for (auto it = faults_.begin(); it != faults_.end(); ++it) {
            if ((it->Command && *it->Command != request->Command) || (it->P2 && *it->P2 != request->Params[1]))
                continue;
            if (it->After > 0) {
                --it->After;
                break;
            }
            fault = *it;
            // The fault was copied first, so erasing the list entry here leaves the copy usable
            // below.
            if (it->Count > 0 && --it->Count == 0)
                faults_.erase(it);
            // The follow-up Late fault has no Command or P2 and goes to the front, so it takes the
            // next requests of any kind before every other queued fault.
            if (fault->ThenLate != 0) {
                TAxo7Fault slow(TAxo7FaultKind::Late, fault->ThenLate);
                slow.DelayMs = fault->ThenDelayMs;
                faults_.push_front(slow);
            }
            break;
        }
        // Counted before the device is asked, so the request counts even if the device would not
        // have answered.
        if (fault && (fault->Kind == TAxo7FaultKind::Silence || fault->Kind == TAxo7FaultKind::HangUp))
            ++silenced_;
    }
    cv_.notify_all();
    // Without a device, or when the device gives no value, nothing is sent and the chosen fault
    // has no effect; a HangUp then does not hang up.
    auto payload = device_ ? device_->Handle(*request) : std::nullopt;
    if (!payload)
        return;
    // Set before sealing, so the CRC is computed over the changed status byte.
    if (fault && fault->Kind == TAxo7FaultKind::AnswerBit)
        (*payload)[0] |= 0x80;
    auto answer = SealAxo7Answer(std::move(*payload));
    if (fault) {
        switch (fault->Kind) {
        case TAxo7FaultKind::Silence: return;
        case TAxo7FaultKind::HangUp: pty_.HangUp(); return;
        case TAxo7FaultKind::BadCrcH: answer[answer.size() - 2] ^= 0xFF; break;
        case TAxo7FaultKind::BadCrcL: answer.back() ^= 0xFF; break;
        // Six answer bytes plus two CRC bytes make 8; halved, the client gets 4 bytes and no CRC
        // at all.
        case TAxo7FaultKind::Short: answer.resize(answer.size() / 2); break;
        case TAxo7FaultKind::AnswerBit: break;
        case TAxo7FaultKind::Late:
            pty_.SendLater(std::move(answer), Clock()->LineDuration(static_cast<double>(fault->DelayMs)));
            return;
        case TAxo7FaultKind::Stray:
            // Held before the answer goes: a client that has its answer finds the stray bytes held.
            pty_.SendLater(kStrayBytes, Clock()->LineDuration(static_cast<double>(fault->DelayMs)));
            pty_.Send(answer);
            return;
        }
    }
    pty_.Send(answer);
}

bool TSimAxo7Peer::WaitForHeldAnswers(std::chrono::milliseconds timeout) const
{
    return pty_.WaitForHeldAnswers(timeout);
}

}  // namespace axo::sim
