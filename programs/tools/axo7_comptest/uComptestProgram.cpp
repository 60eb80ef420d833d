#include "programs/tools/axo7_comptest/uComptestProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uRegional.h"
#include "common/uWinTools1V4Window.h"
#include "platform/uThread.h"
#include "programs/tools/axo7_comptest/uComptestTexts.h"
#include "programs/tools/axo7_comptest/uMain.h"

#include <QApplication>

#include <chrono>

namespace axo::comptest {
namespace {
// At exit, how long the program waits for a job that was told to stop (real time).
constexpr std::chrono::milliseconds kExitBound{5000};
}  // namespace

int Axo7ComptestProgram(int argc, char** argv)
{
    CheckSingleInstance(text::Title);
    QApplication app(argc, argv);
    // The regional formats stay those of program start.
    (void)FormatSettings();
    InitAxoReg();
    // Loaded only: the tool uses the main key's port and never writes settings.
    LoadProgramSettings(TAxoProgram::axo7_comptest);
    int rc = 0;
    {
        TfrmMain window;
        AxoDlg().SetMainWindow(&window);
        TCloseOnSignal closeOnSignal([&window] { window.close(); });
        window.show();
        rc = QApplication::exec();
        AxoDlg().SetMainWindow(nullptr);
    }
    JoinAllJobs(kExitBound);
    return rc;
}

}  // namespace axo::comptest
