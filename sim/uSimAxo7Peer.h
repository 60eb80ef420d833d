// The device end of a pseudo-terminal for the AXO7 framing: reads 8-byte requests secured by CRC-16
// (no wake frames), drops frames with a bad CRC, answers from a simulated AXO7 device with the CRC-16
// high byte first, keeps a journal of the requests and damages answers on demand.
#pragma once

#include "link/uAxo7Frame.h"
#include "sim/uSimAxo7.h"
#include "sim/uSimPty.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace axo::sim {

enum class TAxo7FaultKind {
    Silence,    // no answer
    BadCrcH,    // CRC high byte inverted
    BadCrcL,    // CRC low byte inverted
    AnswerBit,  // status bit 7 set, CRC made right again
    Short,      // only the first half of the answer
    HangUp,     // no answer, and the port is gone from then on
    Late,       // the answer DelayMs (nominal ms of line time, as the read deadlines) after the request,
                // held up on its way: the requests after it are answered meanwhile
    Stray,      // the answer, then three stray bytes (line noise) DelayMs later
};

// Applies to the next Count answers (of Command, and with p2 equal to P2, when set), once After
// such requests have been answered unchanged; a negative Count keeps it until ClearFaults. Faults are
// used in the order they were injected.
struct TAxo7Fault {
    TAxo7Fault(TAxo7FaultKind kind = TAxo7FaultKind::Silence, int count = 1,
               std::optional<uint8_t> command = std::nullopt, std::optional<uint8_t> p2 = std::nullopt)
        : Kind(kind), Count(count), Command(command), P2(p2)
    {
    }
    TAxo7FaultKind Kind;
    int Count;
    std::optional<uint8_t> Command;
    std::optional<uint8_t> P2;  // a module register request: 22 read, 23 write
    int64_t DelayMs = 0;        // Late, Stray
    int After = 0;
    // Once it applied: the next ThenLate answers of any request come ThenDelayMs late, still in time,
    // so that a late answer that a client took for a later request would show in the answers.
    int ThenLate = 0;
    int64_t ThenDelayMs = 0;
};

class TSimAxo7Peer {
public:
    explicit TSimAxo7Peer(std::shared_ptr<TSimAxo7> device);
    ~TSimAxo7Peer();
    TSimAxo7Peer(const TSimAxo7Peer&) = delete;
    TSimAxo7Peer& operator=(const TSimAxo7Peer&) = delete;

    bool IsOpen() const { return pty_.IsOpen(); }
    const std::string& SlavePath() const { return pty_.SlavePath(); }
    int LineBaud() const { return pty_.LineBaud(); }
    // Random bytes towards the client, bytesPerSecond on average (0: none).
    void SetLineNoise(double bytesPerSecond, uint32_t seed = 1) { pty_.SetNoise(bytesPerSecond, seed); }
    TSimAxo7& Device() { return *device_; }

    void InjectFault(const TAxo7Fault& fault);
    void ClearFaults();

    // Every request with a right CRC, in order, and how many frames had a bad one.
    std::vector<TAxo7Request> Requests() const;
    size_t BadFrames() const;
    // Requests a Silence or HangUp fault left without their answer.
    size_t SilencedCount() const;
    void ClearLog();
    // Real-time wait until the journal holds at least count requests.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
    // Real-time wait until every answer held back (a Late fault) has gone out.
    bool WaitForHeldAnswers(std::chrono::milliseconds timeout) const;
    // Answers (and stray bytes) held back that have not gone out yet.
    size_t HeldAnswers() const { return pty_.HeldAnswers(); }

private:
    void HandleFrame(const TFrame& frame);

    std::shared_ptr<TSimAxo7> device_;
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::deque<TAxo7Fault> faults_;
    std::vector<TAxo7Request> requests_;
    size_t badFrames_ = 0;
    size_t silenced_ = 0;
    // Last: its thread calls into the members above, so it starts after and stops before them.
    TSimPty pty_;
};

}  // namespace axo::sim
