// axo7_ventrio_demo: the demo of ./build.sh run axo7_ventrio on a machine without a display. Opens
// the Ventrio window on the offscreen platform against the given port, presses Read, prints what the
// window shows, saves a picture of it and closes it.
//   axo7_ventrio_demo PORT [PICTURE.png]
#include "common/uAxoReg1V0.h"
#include "common/uSettingsValues.h"
#include "common/uValidateEdit1V0.h"
#include "common/uWinTools1V4.h"
#include "platform/uProcess.h"
#include "platform/uThread.h"
#include "programs/tools/axo7_ventrio/uMain.h"
#include "programs/tools/axo7_ventrio/uVentrioTexts.h"
#include "programs/tools/uAxo7ToolDemo.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStatusBar>

#include <cerrno>
#include <chrono>
#include <iostream>

namespace {

using namespace axo;

}  // namespace

int main(int argc, char** argv)
{
    using namespace axo;
    using namespace axo::ventrio;
    if (argc < 2) {
        std::cerr << "usage: axo7_ventrio_demo PORT [PICTURE.png]\n";
        return 2;
    }
    // As the programs do: a picture reader that leaves early is a write error.
    IgnoreBrokenPipes();
    QApplication app(argc, argv);
    InitAxoReg();
    LoadProgramSettings(TAxoProgram::axo7_ventrio);
    ApplyVentrioLanguage(RegMain().Language);
    SetCmdLineArgs({std::string("p:") + argv[1]});
    int rc = 1;
    {
        TForm1 window;
        window.show();
        window.findChild<QPushButton*>("btnRead")->click();
        QElapsedTimer bound;
        bound.start();
        while ((window.State() == vsReading || window.JobRunning()) && bound.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        const auto date = [&](const char* name) {
            return window.findChild<QDateEdit*>(name)->date().toString("yyyy-MM-dd").toStdString();
        };
        std::cout << "Status:            " << window.statusBar()->currentMessage().toStdString() << "\n"
                  << "File number:       " << window.findChild<TValidateEdit*>("edFileNumber")->Text() << "\n"
                  << "Flow measurement:  " << date("dtpFlow") << "\n"
                  << "Air quality test:  " << date("dtpAir") << std::endl;
        if (argc > 2)
            SavePicture(window, argv[2]);
        rc = window.State() == vsDone ? 0 : 1;
        window.close();
    }
    JoinAllJobs(std::chrono::milliseconds(5000));
    return rc;
}
