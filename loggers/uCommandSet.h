// The logger command set, requests every family speaks: each request is a builder giving its
// command, six parameter bytes and answer length; each answer a decoder of the whole answer
// (status byte first, CRC byte last) that checks its length. The job threads and the read-out thread
// speak through these; the simulated loggers pick requests by the command and sub-command constants
// below but read and answer at byte offsets of their own, never through these decoders.
#pragma once

#include "link/uDeviceConstants.h"
#include "loggers/uLoggerCommon.h"
#include "loggers/uLoggerWire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace axo::cmd {

inline constexpr uint16_t kAnswerLength = 8;
inline constexpr uint16_t kNoAnswer = 0;

// Command numbers (request byte 0 AND 0x3F); 7, 8 and 9 carry different sub-commands per family.
namespace code {
inline constexpr uint8_t kHello = 0;
inline constexpr uint8_t kIdentify = 1;
inline constexpr uint8_t kState = 2;
inline constexpr uint8_t kReadConfig = 3;
inline constexpr uint8_t kWriteConfig = 4;
inline constexpr uint8_t kSystem = 5;
inline constexpr uint8_t kRecording = 6;
inline constexpr uint8_t kChannels = 7;
inline constexpr uint8_t kReadHardware = 8;
inline constexpr uint8_t kWriteHardware = 9;
inline constexpr uint8_t kFormat = 10;
inline constexpr uint8_t kReadMemory = 11;
inline constexpr uint8_t kReadClock = 12;
inline constexpr uint8_t kWriteClock = 13;
inline constexpr uint8_t kInternal = 15;  // AXO880 only
}  // namespace code

// Sub-commands (parameter byte 1) that every family speaks alike, one namespace per command, each
// named after its builder; the family headers add their own in cmd::f4x::sub and cmd::f880::sub.
namespace sub {
namespace identify {
inline constexpr uint8_t kIdentify = 0;
inline constexpr uint8_t kProbeIdentify = 1;
inline constexpr uint8_t kReadVariant = 2;
inline constexpr uint8_t kReadSerial = 3;
}  // namespace identify
namespace state {
inline constexpr uint8_t kReadMemoryState = 0;
inline constexpr uint8_t kReadStatus = 1;
inline constexpr uint8_t kReadValues = 2;
inline constexpr uint8_t kReadMemoryBounds = 3;
}  // namespace state
namespace readconfig {
inline constexpr uint8_t kReadGroupMask = 0;
inline constexpr uint8_t kReadTimerInterval = 1;
inline constexpr uint8_t kReadModes = 2;
inline constexpr uint8_t kReadInfoPiece = 5;
}  // namespace readconfig
namespace writeconfig {
inline constexpr uint8_t kWriteGroupMask = 0;
inline constexpr uint8_t kWriteTimerInterval = 1;
inline constexpr uint8_t kWriteModes = 2;
inline constexpr uint8_t kWriteInfoPiece = 5;
}  // namespace writeconfig
namespace system {
inline constexpr uint8_t kSwitchBaud = 1;
inline constexpr uint8_t kRestart = 2;  // each family its own guard bytes
}  // namespace system
namespace recording {
inline constexpr uint8_t kStartRecording = 0;
inline constexpr uint8_t kStopRecording = 1;
inline constexpr uint8_t kMeasureNow = 3;
}  // namespace recording
namespace format {
inline constexpr uint8_t kFormatBegin = 1;
inline constexpr uint8_t kFormatEnd = 2;
inline constexpr uint8_t kFormatPoll = 3;
inline constexpr uint8_t kEraseBlock = 6;
}  // namespace format
namespace readmemory {
inline constexpr uint8_t kReadMemory = 0;  // parameter byte 2 picks flash page or RAM buffer
}  // namespace readmemory
namespace readclock {
inline constexpr uint8_t kReadClock = 0;
inline constexpr uint8_t kReadStartTime = 3;
inline constexpr uint8_t kReadStopTime = 4;
}  // namespace readclock
namespace writeclock {
inline constexpr uint8_t kWriteClock = 0;
inline constexpr uint8_t kWriteStartTime = 2;
inline constexpr uint8_t kWriteStopTime = 4;
}  // namespace writeclock
}  // namespace sub

struct TRequest {
    uint8_t command = 0;
    std::array<uint8_t, 6> p{};  // parameter bytes 1 to 6; p[0] is the sub-command
    uint16_t answerLength = kAnswerLength;
    bool operator==(const TRequest&) const = default;
};

using TAnswer = std::span<const uint8_t>;

// Raises EAxo err::kBadAnswer unless the answer has exactly the given length.
void CheckLength(TAnswer a, std::size_t length);

// ---- command 0, hello (port search)
TRequest Hello();
bool IsHelloAnswer(TAnswer a);

// ---- command 1, identification
struct TIdentity {
    uint16_t Structure;
    uint16_t DeviceClass;
    uint16_t FirmwareVersion;
};
TRequest Identify();       // [1:0]
TRequest ProbeIdentify();  // [1:1 0 0 0 0 1] of the port search
TIdentity DecodeIdentity(TAnswer a);
struct TVariantAnswer {
    uint16_t Variant;   // AXO40, AXO42
    uint8_t BaudIndex;  // fastest rate for the memory transfer
};
TRequest ReadVariant();  // [1:2]
TVariantAnswer DecodeVariant(TAnswer a);
TRequest ReadSerial();  // [1:3]
uint32_t DecodeSerial(TAnswer a);

// ---- command 2, state
TRequest ReadMemoryState();  // [2:0]
uint8_t DecodeMemoryState(TAnswer a);
struct TStatusAnswer {
    uint8_t Status;
    uint16_t ActualPage;
    uint16_t RamWords;  // 16-bit words waiting in the RAM buffer
};
TRequest ReadStatus();  // [2:1]
TStatusAnswer DecodeStatus(TAnswer a);
TRequest ReadValues(uint8_t a, uint8_t b, uint8_t c);  // [2:2 a b c]
std::array<int16_t, 3> DecodeValues(TAnswer a);
// The five value requests that read channels 0 to 14.
std::array<TRequest, 5> ReadAllValues();
struct TMemoryBounds {
    uint16_t MemoryWord;
    uint16_t LimitPage;
};
TRequest ReadMemoryBounds();  // [2:3]
TMemoryBounds DecodeMemoryBounds(TAnswer a);

// ---- command 3, read configuration
TRequest ReadGroupMask(uint8_t timer);  // [3:0 k]
uint16_t DecodeGroupMask(TAnswer a);
TRequest ReadTimerInterval(uint8_t timer);  // [3:1 k]
uint32_t DecodeTimerInterval(TAnswer a);
struct TModes {
    uint8_t StartMode;
    uint8_t StopMode;
    uint8_t Options;
};
TRequest ReadModes();  // [3:2]
TModes DecodeModes(TAnswer a);
using TInfoReadPiece = std::array<uint8_t, wire::kInfoReadPiece>;
TRequest ReadInfoPiece(uint8_t n);  // [3:5 n], n = 0 to 3
TInfoReadPiece DecodeInfoPiece(TAnswer a);
// Puts read piece n into its place of the area.
void PutInfoPiece(wire::TInfoArea& area, uint8_t n, const TInfoReadPiece& piece);

// ---- command 4, write configuration
// f = 0 for an empty mask, 2 for timer 7, else 1.
TRequest WriteGroupMask(uint8_t timer, uint16_t mask);                      // [4:0 k f 0 lo hi]
TRequest WriteTimerInterval(uint8_t timer, uint32_t interval);              // [4:1 k b0 b1 b2 b3]
TRequest WriteModes(uint8_t startMode, uint8_t stopMode, uint8_t options);  // [4:2 s t o]
TRequest WriteInfoPiece(const wire::TInfoArea& area, uint8_t n);            // [4:5 n c0 c1 c2 c3], n = 0 to 5

// ---- command 5, baud switch (no answer)
TRequest SwitchBaud(uint8_t index);  // [5:1 i]

// ---- command 6, recording control
TRequest StartRecording();  // [6:0]
TRequest StopRecording();   // [6:1]
// 0xFF all groups (live values), 2 the acceleration group, 16 the battery.
TRequest MeasureNow(uint16_t mask);  // [6:3 0 lo hi]

// ---- command 10, formatting
inline constexpr uint16_t kEraseBlocks = 1024;
TRequest FormatBegin();               // [10:1]
TRequest EraseBlock(uint16_t block);  // [10:6 0 lo hi G G]
TRequest FormatPoll();                // [10:3]
bool DecodeEraseFinished(TAnswer a);
TRequest FormatEnd();  // [10:2]

// ---- command 11, memory read: the answer is n + 2 bytes
inline constexpr uint16_t kPageSize = 1056;
inline constexpr uint16_t kMaxMemoryRead = 0xFFFF - 2;
TRequest ReadMemory(uint16_t page, uint16_t length);  // [11:0 0 lo hi nlo nhi]
TRequest ReadRamBuffer(uint16_t length);              // [11:0 1 0 0 nlo nhi]
// The n data bytes of a memory answer: a view into `a`, valid as long as the answer lives.
std::span<const uint8_t> DecodeMemoryData(TAnswer a, uint16_t length);

// ---- command 12, clock read
TRequest ReadClock();  // [12:0]
std::optional<double> DecodeClock(TAnswer a);
TRequest ReadStartTime();  // [12:3]
TRequest ReadStopTime();   // [12:4]
// Start or stop time (seconds 0); no value when it forms no valid date and time.
std::optional<double> DecodeSetupTime(TAnswer a);

// ---- command 13, clock write
TRequest WriteClock(double dateTime);      // [13:0 min H D mo y]
TRequest WriteStartTime(double dateTime);  // [13:2 min h d mo y]
TRequest WriteStopTime(double dateTime);   // [13:4 min h d mo y]

// ---- limits (commands 8 and 9 of every family share this answer layout)
struct TLimitAnswer {
    uint8_t Code1;
    uint8_t Code2;
    int16_t Raw1;
    int16_t Raw2;
};
TLimitAnswer DecodeLimits(TAnswer a);
// w(3) OR w(5)
uint16_t DecodeLimitMask(TAnswer a);
// Two words w(3), w(5).
std::array<uint16_t, 2> DecodeWordPair(TAnswer a);

// ---- timers and channel groups
// Timers whose masks the read asks for, in this order (timer 5 is not read).
inline constexpr std::array<uint8_t, 7> kReadTimers{0, 1, 2, 3, 4, 6, 7};
// Per group the first timer of kReadTimers that samples it, as timer + 1; 0 when none.
std::array<uint8_t, 16> GroupTimersFromMasks(const std::array<uint16_t, 8>& masks);
// The groups sampled by timer k.
uint16_t GroupMaskOfTimer(const std::array<uint8_t, 16>& groupTimer, uint8_t timer);

// Building blocks of the family requests: [c:p1 .. p6] with the given answer length.
TRequest MakeRequest(uint8_t command, std::array<uint8_t, 6> p, uint16_t answerLength = kAnswerLength);
// [c:s p2]
TRequest MakeSub(uint8_t command, uint8_t sub, uint8_t p2 = 0);
// [c:s p2 G G]
TRequest MakeGuarded(uint8_t command, uint8_t sub, uint8_t p2, device::Guard guard,
                     uint16_t answerLength = kAnswerLength);
// [c:s p2 lo hi]
TRequest MakeWordWrite(uint8_t command, uint8_t sub, uint8_t p2, uint16_t v);
// [c:s 0 alo ahi blo bhi]
TRequest MakePairWrite(uint8_t command, uint8_t sub, uint16_t a, uint16_t b);
// [c:s 0 b0 b1 b2 b3], 32-bit little-endian
TRequest MakeLongWrite(uint8_t command, uint8_t sub, uint32_t v);
inline uint8_t Lo(uint16_t v)
{
    return static_cast<uint8_t>(v & 0xFF);
}
inline uint8_t Hi(uint16_t v)
{
    return static_cast<uint8_t>(v >> 8);
}

}  // namespace axo::cmd
