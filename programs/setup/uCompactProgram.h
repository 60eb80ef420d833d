// Start of the compact set-up programs: settings, the one logger record, the application and the
// window; at the end a running job is waited for, never cut short.
#pragma once

#include "programs/setup/uCompactConfig.h"

namespace axo::setup {

// Runs the program; returns its exit code.
int CompactSetUpProgram(TCompactFamily family, int argc, char** argv);

}  // namespace axo::setup
