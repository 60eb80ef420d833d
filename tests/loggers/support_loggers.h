// Shared fixture of the logger tests: the main-key settings and regional formats are put back
// after every test, so a test that switches "CheckRange" or the decimal separator leaks nothing.
#pragma once

#include "common/uRegional.h"
#include "common/uSettingsValues.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace axo::test {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMain_ = RegMain();
        TFormatSettings fs;
        fs.DecimalSeparator = ".";
        SetFormatSettings(fs);
    }
    void TearDown() override { RegMain() = savedMain_; }

    static void UseDecimalComma()
    {
        TFormatSettings fs;
        fs.DecimalSeparator = ",";
        SetFormatSettings(fs);
    }

private:
    TRegMain savedMain_;
};

inline uint32_t Bits(float x)
{
    return std::bit_cast<uint32_t>(x);
}

}  // namespace axo::test
