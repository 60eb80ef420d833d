/*
 * Helpers for the reader wizard tests. TSimRig builds a simulated logger of one family, attaches
 * flash to it, writes recordings into that flash page after page and counts the requests its peer
 * received. WizardTest resets settings, port search, logger records and services before each case,
 * builds the window with any overridden job starters, and waits until neither the reader nor the
 * saver runs. ReadDataFile parses a saved data file block by block. Prepare runs before
 * MakeWindow; NextCase finishes, empties the data folder and prepares again.
 */
#include "support_reader.h"

#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "datafiles/uDataFile1V0.h"
#include "link/uAxoPortList.h"
#include "platform/uDeviceMap.h"
#include "platform/uThread.h"
#include "programs/reader/uReaderLoggers.h"
#include "sim/uSimLoggerAXO4x.h"
#include "sim/uSimLoggerAXO880.h"
#include "sim/uSimRecordings.h"
#include "tests/support/support_files.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_program_start.h"
#include "tests/support/support_wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace axo::reader::test {

std::vector<std::string> Lines(const QPlainTextEdit* editor)
{
    std::vector<std::string> out;
    std::istringstream in(editor->toPlainText().toStdString());
    // Empty lines are dropped, so blank lines or a trailing newline add no entries.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

TSimRig::TSimRig(TReaderFamily family, uint32_t serial, const std::string& name) : serial_(serial)
{
    // Axo880 and Axo42 map to their own simulated family; any other reader family gets the Axo40
    // simulation.
    const auto device = sim::MakeSimLogger(family == TReaderFamily::Axo880  ? sim::TSimFamily::Axo880
                                           : family == TReaderFamily::Axo42 ? sim::TSimFamily::Axo42
                                                                            : sim::TSimFamily::Axo40,
                                           serial, name);
    // Flash and its status callback are kept so AddRecording and AddRunningRecording can write
    // pages and update the logger's status later.
    auto memory = sim::AttachFlash(device);
    flash_ = memory.Flash;
    applyStatus_ = memory.ApplyStatus;
    peer_.SetDevice(device);
    device_ = device;
}

TSimRig::~TSimRig() = default;

void TSimRig::Register()
{
    // The registered name is the USB prefix, "AXOTEST" and the serial, e.g. serial 7 gives prefix
    // + "AXOTEST7". The ASSERT only leaves this function, so callers need ASSERT_NO_FATAL_FAILURE
    // to stop.
    registration_ = std::make_unique<sim::TSimRegistration>(
        std::string(kUsbPortValuePrefix) + "AXOTEST" + std::to_string(serial_), Port());
    ASSERT_TRUE(registration_->Registered());
}

void TSimRig::SetClockAhead(double seconds)
{
    const auto set = [seconds](sim::TSimCommonState& s) { s.ClockOffsetSeconds = seconds; };
    // Update lives on each concrete simulation type; a device of neither type is left unchanged.
    if (auto m880 = std::dynamic_pointer_cast<sim::TSimAXO880>(device_))
        m880->Update(set);
    else if (auto m4x = std::dynamic_pointer_cast<sim::TSimAXO4x>(device_))
        m4x->Update(set);
}

const sim::TRecordingSpec& TSimRig::AddRecording(uint64_t start, int n, uint16_t rawBase)
{
    // Each recording starts at nextPage_; WriteRecording returns its last page, so a recording
    // ending on page 12 makes the next one start on page 13.
    recordings_.push_back(sim::AlternatingRecording(nextPage_, start, n, rawBase));
    const uint16_t last = flash_->WriteRecording(recordings_.back());
    nextPage_ = static_cast<uint16_t>(last + 1);
    applyStatus_({last, 0, false});
    return recordings_.back();
}

const sim::TRecordingSpec& TSimRig::AddRunningRecording(uint64_t start, int n, uint16_t rawBase)
{
    recordings_.push_back(sim::AlternatingRecording(nextPage_, start, n, rawBase));
    // The status comes from what WriteRunningRecording returns.
    applyStatus_(flash_->WriteRunningRecording(recordings_.back()));
    return recordings_.back();
}

int TSimRig::RequestsOf(uint8_t command) const
{
    int n = 0;
    // Only the low six bits of the first byte hold the command, e.g. 0x4B & 0x3F gives 11.
    for (const auto& f : peer_.Requests())
        n += (f[0] & 0x3F) == command;
    return n;
}

int TSimRig::PageReads(uint16_t length) const
{
    int n = 0;
    // Counts command-11 requests with byte 2 zero whose little-endian length in bytes 5 and 6
    // matches, e.g. 0x00, 0x01 gives 256.
    for (const auto& f : peer_.Requests())
        n += (f[0] & 0x3F) == 11 && f[2] == 0 && (f[5] | (f[6] << 8)) == length;
    return n;
}

TDataFileContent ReadDataFile(const std::string& fileName)
{
    TDataFileContent c;
    auto file = TDataFile::Open(fileName);
    // An invalid file yields a default-constructed content.
    if (!file->IsValidFile())
        return c;
    auto strings = [&](std::vector<std::string>& out) {
        // Reads strings until at most one byte of the block remains.
        while (file->BlockPosition() + 1 < file->BlockSize())
            out.push_back(file->ReadString());
    };
    while (file->NextBlock()) {
        switch (static_cast<TDataBlockType>(file->BlockType())) {
        case TDataBlockType::StartTimeBlock: c.StartDays = file->ReadDouble(); break;
        case TDataBlockType::ModuleBlock: strings(c.Modules); break;
        case TDataBlockType::ChannelNameBlock: strings(c.Names); break;
        case TDataBlockType::UnitBlock: strings(c.Units); break;
        case TDataBlockType::ClockOffsetBlock:
            while (file->BlockPosition() + 1 < file->BlockSize())
                c.ClockOffsets.push_back(file->ReadDouble());
            break;
        case TDataBlockType::DataBlock:
            while (file->BlockPosition() + 1 < file->BlockSize()) {
                TDataFileContent::TRow row;
                row.Time = file->ReadDouble();
                // A row holds one single per channel name read so far, so a data block before the
                // name block gives rows without values.
                for (size_t i = 0; i < c.Names.size(); ++i)
                    row.Values.push_back(file->ReadSingle());
                c.Rows.push_back(std::move(row));
            }
            break;
        default: break;
        }
    }
    // Valid comes from the file's clean end, even when blocks were read.
    c.Valid = file->EndedCleanly();
    return c;
}

void WizardTest::Prepare()
{
    // No real serial port is probed: the device map lists only the simulated loggers.
    SetTtyFolders(ttyDir_.Path(), ttyDir_.Path());
    // Settings are restored before FileDir is set, and the port search is reset after the empty
    // arguments so it starts from them.
    RestoreStartSettings();
    RegMain().FileDir = DataDir();
    SetCmdLineArgs({});
    ResetPortSearch();
    for (auto family : {TReaderFamily::Axo880, TReaderFamily::Axo42, TReaderFamily::Axo40})
        ClearLoggerRecords(family);
    // Only the launcher survives the reset of the services.
    services_ = {};
    services_.Launcher = launcher_;
}

void WizardTest::Finish()
{
    EndWindowTest();
    axo::test::RestoreProgramStart();
}

void WizardTest::NextCase()
{
    Finish();
    for (const auto& e : std::filesystem::directory_iterator(DataDir()))
        std::filesystem::remove_all(e.path());
    dialogs_->Clear();
    launcher_->Started.clear();
    Prepare();
}

void WizardTest::SetCommandLine(std::vector<std::string> args)
{
    SetCmdLineArgs(std::move(args));
    ResetPortSearch();
}

TfrmMain& WizardTest::MakeWindow(TReaderFamily family)
{
    // A window of an earlier case is closed before the new one is built.
    if (window_)
        CloseWindow();
    TReaderServices s = DefaultReaderServices(ReaderConfig(family));
    // Only set job starters replace the defaults; Launcher and DeviceNotify are always taken from
    // services_, even when empty.
    if (services_.StartReadJob)
        s.StartReadJob = services_.StartReadJob;
    if (services_.StartSaveJob)
        s.StartSaveJob = services_.StartSaveJob;
    s.Launcher = services_.Launcher;
    s.DeviceNotify = services_.DeviceNotify;
    window_ = std::make_unique<TfrmMain>(ReaderConfig(family), std::move(s));
    return *window_;
}

QWidget* WizardTest::TestWindow() const
{
    return window_.get();
}

bool WizardTest::JobsEnded() const
{
    return !window_->ReaderRunning() && !window_->SaverRunning();
}

bool WizardTest::Resting()
{
    // The running flags are checked before and after the posted events, since handling them may
    // start a new job.
    if (window_->ReaderRunning() || window_->SaverRunning())
        return false;
    // A thread that has ended has posted all its events: the window handles them before it is judged.
    QCoreApplication::sendPostedEvents();
    const int page = window_->PageIndex();
    return !window_->ReaderRunning() && !window_->SaverRunning() && page != pgProgressIndex && page != pgSaveIndex;
}

bool WizardTest::WaitForPage(int page)
{
    // A progress or save page counts as soon as it is shown; any other page needs the window to
    // rest. The result is the page shown, whether or not the wait timed out.
    const bool progressPage = page == pgProgressIndex || page == pgSaveIndex;
    WaitUntil([&] { return (progressPage && window_->PageIndex() == page) || Resting(); });
    return window_->PageIndex() == page;
}

bool WizardTest::WaitForPorts(int count)
{
    // A device change the window has not handled yet may start a search.
    QCoreApplication::sendPostedEvents();
    // The search ends when the window takes its results into the box.
    WaitUntil([] { return !PortSearchRunning(); });
    return window_->findChild<QComboBox*>("cbxPort")->count() == count;
}

std::vector<std::string> WizardTest::DataFiles() const
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(DataDir()))
        out.push_back(e.path().filename().string());
    // Sorted so the result does not depend on the directory's iteration order.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> WizardTest::ResultLines() const
{
    return Lines(window_->findChild<QPlainTextEdit*>("oedResult"));
}

std::vector<std::string> WizardTest::NextLines() const
{
    return Lines(window_->findChild<QPlainTextEdit*>("oedNext"));
}

}  // namespace axo::reader::test
