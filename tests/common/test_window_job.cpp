// The window-job object alone, in a window of its own with a read, a write, an exit and a page's read
// button: the close decision, the failure text and the focus for each job kind and order of events.
#include "common/uAxoDlgFake.h"
#include "common/uCloseOnSignal.h"
#include "common/uCloseWait.h"
#include "common/uLangText.h"
#include "common/uWindowJob.h"
#include "link/uJobEvents.h"
#include "tests/support/support_timer.h"
#include "tests/support/support_wait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace axo;

namespace {

enum TKind : int { kRead = 1, kWrite = 2, kFormat = 3 };

const std::string kLine = "Der Schreibvorgang wurde nicht beendet: der AXO enthält jetzt möglicherweise "
                          "unvollständige Einstellungen. Bitte erneut schreiben !";

const TJobCloseBound kBounds[] = {{kWrite, 30000}, {kFormat, 180000}};

class TJobWindow : public QMainWindow {
public:
    explicit TJobWindow(const TWindowJobRules& rules)
        : job(this, rules,
              {.Done =
                   [this](int) {
                       Idle();
                       if (followUps > 0) {
                           --followUps;
                           Start(kWrite);
                       }
                   },
               .Failed =
                   [this](int, const TJobFailure& failure) {
                       Idle();
                       return TJobFailureReport{.Status = failure.Message,
                                                .Box = boxes ? std::optional(failure.Message) : std::nullopt};
                   },
               .Status = [this](const std::string& text) { status = text; },
               .PageRead = [this](int) { return pageReadTarget; }})
    {
        auto* central = new QWidget(this);
        setCentralWidget(central);
        auto* v = new QVBoxLayout(central);
        for (auto [b, name] : {std::pair{&read, "btnRead"}, {&write, "btnWrite"}, {&exit, "btnExit"},
                               {&pageRead, "btnPageRead"}}) {
            *b = new QPushButton(name, central);
            (*b)->setObjectName(name);
            (*b)->setAutoDefault(true);
            v->addWidget(*b);
        }
        connect(read, &QPushButton::clicked, this, [this] { ++pressed; });
        connect(write, &QPushButton::clicked, this, [this] { ++pressed; });
        connect(pageRead, &QPushButton::clicked, this, [this] { ++pressed; });
        connect(exit, &QPushButton::clicked, this, [this] {
            ++pressed;
            close();
        });
        job.SetFocusTargets(read);
        pageReadTarget = pageRead;
    }

    // A job starts the way a window starts one: through the object, which parks the focus before
    // the job's buttons go.
    void Start(int kind)
    {
        kind_ = kind;
        job.Start(kind, [this] {
            control = std::make_shared<TJobControl>();
            control->SetState(TJobState::Running);
            for (QPushButton* b : {read, write, pageRead})
                b->setEnabled(false);
            return TJobHandle(control);
        });
    }
    // The job thread's messages, as it posts them.
    void WriteBegins() { job.Message(TMessage{kMsgJob, evWriteBegins, kind_}); }
    void End(const std::optional<std::string>& failure)
    {
        control->SetState(TJobState::Finished);
        if (failure)
            job.Message(TMessage{kMsgJob, evJobError, 5, std::make_shared<TJobFailure>(5, *failure)});
        else
            job.Message(TMessage{kMsgJob, evJobDone, kind_});
    }

    TWindowJob job;
    std::shared_ptr<TJobControl> control;
    QPushButton* read = nullptr;
    QPushButton* write = nullptr;
    QPushButton* exit = nullptr;
    QPushButton* pageRead = nullptr;
    QAbstractButton* pageReadTarget = nullptr;
    std::vector<TCloseDecision> decisions;
    std::string status;
    bool boxes = false;
    int followUps = 0;  // jobs the done message begins
    int pressed = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        decisions.push_back(job.CloseRequested());
        if (decisions.back() == TCloseDecision::Close)
            event->accept();
        else
            event->ignore();
    }

private:
    void Idle()
    {
        for (QPushButton* b : {read, write, pageRead})
            b->setEnabled(true);
    }

    int kind_ = 0;
};

enum class TStep { Read, Write, Format, WriteBegins, Done, Failed, Cancelled, Close, BoundPasses, StopDelayPasses };

using D = TCloseDecision;

struct TCase {
    const char* name;
    std::vector<TStep> steps;
    std::vector<TCloseDecision> decisions;
    bool toldToStop;
    std::optional<std::string> box;  // the error box shown, none when none
    long bound;                      // the nominal bound of the close that waited, 0 when none
    bool open;                       // the window is still open at the end
    const char* focus;               // the focus at the end (when open)
    std::string status;              // the failure text, when the job failed
};

TEST(WindowJob, CloseDecisionTextAndFocusForEachJobAndOrderOfEvents)
{
    using enum TStep;
    const TCase cases[] = {
        {"no job: the close goes", {Close}, {D::Close}, false, {}, 0, false, "", ""},
        {"read done", {Read, Done}, {}, false, {}, 0, true, "btnPageRead", ""},
        {"read failed: no line", {Read, Failed}, {}, false, {}, 0, true, "btnPageRead", "Fehler"},
        {"close during a read: stop, refuse, close from the timer",
         {Read, Close, Close, StopDelayPasses},
         {D::Stopping, D::Stopping, D::Close},
         true, {}, 0, false, "", ""},
        {"read ends during the stop delay: the timer still closes",
         {Read, Close, Cancelled, StopDelayPasses},
         {D::Stopping, D::Close},
         true, {}, 0, false, "", "Abbruch"},
        {"write done", {Write, WriteBegins, Done}, {}, false, {}, 0, true, "btnPageRead", ""},
        {"write failed before its first write request", {Write, Failed}, {}, false, {}, 0, true, "btnPageRead",
         "Fehler"},
        {"write failed after it began", {Write, WriteBegins, Failed}, {}, false, {}, 0, true, "btnPageRead",
         "Fehler " + kLine},
        {"write cancelled after it began", {Write, WriteBegins, Cancelled}, {}, false, {}, 0, true, "btnPageRead",
         "Abbruch " + kLine},
        {"close before the write begins, write done: closes after it",
         {Write, Close, WriteBegins, Done},
         {D::Wait, D::Close},
         false, {}, 30000, false, "", ""},
        {"close after the write began, write done", {Write, WriteBegins, Close, Close, Done},
         {D::Wait, D::Wait, D::Close}, false, {}, 30000, false, "", ""},
        {"close after the write began, bound passes: stop, say so, close",
         {Write, WriteBegins, Close, BoundPasses},
         {D::Wait, D::Close},
         true, "Abbruch\r\n" + kLine, 30000, false, "", ""},
        {"close before the write began, bound passes: nothing written, nothing said",
         {Write, Close, BoundPasses},
         {D::Wait, D::Close},
         true, {}, 30000, false, "", ""},
        {"close during a format: 180 s", {Format, WriteBegins, Close, BoundPasses}, {D::Wait, D::Close}, true,
         "Abbruch\r\n" + kLine, 180000, false, "", ""},
        {"a read after a failed write has no line", {Write, WriteBegins, Failed, Read, Failed}, {}, false, {}, 0,
         true, "btnPageRead", "Fehler"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TScopedDialogFake dialogs;
        if (c.box)
            dialogs->PressEnter();
        TJobWindow w({.Bounds = kBounds, .StopDelayMs = 1000, .StoppedText = [] { return std::string("Abbruch"); }});
        w.show();
        w.activateWindow();
        w.read->setFocus();
        long bound = 0;
        for (TStep s : c.steps) {
            switch (s) {
            case Read: w.Start(kRead); break;
            case Write: w.Start(kWrite); break;
            case Format: w.Start(kFormat); break;
            case WriteBegins: w.WriteBegins(); break;
            case Done: w.End(std::nullopt); break;
            case Failed: w.End("Fehler"); break;
            case Cancelled: w.End("Abbruch"); break;
            case Close: w.close(); break;
            case BoundPasses:
            case StopDelayPasses: {
                const test::TTimerWatch timer(w, s == BoundPasses ? "CloseWaitTimer" : "CloseStopTimer");
                ASSERT_TRUE(timer.Timer()->isActive());
                if (s == BoundPasses)
                    bound = timer.NominalMs();
                else
                    EXPECT_EQ(timer.NominalMs(), 1000);
                timer.Timer()->start(0);
                ASSERT_TRUE(test::WaitUntil([&] { return timer.Fired() == 1; }));
                break;
            }
            }
        }
        if (c.bound && !bound) {
            const test::TTimerWatch timer(w, "CloseWaitTimer");
            bound = timer.NominalMs();
        }
        EXPECT_EQ(w.decisions, c.decisions);
        EXPECT_EQ(w.control && w.control->TerminateRequested(), c.toldToStop);
        EXPECT_EQ(bound, c.bound);
        EXPECT_EQ(w.isVisible(), c.open);
        EXPECT_EQ(w.status, c.status);
        if (c.box) {
            ASSERT_EQ(dialogs->Calls().size(), 1u);
            EXPECT_EQ(dialogs->Last().Message.Text, *c.box);
            EXPECT_EQ(dialogs->Last().Message.Type, TMsgDlgType::mtError);
        } else {
            EXPECT_TRUE(dialogs->Calls().empty());
        }
        EXPECT_TRUE(dialogs->Problems().empty());
        if (c.open) {
            ASSERT_NE(w.focusWidget(), nullptr);
            EXPECT_EQ(w.focusWidget()->objectName().toStdString(), c.focus);
        }
    }
}

// A further close during a write (the user again, a second signal) keeps the bound of the first:
// five closes 2 s (nominal) apart, and the wait still ends 30 s after the first, not after the last.
TEST(WindowJob, FurtherClosesDuringAWriteKeepTheFirstClosesBound)
{
    const TScopedClock clock(0.1);
    TScopedDialogFake dialogs;
    dialogs->PressEnter();
    TJobWindow w({.Bounds = kBounds, .StoppedText = [] { return std::string("Abbruch"); }});
    w.show();
    w.Start(kWrite);
    w.WriteBegins();
    const int64_t first = Clock()->NowMs();
    EXPECT_FALSE(w.close());
    const test::TTimerWatch bound(w, "CloseWaitTimer");
    for (int k = 1; k < 5; ++k) {
        ASSERT_TRUE(test::WaitUntil([&] { return Clock()->NowMs() - first >= 2000 * k; }));
        ASSERT_TRUE(w.isVisible());
        EXPECT_FALSE(w.close());
    }
    ASSERT_TRUE(bound.Timer()->isActive());
    const double left = bound.Timer()->remainingTime() / Clock()->Scale();
    EXPECT_LT(left, 27000) << "the last close began the bound again";
    ASSERT_TRUE(test::WaitUntil([&] { return !w.isVisible(); }));
    EXPECT_EQ(bound.Fired(), 1);
    EXPECT_GE(Clock()->NowMs() - first, 27000) << "30 s, which a coarse timer may end a little early";
    EXPECT_EQ(w.decisions, (std::vector<TCloseDecision>{D::Wait, D::Wait, D::Wait, D::Wait, D::Wait, D::Close}));
    EXPECT_TRUE(w.control->TerminateRequested());
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Last().Message.Text, "Abbruch\r\n" + kLine);
}

// The window's own read button takes the focus when the page's cannot, or the job has none.
TEST(WindowJob, FocusAfterAJobWithoutThePagesReadButton)
{
    TJobWindow w({.Bounds = kBounds});
    w.show();
    w.activateWindow();
    w.pageReadTarget = nullptr;
    w.Start(kRead);
    w.End(std::nullopt);
    EXPECT_EQ(w.focusWidget(), w.read);
    w.pageReadTarget = w.pageRead;
    w.Start(kRead);
    w.pageRead->setVisible(false);
    w.End(std::nullopt);
    EXPECT_EQ(w.focusWidget(), w.read);
}

// A window's failure texts are the ones its message carries: two failures handled one after the
// other each show their own message, in the status line and in the box.
TEST(WindowJob, EachFailureShowsTheTextOfItsOwnMessage)
{
    TScopedDialogFake dialogs;
    dialogs->PressEnter();
    dialogs->PressEnter();
    TJobWindow w({.Bounds = kBounds});
    w.boxes = true;
    w.show();
    w.Start(kRead);
    w.End("first: /dev/ttyUSB0: Input/output error");
    EXPECT_EQ(w.status, "first: /dev/ttyUSB0: Input/output error");
    w.Start(kWrite);
    w.WriteBegins();
    w.End("second");
    EXPECT_EQ(w.status, "second " + kLine);
    ASSERT_EQ(dialogs->Calls().size(), 2u);
    EXPECT_EQ(dialogs->Calls()[0].Message.Text, "first: /dev/ttyUSB0: Input/output error");
    EXPECT_EQ(dialogs->Calls()[1].Message.Text, "second\r\n" + kLine);
}

// A follow-up job begun on the done message keeps the focus parked and the close waiting for it.
TEST(WindowJob, AFollowUpJobKeepsTheCloseWaiting)
{
    TJobWindow w({.Bounds = kBounds});
    w.show();
    w.Start(kWrite);
    w.followUps = 1;
    EXPECT_FALSE(w.close());
    w.End(std::nullopt);
    EXPECT_TRUE(w.job.Active());
    EXPECT_TRUE(w.job.CloseWaiting());
    EXPECT_TRUE(w.isVisible());
    w.End(std::nullopt);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.decisions, (std::vector<TCloseDecision>{D::Wait, D::Close}));
}

// Without a stop delay a close during a job the close may cut short goes at once, and the job is
// left to the window; with a second close allowed, the second close during the delay goes; a
// window that refuses a close while its job runs closes only after it.
TEST(WindowJob, CloseRulesOtherThanTheStopDelay)
{
    {
        TJobWindow w({.Bounds = kBounds});
        w.show();
        w.Start(kRead);
        EXPECT_TRUE(w.close());
        EXPECT_FALSE(w.control->TerminateRequested());
    }
    {
        TJobWindow w({.Bounds = kBounds, .StopDelayMs = 1000, .SecondCloseGoes = true});
        w.show();
        w.Start(kRead);
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.job.Closing());
        EXPECT_TRUE(w.close());
        EXPECT_EQ(w.decisions, (std::vector<TCloseDecision>{D::Stopping, D::Close}));
    }
    {
        // Once a close was asked for, a later one is refused, even when the first went without a job.
        TJobWindow w({.Bounds = kBounds, .StopDelayMs = 1000, .LaterCloseRefused = true});
        w.show();
        EXPECT_FALSE(w.job.CloseAsked());
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(w.job.CloseAsked());
        EXPECT_FALSE(w.job.Closing());
        w.show();
        EXPECT_FALSE(w.close());
        EXPECT_EQ(w.decisions, (std::vector<TCloseDecision>{D::Close, D::Refused}));
    }
    {
        // A window that offers no way to cut its job short refuses every close until the job's end.
        TJobWindow w({.Bounds = kBounds, .RefusedWhileRunning = true});
        w.show();
        w.Start(kRead);
        EXPECT_FALSE(w.close());
        EXPECT_FALSE(w.close());
        EXPECT_FALSE(w.job.Closing());
        EXPECT_FALSE(w.control->TerminateRequested());
        w.End(std::nullopt);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.close());
        EXPECT_EQ(w.decisions, (std::vector<TCloseDecision>{D::Refused, D::Refused, D::Close}));
    }
}

// Return and Space during a job press nothing, however the focus stood when the job began; the
// read button has it again after the job.
TEST(WindowJob, ReturnDuringAJobPressesNoButton)
{
    for (const char* from : {"btnRead", "btnPageRead", "btnExit", "btnWrite"}) {
        SCOPED_TRACE(from);
        TJobWindow w({.Bounds = kBounds, .StopDelayMs = 1000});
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.findChild<QPushButton*>(from)->setFocus();
        w.Start(kWrite);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        EXPECT_EQ(w.pressed, 0);
        EXPECT_TRUE(w.isVisible());
        w.End(std::nullopt);
        EXPECT_EQ(QApplication::focusWidget(), w.pageRead);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w.pressed, 1);
        EXPECT_TRUE(w.isVisible());
    }
}

// A close that waits for a job goes at the job's end: a box that only tells of that end (a success,
// a notice) would hold it and is not shown; a failure still is to the user who closed the window,
// and a question is always asked.
TEST(WindowJob, ABoxThatOnlyTellsDoesNotHoldAWaitingClose)
{
    struct TBoxCase {
        const char* what;
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        bool shownWhileWaiting;
    };
    const TBoxCase cases[] = {
        {"a success", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK}, false},
        {"a notice of the application", TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, false},
        {"a failure", TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, true},
        {"a warning", TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK}, true},
        {"a question", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, true},
        {"an information with a choice", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel}, true},
    };
    if (TCloseOnSignal::Received() > 0)
        GTEST_SKIP() << "a signal came to this process before";
    for (const TBoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        TScopedDialogFake dialogs;
        TJobWindow w({.Bounds = kBounds});
        w.show();
        AxoDlg().MessageDlg("before", c.type, c.buttons, TMsgDlgBtn::mbOK);
        w.Start(kFormat);
        EXPECT_FALSE(w.close());
        ASSERT_TRUE(w.job.CloseWaiting());
        AxoDlg().MessageDlg("while the close waits", c.type, c.buttons, TMsgDlgBtn::mbOK);
        w.End(std::nullopt);
        EXPECT_FALSE(w.isVisible()) << "the close went at the job's end";
        AxoDlg().MessageDlg("after", c.type, c.buttons, TMsgDlgBtn::mbOK);
        std::vector<std::string> shown;
        for (const auto& call : dialogs->Calls())
            shown.push_back(call.Message.Text);
        std::vector<std::string> expected{"before"};
        if (c.shownWhileWaiting)
            expected.push_back("while the close waits");
        expected.push_back("after");
        EXPECT_EQ(shown, expected);
    }
}

// A window whose close waits for its write or format can go before the job's end (its owner
// destroys it): its close waits no more, so the boxes of the rest of the program are shown again,
// while the close of another window that still waits keeps holding them.
TEST(WindowJob, AWaitingCloseGoesWithItsWindow)
{
    if (TCloseOnSignal::Received() > 0)
        GTEST_SKIP() << "a signal came to this process before";
    for (const TKind kind : {kWrite, kFormat}) {
        SCOPED_TRACE(kind == kWrite ? "a write" : "a format");
        TScopedDialogFake dialogs;
        TJobWindow stays({.Bounds = kBounds});
        auto goes = std::make_unique<TJobWindow>(TWindowJobRules{.Bounds = kBounds});
        for (TJobWindow* w : {&stays, goes.get()}) {
            w->show();
            w->Start(kind);
            EXPECT_FALSE(w->close());
            ASSERT_TRUE(w->job.CloseWaiting());
        }
        goes.reset();
        EXPECT_TRUE(TCloseWait::AnyWaiting()) << "the other window's close still waits";
        AxoDlg().ShowMsg("while the other close waits", TMsgDlgType::mtInformation);
        stays.End(std::nullopt);
        ASSERT_FALSE(stays.isVisible()) << "the close went at the job's end";
        EXPECT_FALSE(TCloseWait::AnyWaiting());
        AxoDlg().ShowMsg("after", TMsgDlgType::mtInformation);
        AxoDlg().ShowMessage("a notice after");
        std::vector<std::string> shown;
        for (const auto& call : dialogs->Calls())
            shown.push_back(call.Message.Text);
        EXPECT_EQ(shown, (std::vector<std::string>{"after", "a notice after"}));
    }
}

}  // namespace

// A close asked for by a signal whose job fails: nobody reads a box, the failure goes to standard
// error and the close goes at the job's end.
TEST(WindowJobDeathTest, AFailureAfterASignalWritesItsBoxToStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TScopedDialogFake dialogs;
            TJobWindow w({.Bounds = kBounds});
            w.show();
            const TCloseOnSignal onSignal([&] { w.close(); });
            w.Start(kWrite);
            std::raise(SIGTERM);
            if (!test::WaitUntil([&] { return !w.decisions.empty(); }))
                std::_Exit(2);
            AxoDlg().ShowError("Fehler beim Schreiben");
            w.End(std::string("Fehler"));
            std::_Exit(!w.isVisible() && dialogs->Calls().empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "Fehler beim Schreiben");
}

// A close asked for by a signal (the system ends the session) whose write bound passes has no one to
// read a box: the line goes to standard error. Run alone in a process of its own, as the signal is
// counted for the rest of the process.
TEST(WindowJobDeathTest, BoundPassedAfterASignalWritesTheLineToStandardError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TScopedDialogFake dialogs;
            TJobWindow w({.Bounds = kBounds, .StoppedText = [] { return std::string("Abbruch"); }});
            w.show();
            const TCloseOnSignal onSignal([&] { w.close(); });
            w.Start(kWrite);
            w.WriteBegins();
            std::raise(SIGTERM);
            if (!test::WaitUntil([&] { return !w.decisions.empty(); }))
                std::_Exit(2);
            auto* timer = w.findChild<QTimer*>("CloseWaitTimer");
            timer->start(0);
            const bool closed = test::WaitUntil([&] { return !w.isVisible(); });
            std::_Exit(closed && dialogs->Calls().empty() && w.control->TerminateRequested() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "Abbruch\nDer Schreibvorgang wurde nicht beendet: der AXO enthält jetzt");
}
