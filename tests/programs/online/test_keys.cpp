// Enter presses the button that has the focus, on every page of the viewer that has buttons.
#include "tests/programs/online/support_viewer.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace axo::online::test {
namespace {

class KeysTest : public ViewerTest {
protected:
    void PressOn(const char* name, Qt::Key key)
    {
        QAbstractButton* button = Find(name);
        ASSERT_NE(button, nullptr);
        button->setFocus();
        QTest::keyClick(button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
    void EnterPressesTheFocusedButton(Qt::Key key)
    {
        TRig rig(TOnlineFamily::Axo40, 4711, "");
        MakeWindow(TOnlineFamily::Axo40);
        ScanOne(kAxo40Channels);

        PressOn("btnSelect", key);  // "&Alle ein"
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            EXPECT_EQ(List()->topLevelItem(i)->checkState(0), Qt::Checked) << "row " << i;

        PressOn("btnShow", key);
        ASSERT_EQ(W().PageIndex(), pgOnline);
        ASSERT_TRUE(W().TimerEnabled());
        PressOn("btnStartStop", key);
        EXPECT_FALSE(W().TimerEnabled()) << "Enter on \"&Stopp\" stops the polling";
        ASSERT_TRUE(WaitForTheStoppedPoll());

        PressOn("btnBack", key);
        EXPECT_EQ(W().PageIndex(), pgSearch);
    }
};

TEST_F(KeysTest, ReturnPressesTheFocusedButton)
{
    EnterPressesTheFocusedButton(Qt::Key_Return);
}
TEST_F(KeysTest, KeypadEnterPressesTheFocusedButton)
{
    EnterPressesTheFocusedButton(Qt::Key_Enter);
}


// After "&Fortsetzen" (and "S&tart") the focus is on the button that now reads "&Stopp", where the
// user sees it: Return there stops the polling, and after the stop the same button, reading
// "&Fortsetzen", has the focus again.
TEST_F(KeysTest, AfterContinueTheFocusIsOnStop)
{
    TRig rig(TOnlineFamily::Axo40, 4711, "");
    MakeWindow(TOnlineFamily::Axo40);
    ScanOne(kAxo40Channels);
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    // The first point sets the start time: after the stop the button reads "&Fortsetzen".
    ASSERT_TRUE(WaitForPolls([&] { return Points(0) >= 1; }));
    ASSERT_NO_FATAL_FAILURE(Stop());
    QAbstractButton* button = Find("btnStartStop");
    ASSERT_EQ(W().focusWidget(), button);
    ASSERT_EQ(button->text().toStdString(), "&Fortsetzen");
    QTest::keyClick(button, Qt::Key_Return);
    ASSERT_TRUE(W().TimerEnabled());
    EXPECT_EQ(W().focusWidget(), button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text().toStdString(), "&Stopp");
    QTest::keyClick(W().focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(W().TimerEnabled()) << "Return on \"&Stopp\" stops the polling";
    ASSERT_TRUE(WaitForTheStoppedPoll());
    EXPECT_EQ(W().focusWidget(), button);
    EXPECT_EQ(button->text().toStdString(), "&Fortsetzen");
}

}  // namespace
}  // namespace axo::online::test
