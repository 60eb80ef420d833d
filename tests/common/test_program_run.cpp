// The program routine's end on a signal, with a plain window in the test's application: a signal
// whose notifier is served before the message loop runs (while the window is made or shown, as a
// window that serves events then does) closes the window once the loop runs, and the routine ends.
#include "common/uAxoDlg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uProgramRun.h"
#include "tests/support/support_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace axo {
namespace {

// Where the signal's notifier is served on the window's thread.
enum class TServed { WhileTheWindowIsMade, OnceTheWindowIsMade, AsTheWindowShows, InTheLoop };

// Counts the socket notifiers' activations: the signal's byte has been read on the window's thread.
class TNotifierWatch : public QObject {
public:
    TNotifierWatch() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct && qobject_cast<QSocketNotifier*>(watched))
            ++activations_;
        return false;
    }
    int Activations() const { return activations_; }

private:
    int activations_ = 0;
};

// The signal comes and its notifier is served before anything else happens.
void SignalAndServe(int signal, const TNotifierWatch& watch)
{
    const int before = watch.Activations();
    ASSERT_EQ(::raise(signal), 0);
    ASSERT_TRUE(test::WaitUntil([&] { return watch.Activations() > before; })) << "the notifier was served";
}

class TSignalledWindow : public TProgramWindow {
public:
    TSignalledWindow(TServed served, std::function<void()> signal, int& closes)
        : served_(served), signal_(std::move(signal)), closes_(closes)
    {
        if (served_ == TServed::WhileTheWindowIsMade)
            signal_();
    }
    QWidget& Main() override { return main_; }
    void Shown() override
    {
        if (served_ == TServed::AsTheWindowShows)
            signal_();
    }
    void Close() override
    {
        ++closes_;
        TProgramWindow::Close();
    }

private:
    TServed served_;
    std::function<void()> signal_;
    int& closes_;
    QWidget main_;
};

TEST(ProgramRun, ASignalServedBeforeTheLoopClosesTheWindowOnceTheLoopRuns)
{
    struct TCase {
        const char* what;
        TServed served;
    };
    const TCase cases[] = {
        {"while the window is made", TServed::WhileTheWindowIsMade},
        {"once the window is made, before it shows", TServed::OnceTheWindowIsMade},
        {"as the window shows", TServed::AsTheWindowShows},
        {"in the loop", TServed::InTheLoop},
    };
    const std::pair<int, const char*> toEnd[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    TNotifierWatch watch;
    for (const TCase& c : cases) {
        for (const auto& [signal, name] : toEnd) {
            SCOPED_TRACE(std::string(name) + " served " + c.what);
            const int received = TCloseOnSignal::Received();
            int closes = 0;
            std::vector<std::string> steps;
            const auto signalNow = [signal, &watch] { SignalAndServe(signal, watch); };
            const TProgramStart start{
                .Program = TAxoProgram::axo_output,
                .Settings = TSettingsLoad::None,
                .Language = {},
                .Instance = {TInstanceRule::None, ""},
                .Jobs = TJobsAtExit::Stop,
                .ExitBound = std::chrono::milliseconds(5000),
                .EndPortSearch = {},
                .Window = [&] { return std::make_unique<TSignalledWindow>(c.served, signalNow, closes); },
            };
            SetProgramStepReport([&](TProgramStep step) {
                steps.emplace_back(ProgramStepName(step));
                if (step == TProgramStep::Window && c.served == TServed::OnceTheWindowIsMade)
                    signalNow();
                if (step != TProgramStep::Loop)
                    return;
                QWidget* main = AxoDlg().MainWindow();
                ASSERT_NE(main, nullptr);
                if (c.served == TServed::InTheLoop) {
                    signalNow();
                    return;
                }
                // A window closed before its loop runs would never end the loop.
                if (!main->isVisible() || closes != 0) {
                    ADD_FAILURE() << "the window closed before the loop ran";
                    QCoreApplication::exit(-1);
                    return;
                }
                // The close is due in this turn of the loop: what runs after it finds it made.
                QTimer::singleShot(0, main, [&closes] {
                    if (closes == 0) {
                        ADD_FAILURE() << "the loop runs on without the close the signal asked for";
                        QCoreApplication::exit(-1);
                    }
                });
            });
            const int rc = RunProgramWindows(start);
            SetProgramStepReport({});
            EXPECT_EQ(rc, 0) << "the window's close ended the loop";
            EXPECT_EQ(closes, 1) << "one close request, as from the close button";
            EXPECT_EQ(steps, (std::vector<std::string>{"window", "loop", "closed", "jobs"}));
            EXPECT_EQ(TCloseOnSignal::Received(), received + 1);
        }
    }
}

}  // namespace
}  // namespace axo
