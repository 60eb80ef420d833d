// The fixture of the checks across the programs' windows: one window of any program at a time, no
// real serial port probed, no job run; a port search the window starts ends with the test.
#pragma once

#include "common/uAxoDlgFake.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceMap.h"
#include "tests/support/support_files.h"
#include "tests/support/support_program_start.h"
#include "tests/support/support_window.h"

#include <QWidget>

#include <memory>

namespace axo::test {

class TAnyWindowTest : public TWindowTest {
protected:
    void SetUp() override
    {
        // After the restore, which points the device map at the machine's own ports again.
        RestoreProgramStart();
        SetTtyFolders(ttyDir_.Path(), ttyDir_.Path());
    }
    void TearDown() override
    {
        EndWindowTest();
        ResetPortSearch();
        SetTtyFolders({}, {});
        RestoreProgramStart();
    }
    QWidget* TestWindow() const override { return window_.get(); }
    TAxoDlgFake& Dialogs() override { return *dialogs_; }
    bool JobsEnded() const override { return true; }
    void ReleaseWindow() override { window_.reset(); }

    TScratchDir ttyDir_;
    TScopedDialogFake dialogs_;
    std::unique_ptr<QWidget> window_;
};

}  // namespace axo::test
