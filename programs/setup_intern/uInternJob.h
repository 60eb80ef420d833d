// Starts one job of a new AXO42 set-up thread for a window of the internal set-up program.
#pragma once

#include "platform/uMessages.h"
#include "platform/uThread.h"

#include <string>

namespace axo::intern {

TJobHandle StartAxo42Job(TWindowHandle window, const std::string& portName, int job);

// Set only by the start-up action "d"; lasts for the program's life.
bool DemoMode();
void SetDemoMode(bool on);

}  // namespace axo::intern
