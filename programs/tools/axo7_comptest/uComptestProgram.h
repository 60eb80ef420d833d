// Start of the valve-tester tool: the single-instance check first, then the application, the settings
// and the window.
#pragma once

namespace axo::comptest {

// Runs the program; returns its exit code.
int Axo7ComptestProgram(int argc, char** argv);

}  // namespace axo::comptest
