// The program's own version as its build definition gives it: every program executable is made by
// axo_program (cmake/AxoHelpers.cmake), which builds a registration of that version into it, so no
// main can leave its title without one. With AXO_REPORT_TITLE set in the environment, the program
// writes the title of its main window to stdout ("title: " and the title) when the window first
// shows, and ends there, before it touches a port or writes a setting. The registration is also
// where every program starts ignoring SIGPIPE: a reader of its output that leaves early (a pipe, a
// FIFO) makes a write error the program reports, not the program's end; and where it starts
// catching the signals to end and ignoring SIGXFSZ (TCloseOnSignal::CatchFromStart).
#pragma once

#include "common/uWinTools1V4.h"

#include <functional>

class QWidget;

namespace axo {

// When the application's first main window (no dialog) shows, report gets it and the process ends
// there with exit code 0: nothing of the program runs after it. For the application that exists now.
void ReportFirstMainWindowAndEnd(std::function<void(QWidget&)> report);

// Registers the version, arms the title report, ignores SIGPIPE and catches the signals; true.
bool RegisterProgramVersion(TFileVersion version);

}  // namespace axo
