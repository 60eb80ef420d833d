// Keys pressed on a window as a user would.
#pragma once

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace axo::test {

// Return pressed twice, as a habit, on what has the focus while a job runs: no button may have it,
// or Return would press it.
inline void PressReturnTwiceDuringAJob(QWidget& window)
{
    for (int i = 0; i < 2; ++i) {
        QWidget* focus = window.focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(qobject_cast<QAbstractButton*>(focus), nullptr) << focus->objectName().toStdString();
        QTest::keyClick(focus, Qt::Key_Return);
    }
}

}  // namespace axo::test
