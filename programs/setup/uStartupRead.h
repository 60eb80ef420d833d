// The set-up programs' text for a start-up read that found no logger (the wait itself is
// link/uStartupRead.h).
#pragma once

#include "common/uLanguage1V2.h"
#include "link/uStartupRead.h"

#include <span>

namespace axo::setup {

namespace text {
// The search found no logger of the program's family for the start-up read.
extern TTextRef NoLoggerFound;
}  // namespace text

// The rows of these texts for a program's text table.
std::span<const TLanguageRes> StartupReadRows();

}  // namespace axo::setup
