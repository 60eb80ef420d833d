// Start of the Ventrio tool: the single-instance check first, then the application, the settings,
// the language switch and the window.
#pragma once

#include "common/uProgramRun.h"

namespace axo::ventrio {

TProgramStart Axo7VentrioStart();

}  // namespace axo::ventrio
