// The start both AXO7 tools share: the single-instance check first, then the application, the
// settings and the window until it closes.
#pragma once

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uRegional.h"
#include "common/uWinTools1V4Window.h"
#include "platform/uThread.h"

#include <QApplication>

#include <chrono>
#include <functional>
#include <string_view>

namespace axo {

// At exit, how long an AXO7 tool waits for a job that was told to stop (real time).
inline constexpr std::chrono::milliseconds kAxo7ToolExitBound{5000};

// Runs the tool with a TWindow as its main window; afterSettings runs once the settings are loaded,
// before the window is made. Returns the exit code.
template <class TWindow>
int RunAxo7Tool(int argc, char** argv, std::string_view title, TAxoProgram program,
                const std::function<void()>& afterSettings = {})
{
    CheckSingleInstance(title);
    QApplication app(argc, argv);
    // The regional formats stay those of program start.
    (void)FormatSettings();
    InitAxoReg();
    // Loaded only: the AXO7 tools never write settings.
    LoadProgramSettings(program);
    if (afterSettings)
        afterSettings();
    int rc = 0;
    {
        TWindow window;
        AxoDlg().SetMainWindow(&window);
        TCloseOnSignal closeOnSignal([&window] { window.close(); });
        window.show();
        rc = QApplication::exec();
        AxoDlg().SetMainWindow(nullptr);
    }
    JoinAllJobs(kAxo7ToolExitBound);
    return rc;
}

}  // namespace axo
