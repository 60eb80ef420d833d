#include "programs/setup/uAxo880SetupProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4Window.h"
#include "link/uAxoPortList.h"
#include "platform/uThread.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880SetupTexts.h"
#include "programs/setup/uForecast.h"

#include <QApplication>

#include <chrono>

namespace axo::setup {
void CheckInstanceRule()
{
    if (!RegMain().MultipleInstances)
        CheckSingleInstance("AXO880 Setup ");
}

int Axo880SetupProgram(int argc, char** argv)
{
    InitAxoReg();
    LoadProgramSettings(TAxoProgram::axo880_set_up);
    ApplyLanguage(Axo880SetupLanguageTable(), RegMain().Language);
    CheckInstanceRule();
    // The regional formats stay those of program start.
    (void)FormatSettings();

    QApplication app(argc, argv);
    int rc = 0;
    {
        TfrmForecast forecast(TForecastBuild::Axo880);
        TfrmMain window(DefaultSetupServices(), &forecast);
        rc = RunMainWindow(window);
    }
    EndSearchAndJobs();
    return rc;
}

}  // namespace axo::setup
