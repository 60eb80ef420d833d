/*
 * Fills the start record of the AXO880 set-up program. Settings load before the application, and
 * the language is applied from the program's text table and the stored choice. Jobs stop at exit
 * within 5000 ms, and the window factory builds the forecast and main windows.
 */
#include "programs/setup/uAxo880SetupProgram.h"

#include "common/uLanguage1V2.h"
#include "common/uSettingsValues.h"
#include "link/uAxoPortList.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uAxo880SetupTexts.h"
#include "programs/setup/uForecast.h"

namespace axo::setup {
namespace {

class TAxo880SetupWindows : public TProgramWindow {
public:
    QWidget& Main() override { return window_; }

private:
    // Declared before window_, so it is built first and window_ receives the address of a live
    // object; members are destroyed in reverse order, so window_ goes first.
    TfrmForecast forecast_{TForecastBuild::Axo880};
    TfrmMain window_{DefaultSetupServices(), &forecast_};
};

}  // namespace

TProgramStart Axo880SetupStart()
{
    return {
        .Program = TAxoProgram::axo880_set_up,
        .Settings = TSettingsLoad::BeforeApplication,
        .Language = [] { ApplyLanguage(Axo880SetupLanguageTable(), RegMain().Language); },
        .Instance = {TInstanceRule::UnlessAllowed, "AXO880 Setup "},
        .Jobs = TJobsAtExit::Stop,
        .ExitBound = std::chrono::milliseconds(5000),
        .EndPortSearch = StopPortSearch,
        .Window = [] { return std::make_unique<TAxo880SetupWindows>(); },
    };
}

}  // namespace axo::setup
