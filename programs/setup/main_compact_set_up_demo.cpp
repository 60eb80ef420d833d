// compact_set_up_demo: the demo of ./build.sh run axo42_set_up and axo40_set_up on a machine without
// a display. Opens the program's window on the offscreen platform against the given port, presses
// Read, Start, Stop in turn, prints what the window shows after each and closes it. Message boxes
// are answered at once and printed.
//   compact_set_up_demo axo42|axo40 PORT
#include "common/uAxoDlgFake.h"
#include "common/uAxoReg1V0.h"
#include "common/uWinTools1V4.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "platform/uThread.h"
#include "programs/setup/uCompactMain.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    using namespace axo;
    using namespace axo::setup;
    const std::string family = argc > 2 ? argv[1] : "";
    if (family != "axo42" && family != "axo40") {
        std::cerr << "usage: compact_set_up_demo axo42|axo40 PORT\n";
        return 2;
    }
    const bool axo42 = family == "axo42";
    QApplication app(argc, argv);
    InitAxoReg();
    LoadProgramSettings(axo42 ? TAxoProgram::axo42_set_up : TAxoProgram::axo40_set_up);
    if (axo42)
        axo42::AXOList().Add();
    else
        axo40::AXOList().Add();
    SetCmdLineArgs({std::string("p:") + argv[2]});
    TScopedDialogFake dialogs;
    dialogs->OnShow = [](const TDialogCall& c) { std::cout << "  box: " << c.Message.Text << "\n"; };
    int rc = 0;
    {
        TForm4 window(CompactConfig(axo42 ? TCompactFamily::Axo42 : TCompactFamily::Axo40));
        window.show();
        // Read only once the window's first port search has listed the ports, as a person would: a
        // read started while the search probes the port finds it busy.
        auto* ports = window.findChild<QComboBox*>("cbxInterfacePort");
        QElapsedTimer listed;
        listed.start();
        while (ports && ports->count() == 0 && listed.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        const auto label = [&](const char* name) {
            auto* l = window.findChild<QLabel*>(name);
            return l ? l->text().toStdString() : std::string();
        };
        for (const char* button : {"btnRead", "btnStart", "btnStop"}) {
            dialogs->PressEnter();
            auto* b = window.findChild<QPushButton*>(button);
            std::cout << b->text().remove('&').toStdString() << ":\n";
            b->click();
            QElapsedTimer bound;
            bound.start();
            while ((window.JobRunning() || !b->isEnabled()) && bound.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
            if (axo42)
                std::cout << "  Status: " << label("lblState") << "  freie Kapazität: " << label("lblFreeMemory")
                          << "  Zeitdiff.: " << label("lblTimeDiff") << "  BAT: " << label("lblCH14") << "\n";
            else
                std::cout << "  Record state: " << label("lblState") << "  Start mode: " << label("lblMode")
                          << "  Time diff. / s: " << label("lblTime") << "\n";
            if (label("lblState") == "?")
                rc = 1;
            dialogs->Clear();
        }
        window.close();
    }
    JoinAllJobs(std::chrono::milliseconds(15000), false);
    return rc;
}
