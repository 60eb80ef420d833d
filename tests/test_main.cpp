// Test entry point: every test program runs with a Qt application on the offscreen platform and
// with a settings store of its own, so no test ever touches the user's settings, and with a folder
// of real serial ports that holds none, so no test (nor a program it starts) probes the machine's.
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const axo::test::TScratchDir scratch;
    setenv("AXO_REGISTRY_DIR", scratch.File("registry").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", scratch.File("Documents").c_str(), 1);
    setenv("AXO_SYS_CLASS_TTY", scratch.File("no-tty").c_str(), 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
