// Return in a window that draws its read button as the default presses it, from any control that
// does not use Return itself: the port box as the window starts, a check box, a notebook's tabs, a
// date field; a number field keeps its Return (it validates). The port's refresh button takes no
// focus. The window draws one default button: the read button, also once the focus has been on it
// and moved on, and another push button while that one has the focus.
#include "common/uAxoDlgFake.h"
#include "common/uValidateEdit1V0.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceMap.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup_intern/uMain.h"
#include "programs/tools/axo7_comptest/uMain.h"
#include "programs/tools/axo7_ventrio/uMain.h"
#include "tests/programs/windows/support_any_window.h"
#include "tests/support/support_files.h"
#include "tests/support/support_program_start.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace axo::test {
namespace {

struct TWindowRow {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
    const char* NumberField;
    // Controls in which Return presses the read button, beside the one that has the focus at start.
    std::vector<const char*> PassOn;
    // A push button beside the read button.
    const char* OtherButton;
};

const TWindowRow kWindows[] = {
    {"axo880_set_up",
     [] { return std::make_unique<setup::TfrmMain>(setup::TSetupServices{}, nullptr); },
     "vedH",
     {"cbxInterfacePort", "chkFreeze", "SetupPages"},
     "btnExit"},
    {"axo42_set_intern",
     [] { return std::make_unique<intern::TfrmMain>(nullptr, nullptr, false); },
     "vedH",
     {"cbxInterfacePort", "chkFreeze", "SetupPages"},
     "btnExit"},
    {"axo7_ventrio",
     [] { return std::make_unique<ventrio::TForm1>(); },
     "edFileNumber",
     {"cbPort", "dtpFlow", "dtpAir"},
     "btnExit"},
    {"axo7_comptest",
     [] { return std::make_unique<comptest::TfrmMain>(); },
     "ValidateEdit3",
     {"cbxPort", "ComboBox5"},
     "btnStop"},
};

class DefaultButton : public TAnyWindowTest {
protected:
    // The window shown and active, its first idle handled, its read button counting its presses only.
    void Make(const TWindowRow& row)
    {
        if (window_)
            CloseWindow();
        window_ = row.Make();
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        QCoreApplication::processEvents();
        ASSERT_TRUE(StopPortSearch(std::chrono::seconds(30)));
        QCoreApplication::processEvents();
        read_ = Find<QPushButton>("btnRead");
        ASSERT_NE(read_, nullptr);
        QObject::disconnect(read_, &QAbstractButton::clicked, nullptr, nullptr);
        presses_ = 0;
        QObject::connect(read_, &QAbstractButton::clicked, [this] { ++presses_; });
    }
    // Return on the control that has the focus; the read button's presses it made.
    int ReturnOnFocus(Qt::Key key = Qt::Key_Return)
    {
        QWidget* focus = QApplication::focusWidget();
        EXPECT_NE(focus, nullptr);
        if (!focus)
            return -1;
        const int before = presses_;
        QTest::keyClick(focus, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        return presses_ - before;
    }
    void FocusOn(const char* name)
    {
        auto* w = Find<QWidget>(name);
        ASSERT_NE(w, nullptr);
        // The set-up windows show their notebook once a logger was read.
        for (QWidget* p = w; p && p != window_.get(); p = p->parentWidget())
            p->setVisible(true);
        if (auto* notebook = qobject_cast<QTabWidget*>(w))
            w = notebook->tabBar();
        w->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w) << name;
    }

    // The push buttons the window draws as its default (its dialogs' buttons aside).
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> out;
        for (const QPushButton* b : window_->findChildren<QPushButton*>())
            if (b->window() == window_.get() && b->isDefault())
                out.push_back(b->objectName().toStdString());
        return out;
    }

    QPushButton* read_ = nullptr;
    int presses_ = 0;
};

TEST_F(DefaultButton, ReturnPressesTheReadButtonFromEveryControlThatDoesNotUseIt)
{
    for (const TWindowRow& row : kWindows) {
        SCOPED_TRACE(row.Name);
        ASSERT_NO_FATAL_FAILURE(Make(row));
        EXPECT_TRUE(read_->isDefault());
        QWidget* start = QApplication::focusWidget();
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(ReturnOnFocus(), 1) << "at start, in " << start->objectName().toStdString();
        EXPECT_EQ(ReturnOnFocus(Qt::Key_Enter), 1) << "keypad Enter at start";
        if (QWidget* refresh = window_->findChild<QWidget*>("sbnInterfaceRefresh")) {
            EXPECT_EQ(refresh->focusPolicy(), Qt::NoFocus);
        }
        for (const char* name : row.PassOn) {
            ASSERT_NO_FATAL_FAILURE(FocusOn(name));
            EXPECT_EQ(ReturnOnFocus(), 1) << "in " << name;
        }
        ASSERT_NO_FATAL_FAILURE(FocusOn(row.NumberField));
        EXPECT_EQ(ReturnOnFocus(), 0) << "a number field keeps its Return";
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), row.NumberField);

        const std::vector<std::string> read = {"btnRead"};
        const std::vector<std::string> other = {row.OtherButton};
        const std::pair<const char*, const std::vector<std::string>&> drawn[] = {
            {"btnRead", read},
            {row.NumberField, read},
            {row.OtherButton, other},
            {row.NumberField, read},
        };
        for (const auto& [focus, buttons] : drawn) {
            ASSERT_NO_FATAL_FAILURE(FocusOn(focus));
            EXPECT_EQ(Drawn(), buttons) << "with the focus on " << focus;
        }
    }
}

}  // namespace
}  // namespace axo::test
