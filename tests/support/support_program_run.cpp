/*
 * Runs the program's windows through RunProgramWindows with a step report hook that is set before
 * the run and cleared after it. At the Loop step the hook watches the main window with an event
 * filter that counts close events and reads the shown text at the first hide, then runs the script
 * on it. A fatal failure in the script ends the loop with exit code -1.
 */
#include "tests/support/support_program_run.h"

#include "common/uAxoDlg1V0.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace axo::test {
namespace {

// Sees the close requests and the first hide of the window it watches.
class TCloseWatch : public QObject {
public:
    explicit TCloseWatch(std::function<void()> onHide) : onHide_(std::move(onHide)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++closeRequests_;
        if (event->type() == QEvent::Hide && onHide_)
            std::exchange(onHide_, {})();
        // Returns false so the window still gets each event it watches.
        return false;
    }
    int CloseRequests() const { return closeRequests_; }

private:
    std::function<void()> onHide_;
    int closeRequests_ = 0;
};

}  // namespace

TProgramWindowsRun RunProgramWindowsScripted(const TProgramStart& start, const TProgramScript& script,
                                             const std::function<std::string(QWidget&)>& shown)
{
    TProgramWindowsRun run;
    std::unique_ptr<TCloseWatch> watch;
    SetProgramStepReport([&](TProgramStep step) {
        if (step != TProgramStep::Loop)
            return;
        QWidget* main = AxoDlg().MainWindow();
        ASSERT_NE(main, nullptr) << "the main window owns the dialogs while the loop runs";
        watch = std::make_unique<TCloseWatch>([&run, &shown, main] { run.ShownAtClose = shown(*main); });
        main->installEventFilter(watch.get());
        script(*main, [&watch] { return watch->CloseRequests() > 0; });
        run.Scripted = !::testing::Test::HasFatalFailure();
        // A script cut short leaves the program in no state it would end from by itself.
        if (!run.Scripted)
            QCoreApplication::exit(-1);
    });
    run.ExitCode = RunProgramWindows(start);
    SetProgramStepReport({});
    return run;
}

}  // namespace axo::test
