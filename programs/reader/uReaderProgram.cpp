#include "programs/reader/uReaderProgram.h"

#include "common/uAxoDlg1V0.h"
#include "common/uAxoReg1V0.h"
#include "common/uCloseOnSignal.h"
#include "common/uLanguage1V2.h"
#include "common/uRegional.h"
#include "common/uSettingsValues.h"
#include "link/uAxoPortList.h"
#include "platform/uThread.h"
#include "programs/reader/uReaderJobs.h"
#include "programs/reader/uReaderMain.h"
#include "programs/reader/uReaderTexts.h"

#include <QApplication>

#include <chrono>

namespace axo::reader {
namespace {
// At exit, how long the program waits for threads that were told to stop (real time).
constexpr std::chrono::milliseconds kExitBound{5000};
}  // namespace

int ReaderProgram(TReaderFamily family, int argc, char** argv)
{
    const TReaderConfig& config = ReaderConfig(family);
    InitAxoReg();
    LoadProgramSettings(config.Program);
    ApplyLanguage(ReaderLanguageTable(), RegMain().Language);
    if (config.ApplyLanguageToUnits)
        config.ApplyLanguageToUnits();
    // The regional formats stay those of program start.
    (void)FormatSettings();

    QApplication app(argc, argv);
    int rc = 0;
    {
        TfrmMain window(config, DefaultReaderServices(config));
        AxoDlg().SetMainWindow(&window);
        TCloseOnSignal closeOnSignal([&window] { window.close(); });
        window.show();
        rc = QApplication::exec();
        AxoDlg().SetMainWindow(nullptr);
    }
    StopPortSearch(kExitBound);
    JoinAllJobs(kExitBound);
    return rc;
}

}  // namespace axo::reader
