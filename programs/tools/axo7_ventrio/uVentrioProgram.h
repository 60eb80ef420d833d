// Start of the Ventrio tool: the single-instance check first, then the application, the settings,
// the language switch and the window.
#pragma once

namespace axo::ventrio {

// Runs the program; returns its exit code.
int Axo7VentrioProgram(int argc, char** argv);

}  // namespace axo::ventrio
