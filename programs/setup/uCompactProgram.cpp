/*
 * Builds the start record of a compact set-up program for one family: the family's fixed
 * configuration gives the program record, the translation language and the window, while the
 * family alone picks the unit texts and the logger module to register. Both families share the
 * settings load, no instance rule, the port-search end, and jobs left to run out within a 15000 ms
 * exit bound.
 */
#include "programs/setup/uCompactProgram.h"

#include "common/uLanguage1V2.h"
#include "link/uAxoPortList.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "platform/uDeviceNotify.h"
#include "programs/setup/uCompactMain.h"

namespace axo::setup {

TProgramStart CompactSetUpStart(TCompactFamily family)
{
    const TCompactConfig& config = CompactConfig(family);
    const bool axo42 = family == TCompactFamily::Axo42;
    return {
        // Loaded only: these programs never write settings.
        .Program = config.Program,
        .Settings = TSettingsLoad::BeforeApplication,
        .Language =
            [axo42, &config] {
                // Unit texts are set first, then the Qt translations of the family's language are
                // loaded.
                if (axo42)
                    axo42::ApplyLanguageToUnits();
                else
                    axo40::ApplyLanguageToUnits();
                LoadQtTranslations(config.TextsLanguage);
            },
        .Instance = {TInstanceRule::None, {}},
        // A start cut short between its stop and its arm would leave the logger stopped.
        .Jobs = TJobsAtExit::RunOut,
        .ExitBound = std::chrono::milliseconds(15000),
        .EndPortSearch = StopPortSearch,
        .Window = [&config] { return std::make_unique<TOneProgramWindow<TForm4>>(config, MakeDeviceNotify); },
        .Modules =
            [axo42] {
                if (axo42)
                    axo42::AXOList().Add();
                else
                    axo40::AXOList().Add();
            },
    };
}

}  // namespace axo::setup
