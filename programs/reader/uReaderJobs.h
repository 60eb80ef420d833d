// The threads and services the read-out window uses: the family's reader thread, the reader save
// thread, the launcher of the follow-up programs and the device-change notifier. The window gets
// them as one record, so that tests can put their own in place. What a thread still works on when
// its window goes is kept alive here until the program ends.
#pragma once

#include "datafiles/uMemoryFile.h"
#include "datafiles/uMemoryModul.h"
#include "datafiles/uSaveFileThread.h"
#include "platform/uDeviceNotify.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/reader/uFollowUpPrograms.h"
#include "programs/reader/uReaderConfig.h"
#include "readout/uReaderJob.h"

#include <functional>
#include <memory>
#include <string>

namespace axo::reader {

// Runs on the worker thread.
using TTextCallback = std::function<void(const std::string& text)>;

// Starts a job of a new reader thread on the port; the thread works on loggers until its done
// or error event and keeps them alive while it runs.
using TStartReadJob = std::function<TJobHandle(TWindowHandle window, const std::string& portName, TTextCallback log,
                                               TReaderJob job, std::shared_ptr<TModuls> loggers)>;
// Starts a new save thread that writes the files and keeps them alive while it runs; before its
// failed event it puts the file that failed and the system's reason into failure.
using TStartSaveJob = std::function<TJobHandle(TWindowHandle window, TTextCallback log, TTextCallback result,
                                               std::shared_ptr<TFiles> files)>;
using TMakeDeviceNotify = std::function<std::unique_ptr<TDeviceNotify>(TWindowHandle window)>;

struct TReaderServices {
    TStartReadJob StartReadJob;
    TStartSaveJob StartSaveJob;
    std::shared_ptr<IProgramLauncher> Launcher;
    TMakeDeviceNotify DeviceNotify;  // empty: no device-change notifications
};

// The family's reader thread, the reader save thread, RunProgram and the libudev notifier.
TReaderServices DefaultReaderServices(const TReaderConfig& config);

// The question whether a running recording shall be stopped (the AXO880 reader thread asks it on the
// window's thread): true for Yes.
bool AskStopRecording();

// "b:l": every read stays at 9600 baud.
void SetLowBaudOnly(bool on);

// Keeps objects that a thread still uses alive until the program ends.
void KeepAliveUntilExit(std::shared_ptr<void> object);

}  // namespace axo::reader
