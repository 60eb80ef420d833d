// Start of the valve-tester tool: the single-instance check first, then the application, the settings
// and the window.
#pragma once

#include "common/uProgramRun.h"

namespace axo::comptest {

TProgramStart Axo7ComptestStart();

}  // namespace axo::comptest
