// The core of the simulated devices: the device end of a pseudo-terminal. Tests and programs open
// SlavePath() through the real serial layer; the peer reads 8-byte logger frames on its own thread,
// drops frames with a bad CRC-8, swallows wake frames, answers from a handler table or a device model,
// logs every frame and injects faults on request.
#pragma once

#include "platform/uClock.h"
#include "sim/uSimDevice.h"
#include "sim/uSimPty.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace axo::sim {

enum class TFaultKind {
    Silence,          // no answer
    ShortAnswer,      // only the first half of the answer
    BadCrc,           // last byte inverted
    AllZero,          // every byte 0 (passes the CRC test)
    ExceptionStatus,  // status byte OR StatusBits, CRC made right again
    Late,             // the answer DelayMs (nominal ms of line time, as the read deadlines) after the
                      // request, held up on its way: the requests after it are answered meanwhile
    HangUp,           // no answer, and the port is gone from then on
    Stray,            // the answer, then three stray bytes (line noise) DelayMs later
};

// Applies to the next Count requests that get an answer (and match Command when set), once After
// such answers have gone out unchanged; a negative Count keeps it until ClearFaults. Faults are used
// in the order they were injected.
struct TFault {
    TFault(TFaultKind kind = TFaultKind::Silence, int count = 1, std::optional<uint8_t> command = std::nullopt,
           uint8_t statusBits = 0x20, int64_t delayMs = 0)
        : Kind(kind), Count(count), Command(command), StatusBits(statusBits), DelayMs(delayMs)
    {
    }
    TFaultKind Kind;
    int Count;
    std::optional<uint8_t> Command;
    uint8_t StatusBits;  // ExceptionStatus
    int64_t DelayMs;     // Late, Stray
    int After = 0;
    // Once it applied: the next ThenLate answers of any command come ThenDelayMs late, still in time,
    // so that a late answer that a client took for a later request would show in the answers.
    int ThenLate = 0;
    int64_t ThenDelayMs = 0;
};

enum class TPeerEntryKind { Request, Wake, BadCrc };

struct TPeerEntry {
    TFrame Frame;
    TPeerEntryKind Kind;
};

class TSimPeer {
public:
    // Returns the whole answer (status, data, CRC) or no value for no answer.
    using THandler = std::function<std::optional<std::vector<uint8_t>>(const TFrame& request)>;

    explicit TSimPeer(std::shared_ptr<ISimDevice> device = nullptr);
    ~TSimPeer();
    TSimPeer(const TSimPeer&) = delete;
    TSimPeer& operator=(const TSimPeer&) = delete;

    // False when no pseudo-terminal could be made.
    bool IsOpen() const { return pty_.IsOpen(); }
    const std::string& SlavePath() const { return pty_.SlavePath(); }

    void SetDevice(std::shared_ptr<ISimDevice> device);
    // A handler for one command (request byte 0 AND 0x3F) wins over the device.
    void SetHandler(uint8_t command, THandler handler);
    void ClearHandlers();
    // The peer answers a hello with the right probe bytes itself (status ok, r2 r3 of the hello
    // answer) unless a handler takes command 0; off: command 0 goes to the device like any other.
    void SetAnswerHello(bool on);

    void InjectFault(const TFault& fault);
    void ClearFaults();

    // Every frame that came, in order; Requests() only the checked requests.
    std::vector<TPeerEntry> Log() const;
    std::vector<TFrame> Requests() const;
    size_t WakeCount() const;
    void ClearLog();
    // Real-time wait until the log holds at least count requests.
    bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;

    // Answers sent so far (faults included, silence not), and a real-time wait for them.
    size_t AnswerCount() const;
    // Requests a Silence or HangUp fault left without their answer.
    size_t SilencedCount() const;
    bool WaitForAnswers(size_t count, std::chrono::milliseconds timeout) const;

    // The rate the client set on the line, 0 when unknown.
    int LineBaud() const { return pty_.LineBaud(); }
    // Random bytes towards the client, bytesPerSecond on average (0: none).
    void SetLineNoise(double bytesPerSecond, uint32_t seed = 1) { pty_.SetNoise(bytesPerSecond, seed); }
    // Real-time wait until every answer held back (a Late fault) has gone out.
    bool WaitForHeldAnswers(std::chrono::milliseconds timeout) const;
    // Answers (and stray bytes) held back that have not gone out yet.
    size_t HeldAnswers() const { return pty_.HeldAnswers(); }

private:
    void HandleFrame(const TFrame& frame);
    std::optional<std::vector<uint8_t>> AnswerOf(const TFrame& frame);

    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    std::shared_ptr<ISimDevice> device_;
    std::map<uint8_t, THandler> handlers_;
    bool answerHello_ = true;
    std::deque<TFault> faults_;
    std::vector<TPeerEntry> log_;
    size_t answers_ = 0;
    size_t silenced_ = 0;

    // Last: its thread calls into the members above, so it starts after and stops before them.
    TSimPty pty_;
};

// One request of a journal: command, sub-command and, when not -1, the parameter byte after it.
struct TRequestId {
    int Command;
    int Sub;
    int P2 = -1;
    bool Is(const TFrame& frame) const;
};
bool Holds(const std::vector<TFrame>& journal, const TRequestId& request);
size_t CountOf(const std::vector<TFrame>& journal, uint8_t command);

// How a test makes a job fail at the next request of a command: an exception answer, the port
// lost, or no answer to it ever (the job then waits for its cancel).
enum class TJobStop { Exception, PortLost, Silent };
void InjectStop(TSimPeer& peer, TJobStop how, uint8_t command);

// Appends the CRC-8 of the bytes.
std::vector<uint8_t> SealAnswer(std::vector<uint8_t> bytes);
// An 8-byte answer from r0 to r6.
std::vector<uint8_t> Answer8(uint8_t r0, uint8_t r1 = 0, uint8_t r2 = 0, uint8_t r3 = 0, uint8_t r4 = 0, uint8_t r5 = 0,
                             uint8_t r6 = 0);
// The hello request with the probe bytes, and its answer.
bool IsHelloRequest(const TFrame& frame);
std::vector<uint8_t> HelloAnswer();

}  // namespace axo::sim
