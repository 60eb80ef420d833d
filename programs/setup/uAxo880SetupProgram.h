// Start of the AXO880 set-up program: settings, language, the single-instance rule, the
// application and its windows.
#pragma once

namespace axo::setup {

// Unless the main-key setting "MultipleInstances" is on, a second start brings the first window
// to the front and ends here.
void CheckInstanceRule();

int Axo880SetupProgram(int argc, char** argv);

}  // namespace axo::setup
