// The AXO7 command set, the requests the transport and both AXO7 tools speak: each request a builder
// giving its command and five parameter bytes, each answer a decoder of the whole answer (status byte
// first, CRC last) that checks its length before any offset. The simulated device picks requests by
// the command and module-request constants below but answers at byte offsets of its own, never
// through these decoders.
#pragma once

#include "link/uAxo7Frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace axo::axo7 {

// Answer bytes before the CRC, the same for every request the tools send.
inline constexpr uint16_t kAnswerData = 6;
// The whole answer: the data and the two CRC bytes.
inline constexpr size_t kAnswerLength = kAnswerData + 2;

// Command numbers (request byte 0 AND 0x3F).
namespace code {
inline constexpr uint8_t kInterfaceEcho = 0;
inline constexpr uint8_t kInterfaceIdentity = 1;
inline constexpr uint8_t kPoll = kAxo7PollCommand;
inline constexpr uint8_t kInterfaceReset = 11;
inline constexpr uint8_t kLeaveService = 16;
inline constexpr uint8_t kBaseEcho = 32;
inline constexpr uint8_t kBaseIdentity = 33;
inline constexpr uint8_t kReadMemory = 39;
inline constexpr uint8_t kWriteMemory = 40;
inline constexpr uint8_t kModuleCount = 42;
inline constexpr uint8_t kRecordingState = 43;
inline constexpr uint8_t kEnterService = 44;
inline constexpr uint8_t kModule = 47;
}  // namespace code

// The module requests of command 47 (parameter byte 2; byte 1 is the module number from 1).
namespace module {
inline constexpr uint8_t kIdentity = 1;
inline constexpr uint8_t kReadRegisters = 22;
inline constexpr uint8_t kWriteRegister = 23;
}  // namespace module

using TAnswer = std::span<const uint8_t>;

// Raises EAxo err::kBadAnswer unless the answer has the length of every AXO7 answer.
void CheckLength(TAnswer a);

// ---- identification
TAxo7Request InterfaceEcho();      // [0 | 1 e1 e2 e3 e4]
TAxo7Request InterfaceIdentity();  // [1 | 0 0 0 0 1]
TAxo7Request InterfaceReset();     // [11 | 0 0 0 0 0]
TAxo7Request BaseEcho();           // [32 | 1 e1 e2 e3 e4]
TAxo7Request BaseIdentity();       // [33 | 0 0 0 0 1]
// Answer bytes 1 and 2 are the two echo bytes.
bool IsEchoAnswer(TAnswer a);
struct TIdentity {
    uint16_t Type;     // word at position 2
    uint16_t Version;  // word at position 4, major x 256 + minor
};
// The interface, the base and every module answer their identity alike.
TIdentity DecodeIdentity(TAnswer a);

// ---- completion poll: the result of a command that takes time
TAxo7Request Poll();  // [10 | 0 0 0 0 0]
// Device code of an exception answer (status AND 0xC0 = 0x40): answer byte 5.
uint8_t DecodeExceptionCode(TAnswer a);

// ---- service state
TAxo7Request ReadRecordingState();  // [43 | 0 0 0 0 1]
// Bit 0 or bit 1 of answer byte 5: a recording runs.
bool DecodeRecordingActive(TAnswer a);
TAxo7Request EnterService();  // [44 | 0 0 0 0 1]
TAxo7Request LeaveService();  // [16 | 0 0 0 0 0]

// ---- device memory, one byte an address
TAxo7Request ReadMemory(uint8_t address);                 // [39 | 0 a 0 0 0]
TAxo7Request WriteMemory(uint8_t address, uint8_t value);  // [40 | 0 a 0 0 v]
// The bytes at a, a+1 and a+2: answer bytes 2, 3 and 4.
std::array<uint8_t, 3> DecodeMemory(TAnswer a);

// ---- measuring modules, numbered from 1 in the order of enumeration
TAxo7Request ReadModuleCount();  // [42 | 0 0 0 0 0]
// Answer byte 4 plus answer byte 5.
int DecodeModuleCount(TAnswer a);
TAxo7Request ModuleIdentity(uint8_t n);                            // [47 | n 1 0 0 1]
TAxo7Request ReadRegisters(uint8_t n, uint8_t address);            // [47 | n 22 0 a 0]
TAxo7Request WriteRegister(uint8_t n, uint8_t address, uint8_t v);  // [47 | n 23 0 a v]
// The registers a, a+1 and a+2 of a register read: answer bytes 3, 4 and 5.
struct TRegisters {
    std::array<uint8_t, 3> Bytes;
    uint8_t Byte(size_t k) const { return Bytes.at(k); }
    // Big-endian, high byte in register a + k (k = 0 or 1).
    uint16_t Word(size_t k) const { return static_cast<uint16_t>(Bytes.at(k) << 8 | Bytes.at(k + 1)); }
};
TRegisters DecodeRegisters(TAnswer a);

// A register or memory byte as a display character (Windows-1252): 16 is the degree sign, 32..95 and
// 97..125 stay, every other byte is a blank.
char DisplayChar(uint8_t b);

}  // namespace axo::axo7
