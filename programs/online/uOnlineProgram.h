// Start of an online viewer: settings under the program's key, the language switch, the
// application and the window; at the end the port search and the jobs.
#pragma once

#include "common/uProgramRun.h"
#include "programs/online/uOnlineConfig.h"

namespace axo::online {

// The start of the viewer of the family.
TProgramStart OnlineStart(TOnlineFamily family);

}  // namespace axo::online
