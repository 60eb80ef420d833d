// For a test that switches the suite's language: the built-in German texts come back when it ends,
// also when a check ends it early.
#pragma once

#include "common/uLangText.h"

namespace axo::test {

class TBuiltInTextsAfter {
public:
    TBuiltInTextsAfter() = default;
    TBuiltInTextsAfter(const TBuiltInTextsAfter&) = delete;
    TBuiltInTextsAfter& operator=(const TBuiltInTextsAfter&) = delete;
    ~TBuiltInTextsAfter() { TTextRef::ResetAll(); }
};

}  // namespace axo::test
