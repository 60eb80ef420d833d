// How every program of the suite starts and ends. A program gives a description of its start and
// calls RunProgram; the routine takes the steps in the one order all programs share and leaves out
// only what the description says the program has no use for:
//   the signals to end (SIGTERM, SIGINT, SIGHUP) caught, and a file-size limit made a write error;
//   the instance check, for programs that check before anything else (the AXO7 tools);
//   the modules' start (the settings store's base key, the program's logger list);
//   the settings, for programs that load them before the application;
//   the language (the text table and Qt's own texts);
//   the instance check, for programs that refuse a second instance unless the settings allow it;
//   the application (and the regional formats of program start, and the command line it leaves);
//   the settings and the language, for programs that load the settings after the application;
//   the windows, which close on those signals, the dialogs' owner, the message loop (a signal that
//   came before the windows ends the program without them, with its usual code);
//   at the end the port search and the jobs, within the program's exit bound.
// A signal closes the windows the way their close button does: a write holds the close up to its
// bound, the window saves its settings as it goes, and the exit code is the program's own.
// Every member without a default must be given (the build treats a missing one as an error).
#pragma once

#include "common/uSettingsCatalog.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

class QWidget;

namespace axo {

enum class TSettingsLoad {
    BeforeApplication,
    AfterApplication,
    None,
};

enum class TInstanceRule {
    None,
    // A second start brings the first window to the front and ends, unless "MultipleInstances" is on.
    UnlessAllowed,
    // The same, always, before anything else.
    AlwaysFirst,
};

struct TInstance {
    TInstanceRule Rule;
    std::string_view Title;  // the name the instances know each other by
};

enum class TJobsAtExit {
    // Told to stop and waited for up to the exit bound.
    Stop,
    // The same, but a further signal while the program waits ends the wait.
    StopUntilFurtherSignal,
    // Not told to stop: a running job ends by itself within the bound (a start cut short between
    // its stop and its arm would leave the logger stopped).
    RunOut,
};

// The windows a program makes: they live from the window step to the end of the message loop.
class TProgramWindow {
public:
    virtual ~TProgramWindow() = default;
    // The main window: shown, owner of the dialogs, its close ends the program.
    virtual QWidget& Main() = 0;
    // Runs once the main window shows.
    virtual void Shown() {}
    // A signal to end: the windows get a close request, as from their close buttons.
    virtual void Close();
    // The exit code, from the message loop's.
    virtual int ExitCode(int loopCode) { return loopCode; }
};

// A program of one window, made with args.
template <class TWindow>
class TOneProgramWindow : public TProgramWindow {
public:
    template <class... TArgs>
    explicit TOneProgramWindow(TArgs&&... args) : window_(std::forward<TArgs>(args)...)
    {
    }
    QWidget& Main() override { return window_; }
    TWindow& Window() { return window_; }

private:
    TWindow window_;
};

using TMakeProgramWindow = std::function<std::unique_ptr<TProgramWindow>()>;

template <class TWindow, class... TArgs>
TMakeProgramWindow OneWindow(TArgs... args)
{
    return [=] { return std::make_unique<TOneProgramWindow<TWindow>>(args...); };
}

struct TProgramStart {
    // Its settings key and save point.
    TAxoProgram Program;
    TSettingsLoad Settings;
    // The text table and Qt's own texts; runs after the settings.
    std::function<void()> Language;
    TInstance Instance;
    TJobsAtExit Jobs;
    // How long the end waits for the port search and the jobs (real time).
    std::chrono::milliseconds ExitBound;
    // Ends the program's port search within the bound; empty for programs that do not search.
    std::function<bool(std::chrono::milliseconds)> EndPortSearch;
    TMakeProgramWindow Window;
    // The logger programs' own part of the modules' start (the records of the logger list).
    std::function<void()> Modules = {};
    // The command line is what the application leaves of it (without -platform and the like).
    bool ArgumentsOfApplication = false;
    // The last step, after the jobs (outputs a job still held).
    std::function<void()> AtEnd = {};
};

// The steps as the routine takes them, for a test to follow.
enum class TProgramStep {
    Signals,
    Instance,
    Modules,
    Settings,
    Language,
    Application,
    Window,
    Loop,
    Closed,
    PortSearch,
    Jobs,
};
std::string_view ProgramStepName(TProgramStep step);

// Where the steps are reported; by default nowhere, or with AXO_REPORT_STEPS set in the
// environment to stdout, a line "step: " and the step's name each.
void SetProgramStepReport(std::function<void(TProgramStep)> report);

// The instance rule on its own: returns only when this start may go on (AlwaysFirst and
// UnlessAllowed alike; None always goes on).
void CheckInstanceRule(const TInstance& instance);

// Runs the program; returns its exit code.
int RunProgram(const TProgramStart& start, int argc, char** argv);

// The steps from the windows on, for the application that exists now.
int RunProgramWindows(const TProgramStart& start);

}  // namespace axo
