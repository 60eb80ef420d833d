/*
 * Builds the start of an online viewer for a family: settings loaded before the application, the
 * viewer's language together with the family's unit hook, jobs stopped at exit within five
 * seconds, the port search ended, and a window made from the family's config that starts the demo
 * once it is shown.
 */
#include "programs/online/uOnlineProgram.h"

#include "common/uSettingsValues.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceNotify.h"
#include "programs/online/uOnlineDemo.h"
#include "programs/online/uOnlineMain.h"
#include "programs/online/uOnlineTexts.h"

namespace axo::online {
namespace {

class TOnlineWindow : public TOneProgramWindow<TForm1> {
public:
    explicit TOnlineWindow(const TOnlineConfig& config)
        : TOneProgramWindow<TForm1>(config, [](TWindowHandle w) { return MakeDeviceNotify(w); })
    {
    }
    void Shown() override { StartDemoWhenAsked(Window()); }
};

}  // namespace

TProgramStart OnlineStart(TOnlineFamily family)
{
    // The lambdas below keep a reference to this config, so it must outlive the start they belong
    // to.
    const TOnlineConfig& config = OnlineConfig(family);
    return {
        .Program = config.Program,
        .Settings = TSettingsLoad::BeforeApplication,
        .Language =
            [&config] {
                ApplyOnlineLanguage(RegMain().Language);
                if (config.ApplyLanguageToUnits)
                    config.ApplyLanguageToUnits();
            },
        .Instance = {TInstanceRule::None, {}},
        .Jobs = TJobsAtExit::Stop,
        .ExitBound = std::chrono::milliseconds(5000),
        .EndPortSearch = StopPortSearch,
        .Window = [&config] { return std::make_unique<TOnlineWindow>(config); },
    };
}

}  // namespace axo::online
