/*
 * Picks and starts the worker threads for the read-out window. StartReaderThread builds the reader
 * thread of the configured family, and StartSaveThread builds the save thread.
 * DefaultReaderServices puts these starters, a RunProgram launcher and a device-notify factory
 * into one TReaderServices record. The low-baud flag set by SetLowBaudOnly is read by each reader
 * thread as it starts. KeepAliveUntilExit holds objects in a list that is never freed, so they
 * outlive the window.
 */
#include "programs/reader/uReaderJobs.h"

#include "common/uAxoDlg1V0.h"
#include "datafiles/uSaveFileThread.h"
#include "readout/uReaderCommThreadB.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace axo::reader {
namespace {

// The window thread writes this flag and each new reader thread reads it, hence the atomic.
std::atomic<bool> g_lowBaudOnly{false};

std::mutex g_keepAliveMutex;
std::vector<std::shared_ptr<void>>& KeptAlive()
{
    // This is allocated and never deleted, so no destructor at program exit frees objects that a
    // still-running thread uses.
    static auto* kept = new std::vector<std::shared_ptr<void>>;  // lives to the end of the program
    return *kept;
}

template <class TThreadClass>
TJobHandle StartReaderThread(TWindowHandle window, const std::string& portName, TTextCallback log, TReaderJob job,
                             std::shared_ptr<TModuls> loggers)
{
    auto thread = std::make_shared<TThreadClass>(window, portName, std::move(log));
    // The flag is read once here, so a change affects only threads started after it.
    thread->SetLowBaudOnly(g_lowBaudOnly);
    thread->SetStopQuestion(&AskStopRecording);
    // The handle is taken before the job starts. It is what the window uses to watch and terminate
    // the job.
    TJobHandle handle = thread->Handle();
    thread->StartJob(job, std::move(loggers));
    return handle;
}

TJobHandle StartSaveThread(TWindowHandle window, TTextCallback log, TTextCallback result, std::shared_ptr<TFiles> files)
{
    auto thread = std::make_shared<TReaderSaveFileThread>(window, std::move(log), std::move(result));
    TJobHandle handle = thread->Handle();
    thread->Start(std::move(files));
    return handle;
}

// Axo42 and Axo40 get their own thread classes. Axo880, and any value not listed, get the AXO880
// thread.
TStartReadJob ReaderOf(TReaderFamily family)
{
    switch (family) {
    case TReaderFamily::Axo42: return &StartReaderThread<TReaderCommThread_AXO42>;
    case TReaderFamily::Axo40: return &StartReaderThread<TReaderCommThread_AXO40>;
    case TReaderFamily::Axo880: break;
    }
    return &StartReaderThread<TReaderCommThread_AXO880>;
}

}  // namespace

bool AskStopRecording()
{
    // No is the default button, so Enter alone does not stop a recording.
    return AxoDlg().MessageDlg(LoadLangString(readertext::RecordActiveStop), TMsgDlgType::mtConfirmation,
                               {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) == TModalResult::mrYes;
}

void SetLowBaudOnly(bool on)
{
    g_lowBaudOnly = on;
}

void KeepAliveUntilExit(std::shared_ptr<void> object)
{
    // Several windows or threads may hand over objects, so each push happens under the mutex.
    const std::lock_guard lock(g_keepAliveMutex);
    KeptAlive().push_back(std::move(object));
}

TReaderServices DefaultReaderServices(const TReaderConfig& config)
{
    TReaderServices s;
    s.StartReadJob = ReaderOf(config.Family);
    s.StartSaveJob = &StartSaveThread;
    s.Launcher = std::make_shared<TRunProgramLauncher>();
    // The factory is wrapped in a lambda, so the service matches TMakeDeviceNotify.
    s.DeviceNotify = [](TWindowHandle window) { return MakeDeviceNotify(window); };
    return s;
}

}  // namespace axo::reader
