// The job thread of the valve-tester tool: identifies the device, checks that no recording runs, finds
// its five measuring modules and reads or writes their settings through the module registers.
#pragma once

#include "link/uCommThread1V0.h"
#include "programs/tools/axo7_comptest/uAxoData.h"

#include <cstdint>
#include <string>

namespace axo::comptest {

// Module access requests of command 47.
inline constexpr uint8_t kModuleCommand = 47;
inline constexpr uint8_t kModuleIdentity = 1;
inline constexpr uint8_t kRegisterRead = 22;
inline constexpr uint8_t kRegisterWrite = 23;

class TComptestCommThread : public TCommThread1V0 {
public:
    using TCommThread1V0::TCommThread1V0;

protected:
    void Process() override;

private:
    void Enumerate();
    bool IsValveTester() const;

    // One register read of module n: answer bytes 3, 4 and 5 hold the registers a, a+1 and a+2.
    void ReadRegisters(uint8_t n, uint8_t a);
    // Bk, Wk (signed) and the characters Ck..C5 of the last read.
    uint8_t B(uint16_t k) const { return AnswerByte(k); }
    int32_t SignedW(uint16_t k) const { return static_cast<int16_t>(AnswerWord(k)); }
    // The registers a..a+3 as a trimmed text: C3, C4, C5 of the read at a and C3 of the read at a+3.
    std::string ReadText(uint8_t n, uint8_t a);
    void WriteByte(uint8_t n, uint8_t a, int32_t value);
    void WriteWord(uint8_t n, uint8_t a, int32_t value);

    void ReadModule(uint8_t n, int type, TAxoData& d);
    void WriteModule(uint8_t n, int type, const TAxoData& d);
};

}  // namespace axo::comptest
