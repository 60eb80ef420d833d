// Start of the AXO880 set-up program: settings, language, the single-instance rule, the
// application and its windows; at the end the port search and the jobs.
#pragma once

#include "common/uProgramRun.h"

namespace axo::setup {

// Unless the main-key setting "MultipleInstances" is on, a second start brings the first window
// to the front and ends.
TProgramStart Axo880SetupStart();

}  // namespace axo::setup
