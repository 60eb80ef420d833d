// The AXO7 command set: every request's bytes on the wire (worked out by hand from the frame layout:
// 0x80 OR command, p1..p5, CRC-16/MODBUS high byte first), and the decoders, which refuse an answer of
// any other length than 8 bytes before they read a byte of it.
#include "link/uAxo7CommandSet.h"
#include "link/uExceptions1V0.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace axo;

// Each case pairs a request with its eight wire bytes: byte 0 is 0x80 OR the command (39 gives
// 0xA7, 47 gives 0xAF), then five parameters, then two CRC bytes. The name gives the command and
// parameters in decimal, so [39 | 0 98 0 0 0] puts 0x62 in the second parameter.
TEST(Axo7CommandSet, RequestsOnTheWire)
{
    struct Case {
        const char* name;
        TAxo7Request request;
        TAxo7Frame wire;
    };
    const Case cases[] = {
        {"interface echo [0 | 1 e1 e2 e3 e4]", axo7::InterfaceEcho(), {0x80, 0x01, 0x12, 0x34, 0x56, 0x78, 0x2F, 0x59}},
        {"interface identity [1 | 0 0 0 0 1]", axo7::InterfaceIdentity(), {0x81, 0, 0, 0, 0, 0x01, 0xCA, 0xDF}},
        {"interface reset [11 | 0 0 0 0 0]", axo7::InterfaceReset(), {0x8B, 0, 0, 0, 0, 0, 0xA0, 0x1E}},
        {"poll [10 | 0 0 0 0 0]", axo7::Poll(), {0x8A, 0, 0, 0, 0, 0, 0x71, 0x1F}},
        {"[16 | 0 0 0 0 0]", axo7::LeaveService(), {0x90, 0, 0, 0, 0, 0, 0x4B, 0x1D}},
        {"base echo [32 | 1 e1 e2 e3 e4]", axo7::BaseEcho(), {0xA0, 0x01, 0x12, 0x34, 0x56, 0x78, 0x4F, 0x5E}},
        {"base identity [33 | 0 0 0 0 1]", axo7::BaseIdentity(), {0xA1, 0, 0, 0, 0, 0x01, 0xAA, 0xD8}},
        {"memory read [39 | 0 98 0 0 0]", axo7::ReadMemory(98), {0xA7, 0, 0x62, 0, 0, 0, 0xB4, 0x06}},
        {"memory write [40 | 0 105 0 0 31]", axo7::WriteMemory(105, 31), {0xA8, 0, 0x69, 0, 0, 0x1F, 0xA7, 0x45}},
        {"module count [42 | 0 0 0 0 0]", axo7::ReadModuleCount(), {0xAA, 0, 0, 0, 0, 0, 0x11, 0x18}},
        {"recording state [43 | 0 0 0 0 1]", axo7::ReadRecordingState(), {0xAB, 0, 0, 0, 0, 0x01, 0x00, 0xD8}},
        {"[44 | 0 0 0 0 1]", axo7::EnterService(), {0xAC, 0, 0, 0, 0, 0x01, 0xB7, 0xD9}},
        {"module identity [47 | 3 1 0 0 1]", axo7::ModuleIdentity(3), {0xAF, 0x03, 0x01, 0, 0, 0x01, 0x78, 0x9C}},
        {"register read [47 | 5 22 0 208 0]", axo7::ReadRegisters(5, 208), {0xAF, 0x05, 0x16, 0, 0xD0, 0, 0xCC, 0x8D}},
        {"register write [47 | 2 23 0 16 156]",
         axo7::WriteRegister(2, 16, 0x9C),
         {0xAF, 0x02, 0x17, 0, 0x10, 0x9C, 0x99, 0x69}},
    };
    // Every case is checked and named on a mismatch, so one wrong encoder does not hide the
    // others.
    for (const Case& c : cases)
        EXPECT_EQ(c.request.Encode(), c.wire) << c.name;
}

namespace {

// An answer of six data bytes with its CRC.
std::vector<uint8_t> Answer(std::vector<uint8_t> data)
{
    // The CRC is appended to the given bytes, so six data bytes make the eight-byte answer the
    // decoders accept and seven make one that is too long.
    return SealAxo7Answer(std::move(data));
}

}  // namespace

TEST(Axo7CommandSet, Decoders)
{
    using axo7::TAnswer;
    // An echo answer needs 0xA5 then 0x5A in data bytes 1 and 2; a wrong second byte or the pair
    // swapped is refused.
    EXPECT_TRUE(axo7::IsEchoAnswer(Answer({0x00, 0xA5, 0x5A, 0, 0, 0})));
    EXPECT_FALSE(axo7::IsEchoAnswer(Answer({0x00, 0xA5, 0x00, 0, 0, 0})));
    EXPECT_FALSE(axo7::IsEchoAnswer(Answer({0x00, 0x5A, 0xA5, 0, 0, 0})));

    // The type comes from data byte 3 (0x11 = 17), and the version from bytes 4 and 5 high byte
    // first (0x01, 0x22 give 0x0122).
    const auto id = axo7::DecodeIdentity(Answer({0x21, 0, 0x00, 0x11, 0x01, 0x22}));
    EXPECT_EQ(id.Type, 17);
    EXPECT_EQ(id.Version, 0x0122);  // 1.34

    struct Recording {
        uint8_t byte5;
        bool active;
    };
    // Byte-5 values 1 to 3 count as recording and 0 and 0xFC do not. The unary plus prints the
    // byte as a number.
    for (const Recording r : {Recording{0x00, false}, {0x01, true}, {0x02, true}, {0x03, true}, {0xFC, false}})
        EXPECT_EQ(axo7::DecodeRecordingActive(Answer({0x2B, 0, 0, 0, 0, r.byte5})), r.active) << +r.byte5;

    EXPECT_EQ(axo7::DecodeMemory(Answer({0x27, 0, 0x04, 0xD2, 0x17, 0x99})), (std::array<uint8_t, 3>{4, 0xD2, 0x17}));
    // The count is the sum of data bytes 4 and 5, not a 16-bit value: 2 + 3 gives 5 and 255 + 255
    // gives 510.
    EXPECT_EQ(axo7::DecodeModuleCount(Answer({0x2A, 0, 0, 0, 2, 3})), 5);
    EXPECT_EQ(axo7::DecodeModuleCount(Answer({0x2A, 0, 0, 0, 255, 255})), 510);
    EXPECT_EQ(axo7::DecodeExceptionCode(Answer({0x6F, 0, 0, 0, 0, 7})), 7);

    // Register data starts at data byte 3. Words are big-endian and overlap by one byte, so
    // Word(0) is 0xFF9C (-100 signed) and Word(1) is 0x9C41.
    const auto regs = axo7::DecodeRegisters(Answer({0x2F, 0x12, 0x34, 0xFF, 0x9C, 0x41}));
    EXPECT_EQ(regs.Byte(0), 0xFF);
    EXPECT_EQ(regs.Byte(2), 0x41);
    EXPECT_EQ(regs.Word(0), 0xFF9C);
    EXPECT_EQ(static_cast<int16_t>(regs.Word(0)), -100);
    EXPECT_EQ(regs.Word(1), 0x9C41);
}

TEST(Axo7CommandSet, DecodersRefuseAnswersOfAnotherLength)
{
    using axo7::TAnswer;
    struct Decoder {
        const char* name;
        std::function<void(TAnswer)> decode;
    };
    const Decoder decoders[] = {
        {"echo", [](TAnswer a) { axo7::IsEchoAnswer(a); }},
        {"identity", [](TAnswer a) { axo7::DecodeIdentity(a); }},
        {"exception code", [](TAnswer a) { axo7::DecodeExceptionCode(a); }},
        {"recording state", [](TAnswer a) { axo7::DecodeRecordingActive(a); }},
        {"memory", [](TAnswer a) { axo7::DecodeMemory(a); }},
        {"module count", [](TAnswer a) { axo7::DecodeModuleCount(a); }},
        {"registers", [](TAnswer a) { axo7::DecodeRegisters(a); }},
    };
    // The whole answer must decode without throwing, so the throws below come from the length
    // alone.
    const std::vector<uint8_t> whole = Answer({0x27, 1, 2, 3, 4, 5});
    for (const Decoder& d : decoders) {
        EXPECT_NO_THROW(d.decode(whole)) << d.name;
        // Lengths 0, 5 and 7 are cut from the front of the valid answer. Each must throw EAxo with
        // kBadAnswer, and a decoder that returns instead is reported by name and length.
        for (size_t length : {size_t{0}, size_t{5}, size_t{7}}) {
            try {
                d.decode(TAnswer(whole).first(length));
                ADD_FAILURE() << d.name << " took " << length << " bytes";
            } catch (const EAxo& e) {
                EXPECT_EQ(e.Code, err::kBadAnswer) << d.name << " " << length;
            }
        }
        // Seven data bytes plus the CRC must throw too, so a decoder must check the exact length
        // and not only a minimum.
        const std::vector<uint8_t> longer = Answer({0x27, 1, 2, 3, 4, 5, 6});
        EXPECT_THROW(d.decode(longer), EAxo) << d.name;
    }
}
