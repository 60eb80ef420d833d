// Start of the compact set-up programs: the one logger record, settings, the application and the
// window; at the end a running job is waited for, never cut short.
#pragma once

#include "common/uProgramRun.h"
#include "programs/setup/uCompactConfig.h"

namespace axo::setup {

// The start of the program of the family.
TProgramStart CompactSetUpStart(TCompactFamily family);

}  // namespace axo::setup
