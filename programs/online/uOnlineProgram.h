// Start of an online viewer: settings under the program's key, the language switch, the
// application and the window.
#pragma once

#include "programs/online/uOnlineConfig.h"

namespace axo::online {

// Runs the viewer of the family; returns its exit code.
int OnlineProgram(TOnlineFamily family, int argc, char** argv);

}  // namespace axo::online
