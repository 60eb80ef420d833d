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


// Return pressed twice on "&Start", as a habit, starts the polling and no more: the second press
// does not stop it. After the stop the start button has the focus again.
TEST_F(KeysTest, ReturnTwiceOnStartKeepsPolling)
{
    TRig rig(TOnlineFamily::Axo40, 4711, "");
    MakeWindow(TOnlineFamily::Axo40);
    ScanOne(kAxo40Channels);
    ASSERT_NO_FATAL_FAILURE(TickFirstAndShow());
    ASSERT_NO_FATAL_FAILURE(Stop());
    ASSERT_EQ(W().focusWidget(), Find("btnStartStop"));
    QTest::keyClick(W().focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(W().TimerEnabled());
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(W().focusWidget(), nullptr);
        QTest::keyClick(W().focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(W().TimerEnabled()) << "still polling after press " << i + 1;
    }
    EXPECT_TRUE(W().isVisible());
    ASSERT_NO_FATAL_FAILURE(Stop());
    EXPECT_EQ(W().focusWidget(), Find("btnStartStop"));
}

}  // namespace
}  // namespace axo::online::test
