/*
 * Builds every AXO7 request through one helper as a command and five parameter bytes. Decodes each
 * answer at fixed offsets, but only after CheckLength has confirmed the full eight bytes, so no
 * decoder indexes past a short answer.
 */
#include "link/uAxo7CommandSet.h"

#include "link/uDeviceConstants.h"
#include "link/uExceptions1V0.h"

#include <string>

namespace axo::axo7 {
namespace {

constexpr uint8_t kDegreeSign = 176;

// Unset parameters default to zero, so [11 | 0 0 0 0 0] is just Make(11); the command is stored as
// given, and Encode keeps only its low six bits.
TAxo7Request Make(uint8_t command, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0, uint8_t p5 = 0)
{
    return TAxo7Request{command, {p1, p2, p3, p4, p5}};
}

// [c | 1 e1 e2 e3 e4]
TAxo7Request Echo(uint8_t command)
{
    // Both echo requests carry parameter 1 followed by the four probe bytes, in that order.
    const auto& e = device::kAxo7EchoProbe;
    return Make(command, 1, e[0], e[1], e[2], e[3]);
}

uint16_t Word(TAnswer a, size_t pos)
{
    // BigEndianWord reads a missing byte as 0, but every caller has checked the length first, so
    // positions 2 to 5 are always real bytes.
    return BigEndianWord(a, pos);
}

}  // namespace

void CheckLength(TAnswer a)
{
    // A longer answer fails too, not only a shorter one; for example, five bytes give "answer of 5
    // bytes, 8 expected".
    if (a.size() != kAnswerLength)
        throw EAxo(err::kBadAnswer, "answer of " + std::to_string(a.size()) + " bytes, " +
                                        std::to_string(kAnswerLength) + " expected");
}

TAxo7Request InterfaceEcho()
{
    return Echo(code::kInterfaceEcho);
}

TAxo7Request InterfaceIdentity()
{
    return Make(code::kInterfaceIdentity, 0, 0, 0, 0, 1);
}

TAxo7Request InterfaceReset()
{
    return Make(code::kInterfaceReset);
}

TAxo7Request BaseEcho()
{
    return Echo(code::kBaseEcho);
}

TAxo7Request BaseIdentity()
{
    return Make(code::kBaseIdentity, 0, 0, 0, 0, 1);
}

bool IsEchoAnswer(TAnswer a)
{
    CheckLength(a);
    return a[1] == device::kAxo7EchoAnswer1 && a[2] == device::kAxo7EchoAnswer2;
}

TIdentity DecodeIdentity(TAnswer a)
{
    CheckLength(a);
    return {Word(a, 2), Word(a, 4)};
}

TAxo7Request Poll()
{
    return Make(code::kPoll);
}

uint8_t DecodeExceptionCode(TAnswer a)
{
    CheckLength(a);
    return a[kAxo7ExceptionCodePos];
}

TAxo7Request ReadRecordingState()
{
    return Make(code::kRecordingState, 0, 0, 0, 0, 1);
}

bool DecodeRecordingActive(TAnswer a)
{
    CheckLength(a);
    return (a[5] & 0x03) != 0;
}

TAxo7Request EnterService()
{
    return Make(code::kEnterService, 0, 0, 0, 0, 1);
}

TAxo7Request LeaveService()
{
    return Make(code::kLeaveService);
}

TAxo7Request ReadMemory(uint8_t address)
{
    return Make(code::kReadMemory, 0, address);
}

TAxo7Request WriteMemory(uint8_t address, uint8_t value)
{
    return Make(code::kWriteMemory, 0, address, 0, 0, value);
}

std::array<uint8_t, 3> DecodeMemory(TAnswer a)
{
    CheckLength(a);
    return {a[2], a[3], a[4]};
}

TAxo7Request ReadModuleCount()
{
    return Make(code::kModuleCount);
}

int DecodeModuleCount(TAnswer a)
{
    CheckLength(a);
    // Two bytes add up to 0 through 510, so the count can exceed 255 but never overflows.
    return a[4] + a[5];
}

TAxo7Request ModuleIdentity(uint8_t n)
{
    return Make(code::kModule, n, module::kIdentity, 0, 0, 1);
}

TAxo7Request ReadRegisters(uint8_t n, uint8_t address)
{
    return Make(code::kModule, n, module::kReadRegisters, 0, address, 0);
}

TAxo7Request WriteRegister(uint8_t n, uint8_t address, uint8_t v)
{
    return Make(code::kModule, n, module::kWriteRegister, 0, address, v);
}

TRegisters DecodeRegisters(TAnswer a)
{
    CheckLength(a);
    return {{a[3], a[4], a[5]}};
}

char DisplayChar(uint8_t b)
{
    if (b == 16)
        return static_cast<char>(kDegreeSign);
    // The two ranges leave out 96 and 126 although they are printable; for example, 65 stays 'A',
    // while 96, 126 and 200 all become a blank.
    if ((b >= 32 && b <= 95) || (b >= 97 && b <= 125))
        return static_cast<char>(b);
    return ' ';
}

}  // namespace axo::axo7
