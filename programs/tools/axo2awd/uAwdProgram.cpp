#include "programs/tools/axo2awd/uAwdProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uWinTools1V4.h"
#include "platform/uOutputFile.h"
#include "platform/uThread.h"
#include "programs/tools/axo2awd/uMain.h"

#include <QApplication>

#include <chrono>

namespace axo::awd {
namespace {
// At exit, how long the program waits for a conversion that was told to stop (real time).
constexpr std::chrono::milliseconds kExitBound{5000};
}  // namespace

int Axo2AwdProgram(int argc, char** argv)
{
    InitAxoReg();
    QApplication app(argc, argv);
    // The arguments without those the application took for itself (-platform ...).
    SetCmdLineArgs(std::vector<std::string>(argv + 1, argv + argc));
    // The regional formats stay those of program start.
    (void)FormatSettings();
    LoadProgramSettings(TAxoProgram::axo2awd);
    // Its texts are German: so are Qt's own in its dialogs.
    LoadQtTranslations(0);
    int status = 0;
    int signalsSeen = 0;
    {
        TForm1 window(CmdLineArgs());
        AxoDlg().SetMainWindow(&window);
        // A signal to end asks the window to close, as its close button does.
        TCloseOnSignal closeOnSignal([&window] { window.close(); });
        window.show();
        QApplication::exec();
        status = window.ExitStatus();
        signalsSeen = TCloseOnSignal::Received();
        AxoDlg().SetMainWindow(nullptr);
    }
    // A further signal while the program ends stops the wait for the conversion, not the program.
    JoinAllJobs(kExitBound, true, [signalsSeen] { return TCloseOnSignal::Received() != signalsSeen; });
    // A conversion still running keeps the lines it wrote under its output's name.
    TOutputFile::SettleOpenOutputs();
    return ExitCodeOf(status);
}

}  // namespace axo::awd
