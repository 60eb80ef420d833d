// Test support of the read-out window: simulated loggers with recordings in their flash, the
// window with fast time, waiting on its pages while the event loop runs, and reading back the
// data files it wrote.
#pragma once

#include "common/uAxoDlgFake.h"
#include "platform/uClock.h"
#include "programs/reader/uFollowUpPrograms.h"
#include "programs/reader/uReaderConfig.h"
#include "programs/reader/uReaderJobs.h"
#include "programs/reader/uReaderMain.h"
#include "sim/uPageBuilder.h"
#include "sim/uSimFlash.h"
#include "sim/uSimPeer.h"
#include "sim/uSimRegistration.h"
#include "tests/support/support_files.h"
#include "tests/support/support_wait.h"
#include "tests/support/support_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAbstractButton;
class QPlainTextEdit;

namespace axo::reader::test {

// A time in 1/512 s since 2000-01-01: 2024-03-05 14:07:09.
inline constexpr uint64_t kStart = (8830ULL * 86400 + 14 * 3600 + 7 * 60 + 9) * 512;
inline constexpr uint64_t kMinute = 60 * 512;

// One simulated logger of a family, with its flash, on a pseudo-terminal.
class TSimRig {
public:
    TSimRig(TReaderFamily family, uint32_t serial, const std::string& name = {});
    ~TSimRig();
    TSimRig(const TSimRig&) = delete;
    TSimRig& operator=(const TSimRig&) = delete;

    const std::string& Port() const { return peer_.SlavePath(); }
    sim::TSimPeer& Peer() { return peer_; }
    // Puts the port into the serial-port device map, so the port search finds it.
    void Register();
    // The logger's clock runs this many seconds ahead of the PC's (behind when negative).
    void SetClockAhead(double seconds);

    // A finished recording of n samples, channels 0 and 7 by turns, 100 units apart, raw words
    // rawBase on (plausible values in every family); written after the recordings before it, it
    // becomes the newest.
    const sim::TRecordingSpec& AddRecording(uint64_t start, int n, uint16_t rawBase = 300);
    // The same, still running: its last page waits in the logger's RAM buffer.
    const sim::TRecordingSpec& AddRunningRecording(uint64_t start, int n, uint16_t rawBase = 300);
    // Requests of the given command (byte 0 AND 0x3F) the logger received.
    int RequestsOf(uint8_t command) const;
    // Memory reads of that many bytes (8 for a page header, 1056 for a whole page).
    int PageReads(uint16_t length) const;

private:
    sim::TSimPeer peer_;
    std::shared_ptr<sim::ISimDevice> device_;
    std::shared_ptr<sim::TSimFlash> flash_;
    std::function<void(const sim::TFlashStatus&)> applyStatus_;
    std::unique_ptr<sim::TSimRegistration> registration_;
    std::vector<sim::TRecordingSpec> recordings_;
    uint16_t nextPage_ = 0;
    uint32_t serial_;
};

// What a data file holds, as the tests check it.
struct TDataFileContent {
    bool Valid = false;
    double StartDays = 0;  // since 2000-01-01
    std::vector<std::string> Modules;
    std::vector<std::string> Names;
    std::vector<std::string> Units;
    std::vector<double> ClockOffsets;  // seconds, PC minus logger
    struct TRow {
        double Time = 0;  // days since the start
        std::vector<float> Values;
    };
    std::vector<TRow> Rows;
};
TDataFileContent ReadDataFile(const std::string& fileName);

// The non-empty lines of an editor.
std::vector<std::string> Lines(const QPlainTextEdit* editor);

// Records the follow-up programs instead of starting them.
class TFakeLauncher : public IProgramLauncher {
public:
    std::set<std::string> Present;  // full paths
    bool StartResult = true;
    std::vector<std::pair<std::string, std::vector<std::string>>> Started;
    bool ProgramExists(const std::string& program) override { return Present.count(program) > 0; }
    bool Start(const std::string& program, const std::vector<std::string>& args) override
    {
        Started.emplace_back(program, args);
        return StartResult;
    }
    int Count(const std::string& program) const
    {
        int n = 0;
        for (const auto& s : Started)
            n += s.first == program;
        return n;
    }
};

// The window of a family on the offscreen platform with fast time, its own data folder and no
// real serial port probed.
class WizardTest : public axo::test::TWindowTest {
protected:
    void SetUp() override { Prepare(); }
    void TearDown() override { Finish(); }
    // Between the cases of one test: the window goes, the data folder is emptied, the settings and
    // the port search start afresh.
    void NextCase();

    // The command line of the program (without its name); call before MakeWindow.
    void SetCommandLine(std::vector<std::string> args);
    // A new window; one made before ends with its jobs first.
    TfrmMain& MakeWindow(TReaderFamily family);
    TfrmMain& Window() { return *window_; }
    QWidget* TestWindow() const override;
    TAxoDlgFake& Dialogs() override { return *dialogs_; }
    bool JobsEnded() const override;
    void ReleaseWindow() override { window_.reset(); }
    // The window goes with whatever job it still runs: for the tests of what the window's own end
    // does with its jobs.
    void DropWindow() { window_.reset(); }

    QAbstractButton* Button(const char* name) { return Find(name); }
    // Waits until the wizard shows that page or comes to rest on another; true when it is that page.
    bool WaitForPage(int page);
    // No thread of the window runs, every event it posted is handled, and no progress page shows.
    bool Resting();
    // Waits until the running port search has reached the window; true when it lists count loggers.
    bool WaitForPorts(int count);

    std::string DataDir() const { return dataDir_.Path() + "/"; }
    std::vector<std::string> DataFiles() const;  // names in the data folder, sorted
    std::vector<std::string> ResultLines() const;
    std::vector<std::string> NextLines() const;

    static constexpr std::chrono::milliseconds kHangGuard = axo::test::kHangBound;

    // The program's own time-outs: a simulated logger on a loaded machine answers well within them,
    // and only a silent one waits them out.
    TScopedClock clock_{1.0};
    TScopedDialogFake dialogs_;
    // Put in place of the window's own services where set.
    TReaderServices services_;
    std::shared_ptr<TFakeLauncher> launcher_ = std::make_shared<TFakeLauncher>();

private:
    void Prepare();
    void Finish();

    axo::test::TScratchDir dataDir_;
    axo::test::TScratchDir ttyDir_;
    std::unique_ptr<TfrmMain> window_;
};

}  // namespace axo::reader::test
