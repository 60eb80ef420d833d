#include "common/uProgramRun.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "common/uWinTools1V4Window.h"
#include "platform/uThread.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace axo {
namespace {

std::function<void(TProgramStep)>& StepReport()
{
    static std::function<void(TProgramStep)> report = [] {
        const char* on = std::getenv("AXO_REPORT_STEPS");
        if (!on || !*on)
            return std::function<void(TProgramStep)>();
        return std::function<void(TProgramStep)>([](TProgramStep step) {
            std::printf("step: %.*s\n", static_cast<int>(ProgramStepName(step).size()), ProgramStepName(step).data());
            std::fflush(stdout);
        });
    }();
    return report;
}

void Step(TProgramStep step)
{
    if (const auto& report = StepReport())
        report(step);
}

int RunWindows(const TProgramStart& start, int signalsBefore);

// The first step (the program's registration may have taken it before main): returns how many
// signals had come before (none, in a program of its own).
int CatchSignals()
{
    const int before = TCloseOnSignal::CatchFromStart();
    Step(TProgramStep::Signals);
    return before;
}

void CheckInstance(const TProgramStart& start, TInstanceRule when)
{
    if (start.Instance.Rule != when)
        return;
    CheckInstanceRule(start.Instance);
    Step(TProgramStep::Instance);
}

void LoadSettingsAndLanguage(const TProgramStart& start, TSettingsLoad when)
{
    if (start.Settings != when && !(when == TSettingsLoad::AfterApplication && start.Settings == TSettingsLoad::None))
        return;
    if (start.Settings != TSettingsLoad::None) {
        LoadProgramSettings(start.Program);
        Step(TProgramStep::Settings);
    }
    if (start.Language) {
        start.Language();
        Step(TProgramStep::Language);
    }
}

}  // namespace

void CheckInstanceRule(const TInstance& instance)
{
    if (instance.Rule == TInstanceRule::None)
        return;
    if (instance.Rule == TInstanceRule::UnlessAllowed && RegMain().MultipleInstances)
        return;
    CheckSingleInstance(instance.Title);
}

void TProgramWindow::Close()
{
    Main().close();
}

std::string_view ProgramStepName(TProgramStep step)
{
    switch (step) {
    case TProgramStep::Instance: return "instance";
    case TProgramStep::Modules: return "modules";
    case TProgramStep::Settings: return "settings";
    case TProgramStep::Language: return "language";
    case TProgramStep::Application: return "application";
    case TProgramStep::Window: return "window";
    case TProgramStep::Signals: return "signals";
    case TProgramStep::Loop: return "loop";
    case TProgramStep::Closed: return "closed";
    case TProgramStep::PortSearch: return "search";
    case TProgramStep::Jobs: return "jobs";
    }
    return "?";
}

void SetProgramStepReport(std::function<void(TProgramStep)> report)
{
    StepReport() = std::move(report);
}

int RunProgram(const TProgramStart& start, int argc, char** argv)
{
    // Before anything else: a logout in the first milliseconds ends the program as it plans to.
    const int signalsBefore = CatchSignals();
    CheckInstance(start, TInstanceRule::AlwaysFirst);
    // The settings store's base key: a program without settings leaves it alone.
    if (start.Settings != TSettingsLoad::None)
        InitAxoReg();
    if (start.Modules)
        start.Modules();
    Step(TProgramStep::Modules);
    LoadSettingsAndLanguage(start, TSettingsLoad::BeforeApplication);
    CheckInstance(start, TInstanceRule::UnlessAllowed);

    QApplication app(argc, argv);
    if (start.ArgumentsOfApplication)
        SetCmdLineArgs(std::vector<std::string>(argv + 1, argv + argc));
    // The regional formats stay those of program start.
    (void)FormatSettings();
    Step(TProgramStep::Application);
    LoadSettingsAndLanguage(start, TSettingsLoad::AfterApplication);
    return RunWindows(start, signalsBefore);
}

int RunProgramWindows(const TProgramStart& start)
{
    return RunWindows(start, TCloseOnSignal::Received());
}

namespace {

int RunWindows(const TProgramStart& start, int signalsBefore)
{
    int rc = 0;
    int signalsSeen = 0;
    {
        // The signals reach the window from before it is made: a window may start its work as it is
        // made (the converter's command-line run), and a signal then must end that work the way the
        // close button does, not end the process with the default action.
        TProgramWindow* toClose = nullptr;
        bool closeAsked = false;
        TCloseOnSignal closeOnSignal([&toClose, &closeAsked] {
            // Before any loop runs, a close would come before the loop it is to end: it waits for it.
            if (toClose && QThread::currentThread()->loopLevel() > 0)
                toClose->Close();
            else
                closeAsked = true;
        });
        // One that came before: the program ends with its usual code without making the window.
        if (TCloseOnSignal::Received() == signalsBefore) {
            const std::unique_ptr<TProgramWindow> windows = start.Window();
            QWidget& main = windows->Main();
            AxoDlg().SetMainWindow(&main);
            toClose = windows.get();
            Step(TProgramStep::Window);
            main.show();
            windows->Shown();
            // Posted last before the loop, so it runs in the loop: a close asked for before goes now.
            QTimer::singleShot(0, &main, [&windows, &closeAsked] {
                Step(TProgramStep::Loop);
                if (std::exchange(closeAsked, false))
                    windows->Close();
            });
            const int loopCode = QApplication::exec();
            toClose = nullptr;
            rc = windows->ExitCode(loopCode);
            AxoDlg().SetMainWindow(nullptr);
        }
        signalsSeen = TCloseOnSignal::Received();
    }
    Step(TProgramStep::Closed);
    if (start.EndPortSearch) {
        start.EndPortSearch(start.ExitBound);
        Step(TProgramStep::PortSearch);
    }
    switch (start.Jobs) {
    case TJobsAtExit::Stop: JoinAllJobs(start.ExitBound); break;
    case TJobsAtExit::StopUntilFurtherSignal:
        JoinAllJobs(start.ExitBound, true, [signalsSeen] { return TCloseOnSignal::Received() != signalsSeen; });
        break;
    case TJobsAtExit::RunOut: JoinAllJobs(start.ExitBound, false); break;
    }
    Step(TProgramStep::Jobs);
    if (start.AtEnd)
        start.AtEnd();
    return rc;
}

}  // namespace

}  // namespace axo
