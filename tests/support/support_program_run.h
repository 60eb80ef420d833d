// A program's windows run through the program routine in the test's own application: a script
// drives the main window once its message loop runs (a job started, a signal to end raised), and
// what the window shows as it goes is kept for the test.
#pragma once

#include "common/uProgramRun.h"

#include <functional>
#include <string>

class QWidget;

namespace axo::test {

struct TProgramWindowsRun {
    int ExitCode = -1;
    bool Scripted = false;     // the script ran to its end
    std::string ShownAtClose;  // what `shown` read as the main window hid
};

// What the script gets: the main window, and whether a close request has reached it.
using TProgramScript = std::function<void(QWidget& main, const std::function<bool()>& closeCame)>;

// Runs the windows, the message loop and the end of the start. script runs once on the main
// window when the loop runs; it may serve the loop itself (a nested wait). shown reads the main
// window's text of interest as it hides.
TProgramWindowsRun RunProgramWindowsScripted(const TProgramStart& start, const TProgramScript& script,
                                             const std::function<std::string(QWidget&)>& shown);

}  // namespace axo::test
