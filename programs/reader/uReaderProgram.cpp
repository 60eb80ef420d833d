/*
 * Builds the start description for one read-out family from its config. Settings load before the
 * application, the language step applies the reader table and then any unit step, and jobs are
 * stopped at exit within five seconds.
 */
#include "programs/reader/uReaderProgram.h"

#include "common/uLanguage1V2.h"
#include "common/uSettingsValues.h"
#include "link/uAxoPortList.h"
#include "programs/reader/uReaderJobs.h"
#include "programs/reader/uReaderMain.h"
#include "programs/reader/uReaderTexts.h"

namespace axo::reader {

TProgramStart ReaderStart(TReaderFamily family)
{
    const TReaderConfig& config = ReaderConfig(family);
    // Both lambdas capture config by reference, so the object ReaderConfig returns must stay valid
    // for as long as the start description may call them.
    return {
        .Program = config.Program,
        .Settings = TSettingsLoad::BeforeApplication,
        .Language =
            [&config] {
                ApplyLanguage(ReaderLanguageTable(), RegMain().Language);
                // The unit step is optional; a family whose config leaves it empty gets only the
                // table.
                if (config.ApplyLanguageToUnits)
                    config.ApplyLanguageToUnits();
            },
        .Instance = {TInstanceRule::None, {}},
        .Jobs = TJobsAtExit::Stop,
        .ExitBound = std::chrono::milliseconds(5000),
        .EndPortSearch = StopPortSearch,
        .Window =
            [&config] { return std::make_unique<TOneProgramWindow<TfrmMain>>(config, DefaultReaderServices(config)); },
    };
}

}  // namespace axo::reader
