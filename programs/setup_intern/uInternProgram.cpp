/*
 * Describes how axo42_set_intern starts. Settings load before the application, and then the
 * language table and the units are applied. A second instance is refused unless allowed. Jobs are
 * stopped at exit within 5 s, and the port search is ended.
 */
#include "programs/setup_intern/uInternProgram.h"

#include "common/uLanguage1V2.h"
#include "common/uSettingsValues.h"
#include "link/uAxoPortList.h"
#include "loggers/axo42/uAXO42.h"
#include "programs/setup/uForecast.h"
#include "programs/setup_intern/uAxis.h"
#include "programs/setup_intern/uCal.h"
#include "programs/setup_intern/uInternTexts.h"
#include "programs/setup_intern/uMain.h"
#include "programs/setup_intern/uOnline.h"
#include "programs/setup_intern/uShock.h"

namespace axo::intern {
namespace {

// Members are built in declaration order. The forecast and online windows must exist before the
// main window takes their addresses, and the help, calibration and shock dialogs take the main
// window as parent.
class TInternWindows : public TProgramWindow {
public:
    TInternWindows() { window_.SetDialogs(&cal_, &shock_); }
    QWidget& Main() override { return window_; }
    // The online window first: it ends its own job before the main window goes.
    void Close() override
    {
        online_.close();
        window_.close();
    }

private:
    setup::TfrmForecast forecast_{setup::TForecastBuild::Reference};
    TfrmOnline online_;
    TfrmMain window_{&forecast_, &online_};
    TfrmAxisHelp axisHelp_{&window_};
    TfrmCal cal_{&axisHelp_, &window_};
    TfrmShock shock_{&window_};
};

}  // namespace

TProgramStart Axo42SetInternStart()
{
    return {
        .Program = TAxoProgram::axo42_set_intern,
        .Settings = TSettingsLoad::BeforeApplication,
        .Language =
            [] {
                ApplyLanguage(InternLanguageTable(), RegMain().Language);
                axo42::ApplyLanguageToUnits();
            },
        .Instance = {TInstanceRule::UnlessAllowed, "AXO42 Setup "},
        .Jobs = TJobsAtExit::Stop,
        .ExitBound = std::chrono::milliseconds(5000),
        .EndPortSearch = StopPortSearch,
        .Window = [] { return std::make_unique<TInternWindows>(); },
    };
}

}  // namespace axo::intern
