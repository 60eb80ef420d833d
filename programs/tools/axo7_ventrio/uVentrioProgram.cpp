#include "programs/tools/axo7_ventrio/uVentrioProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4Window.h"
#include "platform/uThread.h"
#include "programs/tools/axo7_ventrio/uMain.h"
#include "programs/tools/axo7_ventrio/uVentrioTexts.h"

#include <QApplication>

#include <chrono>

namespace axo::ventrio {
namespace {
// At exit, how long the program waits for a job that was told to stop (real time).
constexpr std::chrono::milliseconds kExitBound{5000};
}  // namespace

int Axo7VentrioProgram(int argc, char** argv)
{
    CheckSingleInstance(kVentrioTitle);
    QApplication app(argc, argv);
    // The regional formats stay those of program start.
    (void)FormatSettings();
    InitAxoReg();
    // Loaded only: the tool never writes settings.
    LoadProgramSettings(TAxoProgram::axo7_ventrio);
    ApplyVentrioLanguage(RegMain().Language);
    int rc = 0;
    {
        TForm1 window;
        AxoDlg().SetMainWindow(&window);
        TCloseOnSignal closeOnSignal([&window] { window.close(); });
        window.show();
        rc = QApplication::exec();
        AxoDlg().SetMainWindow(nullptr);
    }
    JoinAllJobs(kExitBound);
    return rc;
}

}  // namespace axo::ventrio
