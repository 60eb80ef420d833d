// The program's own version as its build definition gives it: every program executable is made by
// axo_program (cmake/AxoHelpers.cmake), which builds a registration of that version into it, so no
// main can leave its title without one. With AXO_REPORT_TITLE set in the environment, the program
// writes the title of its main window to stdout ("title: " and the title) when the window first
// shows, and ends there, before it touches a port or writes a setting.
#pragma once

#include "common/uWinTools1V4.h"

namespace axo {

// Registers the version and arms the title report; true.
bool RegisterProgramVersion(TFileVersion version);

}  // namespace axo
