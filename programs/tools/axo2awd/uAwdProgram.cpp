#include "programs/tools/axo2awd/uAwdProgram.h"

#include "common/uLanguage1V2.h"
#include "common/uWinTools1V4.h"
#include "platform/uOutputFile.h"
#include "programs/tools/axo2awd/uMain.h"

namespace axo::awd {
namespace {

class TAwdWindow : public TOneProgramWindow<TForm1> {
public:
    TAwdWindow() : TOneProgramWindow<TForm1>(CmdLineArgs()) {}
    // The last status, 8 bits as the process keeps them.
    int ExitCode(int) override { return ExitCodeOf(Window().ExitStatus()); }
};

}  // namespace

TProgramStart Axo2AwdStart()
{
    return {
        .Program = TAxoProgram::axo2awd,
        .Settings = TSettingsLoad::AfterApplication,
        // Its texts are German: so are Qt's own in its dialogs.
        .Language = [] { LoadQtTranslations(0); },
        .Instance = {TInstanceRule::None, {}},
        // A further signal while the program ends stops the wait for the conversion, not the program.
        .Jobs = TJobsAtExit::StopUntilFurtherSignal,
        .ExitBound = std::chrono::milliseconds(5000),
        .EndPortSearch = {},
        .Window = [] { return std::make_unique<TAwdWindow>(); },
        // The arguments without those the application took for itself (-platform ...).
        .ArgumentsOfApplication = true,
        // A conversion still running keeps the lines it wrote under its output's name.
        .AtEnd = [] { TOutputFile::SettleOpenOutputs(); },
    };
}

}  // namespace axo::awd
