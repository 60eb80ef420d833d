#include "programs/online/uOnlineProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceNotify.h"
#include "platform/uThread.h"
#include "programs/online/uOnlineDemo.h"
#include "programs/online/uOnlineMain.h"
#include "programs/online/uOnlineTexts.h"

#include <QApplication>

#include <chrono>

namespace axo::online {
namespace {
// At exit, how long the program waits for threads that were told to stop (real time).
constexpr std::chrono::milliseconds kExitBound{5000};
}  // namespace

int OnlineProgram(TOnlineFamily family, int argc, char** argv)
{
    const TOnlineConfig& config = OnlineConfig(family);
    InitAxoReg();
    LoadProgramSettings(config.Program);
    ApplyOnlineLanguage(RegMain().Language);
    if (config.ApplyLanguageToUnits)
        config.ApplyLanguageToUnits();
    // The regional formats stay those of program start.
    (void)FormatSettings();

    QApplication app(argc, argv);
    int rc = 0;
    {
        TForm1 window(config, [](TWindowHandle w) { return MakeDeviceNotify(w); });
        AxoDlg().SetMainWindow(&window);
        TCloseOnSignal closeOnSignal([&window] { window.close(); });
        window.show();
        StartDemoWhenAsked(window);
        rc = QApplication::exec();
        AxoDlg().SetMainWindow(nullptr);
    }
    StopPortSearch(kExitBound);
    JoinAllJobs(kExitBound);
    return rc;
}

}  // namespace axo::online
