// The default button alone, in a window of its own with a notebook: Return in a text field presses
// the default button only where the user sees it (not on another tab, not hidden, not disabled),
// and the window draws one default button at a time, the focused push button while one has the focus.
#include "common/uDefaultButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace axo::test {
namespace {

// A window with a notebook of two tabs, a text field and a button on each, and a button below the
// notebook; every press of a button is counted by its name. Its buttons press themselves on Return
// while they have the focus, as every push button of the suite (MakeButton).
struct TNotebookWindow {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    QTabWidget* Tabs = nullptr;
    QLineEdit* Field[2] = {};
    QPushButton* OnTab[2] = {};
    QPushButton* Below = nullptr;
    TDefaultButton* Default = nullptr;
    std::vector<std::string> Pressed;

    TNotebookWindow()
    {
        Tabs = new QTabWidget(Window.get());
        for (int i = 0; i < 2; ++i) {
            auto* page = new QWidget;
            auto* v = new QVBoxLayout(page);
            Field[i] = new QLineEdit(page);
            OnTab[i] = Named(new QPushButton("Lesen", page), "btnTab" + std::to_string(i));
            v->addWidget(Field[i]);
            v->addWidget(OnTab[i]);
            Tabs->addTab(page, QString("Seite %1").arg(i));
        }
        Below = Named(new QPushButton("Schreiben", Window.get()), "btnBelow");
        auto* v = new QVBoxLayout(Window.get());
        v->addWidget(Tabs);
        v->addWidget(Below);
        Default = new TDefaultButton(Window.get());
    }
    QPushButton* Named(QPushButton* b, const std::string& name)
    {
        b->setObjectName(QString::fromStdString(name));
        b->setAutoDefault(true);
        QObject::connect(b, &QAbstractButton::clicked, [this, name] { Pressed.push_back(name); });
        return b;
    }
    // The buttons the window draws as its default.
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> out;
        for (const QPushButton* b : Window->findChildren<QPushButton*>())
            if (b->isDefault())
                out.push_back(b->objectName().toStdString());
        return out;
    }
};

TEST(DefaultButton, ReturnPressesItOnlyWhereItIsSeenAndUsable)
{
    enum class TState { Shown, Hidden, Disabled };
    struct TCase {
        const char* What;
        int DefaultOn;  // 0, 1: the button of that tab; -1: the button below the notebook
        TState State;
        int TabShown;
        const char* Pressed;  // null: none
    };
    const TCase cases[] = {
        {"on the tab shown", 1, TState::Shown, 1, "btnTab1"},
        {"on another tab", 1, TState::Shown, 0, nullptr},
        {"on the first tab, the second shown", 0, TState::Shown, 1, nullptr},
        {"below the notebook", -1, TState::Shown, 0, "btnBelow"},
        {"hidden itself", -1, TState::Hidden, 0, nullptr},
        {"disabled", 1, TState::Disabled, 1, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TNotebookWindow w;
        QPushButton* button = c.DefaultOn < 0 ? w.Below : w.OnTab[c.DefaultOn];
        button->setVisible(c.State != TState::Hidden);
        button->setEnabled(c.State != TState::Disabled);
        w.Default->Set(button);
        w.Tabs->setCurrentIndex(c.TabShown);
        w.Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.Window.get()));
        QTest::keyClick(w.Field[c.TabShown], Qt::Key_Return);
        QTest::keyClick(w.Field[c.TabShown], Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(w.Pressed, c.Pressed ? std::vector<std::string>(2, c.Pressed) : std::vector<std::string>{});
    }
}

TEST(DefaultButton, TheWindowDrawsOneDefaultButtonAtATime)
{
    TNotebookWindow w;
    struct TStep {
        const char* What;
        QPushButton* Set;
        std::vector<std::string> Drawn;
    };
    const TStep steps[] = {
        {"the first", w.OnTab[0], {"btnTab0"}},
        {"another", w.Below, {"btnBelow"}},
        {"the same again", w.Below, {"btnBelow"}},
        {"one on the other tab", w.OnTab[1], {"btnTab1"}},
        {"none", nullptr, {}},
        {"one after none", w.OnTab[0], {"btnTab0"}},
    };
    w.Window->show();
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        w.Default->Set(s.Set);
        EXPECT_EQ(w.Default->Button(), s.Set);
        EXPECT_EQ(w.Drawn(), s.Drawn);
    }
}

TEST(DefaultButton, AFocusedButtonIsDrawnInsteadOfTheDefaultUntilTheFocusMovesOn)
{
    TNotebookWindow w;
    w.Default->Set(w.Below);
    w.Window->show();
    w.Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.Window.get()));
    QWidget other;
    auto* otherButton = new QPushButton("OK", &other);
    otherButton->setAutoDefault(true);
    struct TStep {
        const char* What;
        QWidget* Focus;
        std::vector<std::string> Drawn;
    };
    const TStep steps[] = {
        {"in a field", w.Field[0], {"btnBelow"}},
        {"on another button", w.OnTab[0], {"btnTab0"}},
        {"from that button into a field", w.Field[0], {"btnBelow"}},
        {"on the default itself", w.Below, {"btnBelow"}},
        {"from the default into a field", w.Field[0], {"btnBelow"}},
        {"on the default, then a button of another window", otherButton, {"btnBelow"}},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        if (s.Focus == otherButton) {
            w.Below->setFocus(Qt::TabFocusReason);
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        s.Focus->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), s.Focus);
        EXPECT_EQ(w.Drawn(), s.Drawn);
    }
}

}  // namespace
}  // namespace axo::test
