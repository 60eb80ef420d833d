// What the chart tests draw from: a reproducible noise between -1 and 1.
#pragma once

#include <cstdint>

namespace axo::test {

class TNoise {
public:
    double Next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / static_cast<double>(1ULL << 53) * 2 - 1;
    }

private:
    std::uint64_t state_ = 4711;
};

}  // namespace axo::test
