#include "programs/setup/uCompactProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "link/uAxoPortList.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "platform/uThread.h"
#include "programs/setup/uCompactMain.h"

#include <QApplication>

#include <chrono>

namespace axo::setup {
namespace {
// At exit, how long the program waits for the port search and a running job (real time). The job
// is not told to stop: a start cut short between its stop and its arm would leave the logger stopped.
constexpr std::chrono::milliseconds kExitBound{15000};
}  // namespace

int CompactSetUpProgram(TCompactFamily family, int argc, char** argv)
{
    const TCompactConfig& config = CompactConfig(family);
    InitAxoReg();
    // Loaded only: these programs never write settings.
    LoadProgramSettings(config.Program);
    if (family == TCompactFamily::Axo42) {
        axo42::ApplyLanguageToUnits();
        axo42::AXOList().Add();
    } else {
        axo40::ApplyLanguageToUnits();
        axo40::AXOList().Add();
    }
    LoadQtTranslations(config.TextsLanguage);
    QApplication app(argc, argv);
    // The regional formats stay those of program start.
    (void)FormatSettings();
    int rc = 0;
    {
        TForm4 window(config, MakeDeviceNotify);
        AxoDlg().SetMainWindow(&window);
        TCloseOnSignal closeOnSignal([&window] { window.close(); });
        window.show();
        rc = QApplication::exec();
        AxoDlg().SetMainWindow(nullptr);
    }
    StopPortSearch(kExitBound);
    JoinAllJobs(kExitBound, false);
    return rc;
}

}  // namespace axo::setup
