// Starts one job of a new AXO42 set-up thread for a window of the internal set-up program.
#pragma once

#include "loggers/uSetupCommThread4x.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/setup/uSetupShared.h"

#include <string>

namespace axo::intern {

TJobHandle StartAxo42Job(TWindowHandle window, const std::string& portName, TSetupJob4x job);

// The set-up programs' one demo-mode flag.
using setup::DemoMode;
using setup::SetDemoMode;

}  // namespace axo::intern
