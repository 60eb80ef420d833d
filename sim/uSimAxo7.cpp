/*
 * Simulates an Axo7 device that answers 6-byte requests. Handle looks each command up in a route
 * table. Commands routed as not executed answer at once. Executed commands answer with a bare
 * acknowledge, and their result waits in pending_ until a poll fetches it; the next non-poll
 * command that gets past any injected exception drops it. Tests can inject exceptions for a
 * command or its poll, make the next k-th write fail, read the write log and swap the whole state.
 * The public methods take the mutex, and the handlers run only inside Handle's lock.
 */
#include "sim/uSimAxo7.h"

#include "link/uAxo7CommandSet.h"
#include "link/uDeviceConstants.h"

#include <algorithm>
#include <initializer_list>

namespace axo::sim {
namespace {

constexpr uint8_t kNoSuchFunction = 2;
constexpr uint8_t kWrongParameters = 5;

std::vector<uint8_t> Plain(uint8_t command, uint8_t b1 = 0, uint8_t b2 = 0, uint8_t b3 = 0, uint8_t b4 = 0,
                           uint8_t b5 = 0)
{
    // Answers are 6 bytes: the status byte with the command's low 6 bits, then five data bytes.
    return {static_cast<uint8_t>(command & 0x3F), b1, b2, b3, b4, b5};
}

std::vector<uint8_t> Exception(uint8_t command, uint8_t code)
{
    // Bit 6 of the status marks an exception, and the exception code sits in the last byte.
    return {static_cast<uint8_t>(0x40 | (command & 0x3F)), 0, 0, 0, 0, code};
}

std::vector<uint8_t> Identity(uint8_t command, uint16_t type, uint16_t version)
{
    // Type in bytes 2-3 and version in bytes 4-5, high byte first.
    return Plain(command, 0, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type),
                 static_cast<uint8_t>(version >> 8), static_cast<uint8_t>(version));
}

std::vector<uint8_t> Echo(uint8_t command, bool echoes, const TAxo7Request& r)
{
    const auto& e = device::kAxo7EchoProbe;
    // Only parameter 0 equal to 1, followed by the probe bytes, counts as a probe. Any other
    // request, or a device whose echo is off, gets an all-zero answer.
    const bool probe = r.Params[0] == 1 && std::equal(e.begin(), e.end(), r.Params.begin() + 1);
    if (echoes && probe)
        return Plain(command, device::kAxo7EchoAnswer1, device::kAxo7EchoAnswer2);
    return Plain(command);
}

void Put(TSimAxo7Module& m, uint8_t a, std::initializer_list<uint8_t> bytes)
{
    // Consecutive registers from a. The uint8_t address wraps from 255 to 0.
    for (uint8_t b : bytes)
        m.Registers[a++] = b;
}

void PutWord(TSimAxo7Module& m, uint8_t a, uint16_t w)
{
    // Words are stored high byte first.
    Put(m, a, {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
}

TSimAxo7Module Module(uint16_t type, uint16_t version, uint8_t flagsRegister, uint8_t flags)
{
    TSimAxo7Module m;
    m.Type = type;
    m.Version = version;
    // Register 16 of every module built here holds 1024 (0x04, 0x00), and a module-specific
    // register holds the flags.
    PutWord(m, 16, 1024);
    m.Registers[flagsRegister] = flags;
    return m;
}

}  // namespace

TSimAxo7State TSimAxo7::ValveTesterState(TValveTesterLayout layout)
{
    TSimAxo7State s;
    s.BaseType = 16;
    s.BaseVersion = 0x0100;
    auto m2 = Module(2, 0x0122, 32, 0x01);
    auto m3 = Module(3, 0x0114, 32, 0x03);
    auto m8 = Module(8, 0x0118, 32, 0x01);
    Put(m8, 128, {'R', 'H', ' ', ' '});
    Put(m8, 144, {'%', ' ', ' ', ' '});
    Put(m8, 149, {1});
    Put(m8, 156, {' ', 'T', ' ', ' '});
    Put(m8, 172, {16, 'C', ' ', ' '});
    Put(m8, 177, {1});
    Put(m8, 50, {0x80, 0x41});
    PutWord(m8, 52, 800);
    PutWord(m8, 54, 800);
    PutWord(m8, 56, 0xFF9C);
    PutWord(m8, 58, 0xFF9C);
    auto m13 = Module(13, 0x0100, 21, 0x01);
    Put(m13, 81, {4, 5, 1});
    PutWord(m13, 84, 1500);
    Put(m13, 87, {50});
    PutWord(m13, 88, 250);
    PutWord(m13, 90, 600);
    Put(m13, 111, {10});
    auto m15 = Module(15, 0x0104, 32, 0x00);
    Put(m15, 160, {'D', '1', ' ', ' ', 'D', 'o', 'o', 'r', 'D', '3', ' ', ' ', 'D', '4', ' ', ' ', 'D', '5', ' ', ' '});
    Put(m15, 208, {'v', '1', '.', '0'});
    Put(m15, 128, {'A', '1', ' ', ' '});
    Put(m15, 184, {'b', 'a', 'r', ' ', 0, 2});
    Put(m15, 144, {'F', 'l', 'o', 'w'});
    Put(m15, 196, {'l', '/', 'm', ' ', 0, 0});
    Put(m15, 96, {0x05, 0x01, 0x40, 0x00});
    PutWord(m15, 100, 150);
    PutWord(m15, 102, 150);
    PutWord(m15, 104, 20);
    PutWord(m15, 106, 20);
    // Four drops the type-15 module, Six adds a type-5 module, TwoOfOneType lists a copy of the
    // type-3 module twice, and None leaves no modules.
    switch (layout) {
    case TValveTesterLayout::Five: s.Modules = {m2, m3, m8, m13, m15}; break;
    case TValveTesterLayout::Four: s.Modules = {m2, m3, m8, m13}; break;
    case TValveTesterLayout::Six: s.Modules = {m2, m3, m8, m13, m15, Module(5, 0x0100, 32, 0)}; break;
    case TValveTesterLayout::TwoOfOneType: s.Modules = {m2, m3, m8, m13, m3}; break;
    case TValveTesterLayout::None: break;
    }
    return s;
}

TSimAxo7State TSimAxo7::VentrioState()
{
    TSimAxo7State s;
    StoreVentrioValues(s, 1234, {23, 5, 17}, {24, 2, 29});
    return s;
}

// The file number is stored high byte first, and each three-byte array is copied unchanged to its
// fixed memory offset.
void StoreVentrioValues(TSimAxo7State& state, uint16_t fileNumber, std::array<uint8_t, 3> flowYmd,
                        std::array<uint8_t, 3> airYmd)
{
    state.Memory[TSimAxo7::kFileNumberHigh] = static_cast<uint8_t>(fileNumber >> 8);
    state.Memory[TSimAxo7::kFileNumberHigh + 1] = static_cast<uint8_t>(fileNumber);
    std::copy(flowYmd.begin(), flowYmd.end(), state.Memory.begin() + TSimAxo7::kFlowYear);
    std::copy(airYmd.begin(), airYmd.end(), state.Memory.begin() + TSimAxo7::kAirYear);
}

TSimAxo7::TSimAxo7(TSimAxo7State state) : state_(std::move(state)) {}

void TSimAxo7::InjectException(const TSimAxo7Exception& exception)
{
    std::lock_guard lock(mutex_);
    // A count of 0 would never answer and is not stored.
    if (exception.Count != 0)
        exceptions_.push_back(exception);
}

void TSimAxo7::FailModuleWrite(int k, uint8_t code)
{
    std::lock_guard lock(mutex_);
    // The k-th write from now fails, counting base-memory and module-register writes alike,
    // because both go through Write. With k = 2 the first write is stored, the second fails, and
    // later writes are stored again.
    writesToFail_ = k;
    writeFailCode_ = code;
}

TSimAxo7State TSimAxo7::State() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

void TSimAxo7::SetState(const TSimAxo7State& state)
{
    std::lock_guard lock(mutex_);
    state_ = state;
}

std::vector<TSimAxo7Write> TSimAxo7::Writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void TSimAxo7::ClearWrites()
{
    std::lock_guard lock(mutex_);
    writes_.clear();
}

std::optional<uint8_t> TSimAxo7::TakeException(uint8_t command, bool inPoll)
{
    // The first entry for this command and for poll or plain answer is used. A positive count is
    // used up one answer at a time and the entry removed at zero; a count that is not positive
    // never runs out. It returns right after erase, so the erased iterator is never used again.
    for (auto it = exceptions_.begin(); it != exceptions_.end(); ++it) {
        if (it->Command != command || it->InPoll != inPoll)
            continue;
        const uint8_t code = it->Code;
        if (it->Count > 0 && --it->Count == 0)
            exceptions_.erase(it);
        return code;
    }
    return std::nullopt;
}

// The device's requests: the command, whether it is executed (acknowledged at once, its result
// delivered by the poll), and its handler.
struct TSimAxo7::TRoute {
    uint8_t Command;
    bool Executed;
    std::vector<uint8_t> (TSimAxo7::*Handler)(const TAxo7Request&);
};

const TSimAxo7::TRoute* TSimAxo7::FindRoute(uint8_t command)
{
    using D = TSimAxo7;
    namespace code = axo7::code;
    // Executed true means the result is delivered by the next poll; false means it answers at
    // once.
    static constexpr TRoute kRoutes[] = {
        {code::kInterfaceEcho, false, &D::InterfaceEcho},
        {code::kInterfaceIdentity, false, &D::InterfaceIdentity},
        {code::kInterfaceReset, false, &D::Acknowledge},
        {code::kLeaveService, false, &D::Acknowledge},
        {code::kBaseEcho, true, &D::BaseEcho},
        {code::kBaseIdentity, true, &D::BaseIdentity},
        {code::kReadMemory, true, &D::ReadMemory},
        {code::kWriteMemory, true, &D::WriteMemory},
        {code::kModuleCount, true, &D::ModuleCount},
        {code::kRecordingState, true, &D::RecordingState},
        {code::kEnterService, true, &D::Acknowledge},
        {code::kModule, true, &D::ModuleRequest},
    };
    const auto it = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                 [command](const TRoute& r) { return r.Command == command; });
    return it == std::end(kRoutes) ? nullptr : it;
}

std::vector<uint8_t> TSimAxo7::Acknowledge(const TAxo7Request& r)
{
    return Plain(r.Command);
}

std::vector<uint8_t> TSimAxo7::InterfaceEcho(const TAxo7Request& r)
{
    return Echo(r.Command, state_.InterfaceEcho, r);
}

std::vector<uint8_t> TSimAxo7::InterfaceIdentity(const TAxo7Request& r)
{
    return Identity(r.Command, state_.InterfaceType, state_.InterfaceVersion);
}

std::vector<uint8_t> TSimAxo7::BaseEcho(const TAxo7Request& r)
{
    return Echo(r.Command, state_.BaseEcho, r);
}

std::vector<uint8_t> TSimAxo7::BaseIdentity(const TAxo7Request& r)
{
    return Identity(r.Command, state_.BaseType, state_.BaseVersion);
}

std::vector<uint8_t> TSimAxo7::RecordingState(const TAxo7Request& r)
{
    return Plain(r.Command, 0, 0, 0, 0, state_.RecordingState);
}

std::vector<uint8_t> TSimAxo7::ReadMemory(const TAxo7Request& r)
{
    const auto& m = state_.Memory;
    const uint8_t a = r.Params[1];
    // Three bytes from address a in bytes 2-4. The uint8_t casts wrap, so address 255 reads 255, 0
    // and 1.
    return Plain(r.Command, 0, m[a], m[uint8_t(a + 1)], m[uint8_t(a + 2)]);
}

std::vector<uint8_t> TSimAxo7::WriteMemory(const TAxo7Request& r)
{
    return Write(r.Command, 0, state_.Memory, r.Params[1], r.Params[4]);
}

std::vector<uint8_t> TSimAxo7::ModuleCount(const TAxo7Request& r)
{
    const size_t count = state_.Modules.size();
    // Up to ModuleCountInByte4 modules are reported in byte 4 and the rest in byte 5, capped at
    // 255. For example 5 modules with ModuleCountInByte4 set to 2 give 2 and 3.
    const size_t inByte4 = std::min<size_t>(state_.ModuleCountInByte4, count);
    return Plain(r.Command, 0, 0, 0, static_cast<uint8_t>(inByte4),
                 static_cast<uint8_t>(std::min<size_t>(count - inByte4, 255)));
}

// A module's own requests: parameter 0 the module (1..n), 1 the request, 3 the register, 4 the value.
std::vector<uint8_t> TSimAxo7::ModuleRequest(const TAxo7Request& r)
{
    const uint8_t c = r.Command;
    const auto& p = r.Params;
    // Modules are numbered from 1. Number 0 or one past the list is refused.
    if (p[0] == 0 || p[0] > state_.Modules.size())
        return Exception(c, kWrongParameters);
    TSimAxo7Module& module = state_.Modules[p[0] - 1];
    const uint8_t a = p[3];
    switch (p[1]) {
    case axo7::module::kIdentity: return Identity(c, module.Type, module.Version);
    case axo7::module::kReadRegisters: {
        const auto& g = module.Registers;
        // Three registers in bytes 3-5, wrapping at 256 like ReadMemory.
        return Plain(c, 0, 0, g[a], g[uint8_t(a + 1)], g[uint8_t(a + 2)]);
    }
    case axo7::module::kWriteRegister: return Write(c, p[0], module.Registers, a, p[4]);
    default: return Exception(c, kWrongParameters);
    }
}

std::vector<uint8_t> TSimAxo7::Write(uint8_t command, uint8_t module, std::array<uint8_t, 256>& to, uint8_t address,
                                     uint8_t value)
{
    // While a failure is armed, each write counts it down. The write that reaches zero is neither
    // stored nor logged.
    if (writesToFail_ > 0 && --writesToFail_ == 0)
        return Exception(command, writeFailCode_);
    to[address] = value;
    // The log holds module 0 for base-memory writes and the module number for register writes.
    writes_.push_back({module, address, value});
    return Plain(command);
}

std::optional<std::vector<uint8_t>> TSimAxo7::Handle(const TAxo7Request& request)
{
    std::lock_guard lock(mutex_);
    const uint8_t c = request.Command;
    if (c == axo7::code::kPoll) {
        // An injected poll exception is looked up only while a result is pending, and it is
        // matched against the command that left the result, not against the poll.
        if (pending_)
            if (const auto code = TakeException(pendingCommand_, true))
                return Exception(c, *code);
        // The result stays until the next command: a poll whose answer was lost is asked again.
        return pending_ ? *pending_ : Plain(c);
    }
    // An injected exception for the command answers before pending_ is cleared, so an earlier
    // result is still there for the next poll.
    if (const auto code = TakeException(c, false))
        return Exception(c, *code);
    pending_.reset();
    const TRoute* route = FindRoute(c);
    if (!route)
        return Exception(c, kNoSuchFunction);
    auto result = (this->*route->Handler)(request);
    // Exceptions from executed handlers, such as a bad module number, answer at once and leave
    // nothing pending.
    if (!route->Executed || IsAxo7ExceptionStatus(result[0]))
        return result;
    // The poll answers as the command would: status of the poll, the command's data.
    result[0] = axo7::code::kPoll;
    pending_ = std::move(result);
    pendingCommand_ = c;
    return Plain(c);
}

}  // namespace axo::sim
