// The job thread of the valve-tester tool: identifies the device, checks that no recording runs, finds
// its five measuring modules and reads or writes their settings through the module registers.
#pragma once

#include "link/uCommThread1V0.h"
#include "programs/tools/axo7_comptest/uAxoData.h"

#include <cstdint>
#include <string>

namespace axo::comptest {

class TComptestCommThread : public TCommThread1V0 {
public:
    using TCommThread1V0::TCommThread1V0;

protected:
    void Process() override;

private:
    void Enumerate();
    bool IsValveTester() const;

    // One register read of module n: the registers a, a+1 and a+2.
    axo7::TRegisters ReadRegisters(uint8_t n, uint8_t a);
    // The registers a..a+3 as a trimmed text: the three of the read at a and the first of the read at
    // a+3, whose registers come back too (a divisor may follow the text).
    struct TText {
        std::string Text;
        axo7::TRegisters Last;
    };
    TText ReadTextAndAfter(uint8_t n, uint8_t a);
    std::string ReadText(uint8_t n, uint8_t a) { return ReadTextAndAfter(n, a).Text; }
    void WriteByte(uint8_t n, uint8_t a, int32_t value);
    void WriteWord(uint8_t n, uint8_t a, int32_t value);

    void ReadModule(uint8_t n, int type, TAxoData& d);
    void WriteModule(uint8_t n, int type, const TAxoData& d);
};

}  // namespace axo::comptest
