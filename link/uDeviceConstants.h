// Fixed byte values that the logger and AXO7 firmware demand. Programs and simulated devices share
// this one header, so another firmware's values go in one place.
#pragma once

#include <array>
#include <cstdint>

namespace axo::device {

// Logger hello probe [0: p1..p6] and the bytes r2, r3 of its answer.
inline constexpr std::array<uint8_t, 6> kHelloProbe{0x41, 0x58, 0x4F, 0x2D, 0x48, 0x49};
inline constexpr uint8_t kHelloAnswerR2 = 0x4C;
inline constexpr uint8_t kHelloAnswerR3 = 0x47;

struct Guard {
    uint8_t g1;
    uint8_t g2;
};

inline constexpr Guard kRestartGuardAxo4x{0x5A, 0xA5};          // [5:2 0 G G], AXO40 and AXO42
inline constexpr Guard kRestartGuardAxo880{0x3C, 0xC3};         // [5:2 0 G G], AXO880
inline constexpr Guard kStoreBlockGuardAxo880{0x53, 0x54};      // [5:4 n G G]
inline constexpr Guard kOpenBlockGuardAxo880{0x4F, 0x50};       // [5:5 n G G]
inline constexpr Guard kOpenInternalGuardAxo4x{0x49, 0x4F};     // [5:7 0 G G]
inline constexpr Guard kStoreInternalGuardAxo4x{0x49, 0x53};    // [5:9 0 G G]
inline constexpr Guard kEraseBlockGuard{0x45, 0x52};            // [10:6 0 lo hi G G], all families
inline constexpr Guard kUnlockInternalGuardAxo880{0x55, 0x4E};  // [15:0 0 G G]
inline constexpr Guard kOpenInternalGuardAxo880{0x4F, 0x49};    // [15:7 0 G G]
inline constexpr Guard kStoreInternalGuardAxo880{0x53, 0x49};   // [15:6 0 G G]

// Normal status byte r0 of a logger answer.
inline constexpr uint8_t kStatusOk = 0x01;

// AXO7 interface echo [0 | 1 e1..e4] and base echo [32 | 1 e1..e4], and bytes 1, 2 of the echo answer.
inline constexpr std::array<uint8_t, 4> kAxo7EchoProbe{0x12, 0x34, 0x56, 0x78};
inline constexpr uint8_t kAxo7EchoAnswer1 = 0xA5;
inline constexpr uint8_t kAxo7EchoAnswer2 = 0x5A;

// Device classes as the identification reports them.
inline constexpr uint16_t kClassAxo40 = 0x660B;
inline constexpr uint16_t kClassAxo42 = 0x660C;
inline constexpr uint16_t kClassAxo880 = 0x660E;
inline constexpr uint16_t kClassAxo7 = 1;

}  // namespace axo::device
