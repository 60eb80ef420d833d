#include "programs/setup_intern/uInternProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4Window.h"
#include "link/uAxoPortList.h"
#include "loggers/axo42/uAXO42.h"
#include "platform/uThread.h"
#include "programs/setup/uForecast.h"
#include "programs/setup/uSetupFrame.h"
#include "programs/setup_intern/uAxis.h"
#include "programs/setup_intern/uCal.h"
#include "programs/setup_intern/uInternTexts.h"
#include "programs/setup_intern/uMain.h"
#include "programs/setup_intern/uOnline.h"
#include "programs/setup_intern/uShock.h"

#include <QApplication>

#include <chrono>

namespace axo::intern {
int Axo42SetInternProgram(int argc, char** argv)
{
    InitAxoReg();
    LoadProgramSettings(TAxoProgram::axo42_set_intern);
    ApplyLanguage(InternLanguageTable(), RegMain().Language);
    axo42::ApplyLanguageToUnits();
    if (!RegMain().MultipleInstances)
        CheckSingleInstance("AXO42 Setup ");
    (void)FormatSettings();

    QApplication app(argc, argv);
    int rc = 0;
    {
        setup::TfrmForecast forecast(setup::TForecastBuild::Reference);
        TfrmOnline online;
        TfrmMain window(&forecast, &online);
        TfrmAxisHelp axisHelp(&window);
        TfrmCal cal(&axisHelp, &window);
        TfrmShock shock(&window);
        window.SetDialogs(&cal, &shock);
        TCloseOnSignal closeOnSignal([&] {
            online.close();
            window.close();
        });
        rc = setup::RunMainWindow(window);
    }
    setup::EndSearchAndJobs();
    return rc;
}

}  // namespace axo::intern
