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

// The text a failed job shows: its own text for the codes the windows name, else the invalid-answer text.
std::string FailedJobText(int code);

}  // namespace axo::intern
