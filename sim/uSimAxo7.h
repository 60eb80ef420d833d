// A simulated AXO7 device: the interface and base module with their echo and identity, the recording
// state, the service memory of a Ventrio device, the measuring modules of a valve tester, every result
// of a command that takes time delivered through the completion poll, device exceptions on demand and
// a journal of the writes.
#pragma once

#include "link/uAxo7Frame.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace axo::sim {

struct TSimAxo7Module {
    uint16_t Type = 0;
    uint16_t Version = 0x0100;
    std::array<uint8_t, 256> Registers{};
};

struct TSimAxo7State {
    bool InterfaceEcho = true;  // off: the interface answers the echo with zeros
    bool BaseEcho = true;
    uint16_t InterfaceType = 1;
    uint16_t InterfaceVersion = 0x0212;
    uint16_t BaseType = 17;
    uint16_t BaseVersion = 0x0100;
    uint8_t RecordingState = 0;  // answer byte 5 of the recording-state request
    std::array<uint8_t, 256> Memory{};
    std::vector<TSimAxo7Module> Modules;
    // The enumeration answers this much of the module count in byte 4 and the rest in byte 5.
    uint8_t ModuleCountInByte4 = 0;
};

// One write the device took: memory (Module 0) or a module register (Module 1..n).
struct TSimAxo7Write {
    uint8_t Module = 0;
    uint8_t Address = 0;
    uint8_t Value = 0;
    bool operator==(const TSimAxo7Write&) const = default;
};

// The next Count requests of Command (or, InPoll, the next Count polls after it) answer the
// exception with this device code; 4 is busy.
struct TSimAxo7Exception {
    uint8_t Command = 0;
    uint8_t Code = 4;
    bool InPoll = false;
    int Count = 1;
};

// The module sets of a valve tester: the five it is built with, and four that the tool must refuse.
enum class TValveTesterLayout { Five, Four, Six, TwoOfOneType, None };

class TSimAxo7 {
public:
    explicit TSimAxo7(TSimAxo7State state = VentrioState());

    // A Ventrio device with file number 1234, flow calibration 2023-05-17, air test 2024-02-29.
    static TSimAxo7State VentrioState();
    // Memory addresses of the Ventrio service values.
    static constexpr uint8_t kFileNumberHigh = 98;
    static constexpr uint8_t kFlowYear = 100;
    static constexpr uint8_t kAirYear = 103;
    // A valve tester: modules of the types 2, 3, 8, 13 and 15 with set registers (all intervals 1 s).
    static TSimAxo7State ValveTesterState(TValveTesterLayout layout = TValveTesterLayout::Five);

    // Answer bytes 0 to 5 (the peer adds the CRC), or no value for no answer.
    std::optional<std::vector<uint8_t>> Handle(const TAxo7Request& request);

    void InjectException(const TSimAxo7Exception& exception);
    // The k-th write from now (k >= 1), to a module register or to the memory, is refused with the
    // device code and not taken.
    void FailModuleWrite(int k, uint8_t code);
    void FailWrite(int k, uint8_t code) { FailModuleWrite(k, code); }
    TSimAxo7State State() const;
    void SetState(const TSimAxo7State& state);
    std::vector<TSimAxo7Write> Writes() const;
    void ClearWrites();

private:
    std::optional<uint8_t> TakeException(uint8_t command, bool inPoll);
    // A handler per request; each answers bytes 0 to 5 of the command's result.
    struct TRoute;
    static const TRoute* FindRoute(uint8_t command);
    std::vector<uint8_t> Acknowledge(const TAxo7Request& r);
    std::vector<uint8_t> InterfaceEcho(const TAxo7Request& r);
    std::vector<uint8_t> InterfaceIdentity(const TAxo7Request& r);
    std::vector<uint8_t> BaseEcho(const TAxo7Request& r);
    std::vector<uint8_t> BaseIdentity(const TAxo7Request& r);
    std::vector<uint8_t> RecordingState(const TAxo7Request& r);
    std::vector<uint8_t> ReadMemory(const TAxo7Request& r);
    std::vector<uint8_t> WriteMemory(const TAxo7Request& r);
    std::vector<uint8_t> ModuleCount(const TAxo7Request& r);
    std::vector<uint8_t> ModuleRequest(const TAxo7Request& r);
    // A write to the memory (module 0) or a module's registers, unless it is the one to refuse.
    std::vector<uint8_t> Write(uint8_t command, uint8_t module, std::array<uint8_t, 256>& to, uint8_t address,
                               uint8_t value);

    mutable std::mutex mutex_;
    TSimAxo7State state_;
    std::deque<TSimAxo7Exception> exceptions_;
    std::optional<std::vector<uint8_t>> pending_;  // the result the polls deliver
    uint8_t pendingCommand_ = 0;
    std::vector<TSimAxo7Write> writes_;
    int writesToFail_ = 0;  // 0: none
    uint8_t writeFailCode_ = 0;
};

// The Ventrio values as the device stores them.
void StoreVentrioValues(TSimAxo7State& state, uint16_t fileNumber, std::array<uint8_t, 3> flowYmd,
                        std::array<uint8_t, 3> airYmd);

}  // namespace axo::sim
