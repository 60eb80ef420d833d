// The save threads: write data files on a worker thread and report to the window with WM_USER+1.
// The viewer variant writes what a chart showed (from a snapshot taken on the window's thread) and
// the chart template beside it; the reader variant writes each file of a read-out. Both merge the
// channels' samples into rows by time in the same way.
#pragma once

#include "datafiles/uAxsSettings1V2.h"
#include "datafiles/uChartPoint.h"
#include "datafiles/uMemoryFile.h"
#include "link/uExceptions1V0.h"
#include "link/uLogCallback.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace axo {

class TDataFile;
class TSettings;

// Codes of the WM_USER+1 message (first parameter); the second is given with each.
enum TSaveEvent : int {
    svStarted = 0,       // 0
    svDone = 1,          // 0
    svFailed = 2,        // EAxo code, 0 for any other exception, 3 after a cancel
    svProgress = 11,     // percent, posted only when it changed
    svFileWritten = 30,  // index of the file in the list (reader variant)
};

class TSaveFileThread : public TThread {
public:
    explicit TSaveFileThread(TWindowHandle window) : window_(window) {}

protected:
    void Post(int code, int64_t value) const { PostMessage(window_, kMsgSave, code, value); }
    // svFailed with the failure it carries.
    void PostFailure(std::shared_ptr<const TJobFailure> failure) const;
    // Posts the percentage of done in total when it differs from the last one posted.
    void Progress(int64_t done, int64_t total);
    // The program's file name and version.
    static void WriteProgramBlock(TDataFile& file);

    // The rows of the channels' samples, merged by time into DataBlocks. Channel: Count(),
    // Time(k), Value(k) and a Cursor; rowTime turns a sample time into the row's double. False
    // when a terminate request stopped it after a row (the open DataBlock is not ended).
    template <class Channel, class RowTime>
    bool WriteRows(TDataFile& file, std::vector<Channel>& channels, RowTime rowTime, int64_t& done, int64_t total);

private:
    TWindowHandle window_;
    std::optional<int> lastPercent_;
};

// ---------------------------------------------------------------- viewer variant

// One selected channel as the chart showed it, copied on the window's thread.
struct TViewerChannelSnapshot {
    std::string ModuleLabel;  // "AXO" + serial, the logger name and ", " in front when it has one
    int32_t SerialNumber = 0;
    uint16_t DeviceClass = 0;
    uint16_t FirmwareVersion = 0;
    std::string Name;
    std::string Unit;
    // The points of the channel's series: X seconds since the start time, Y the value. Empty when
    // the chart has no series for the channel.
    std::vector<TChartPoint> Points;
};

struct TViewerSaveData {
    std::string DeviceName;  // the name stored in the connected logger, untrimmed
    double StartTime = 0;    // date-time of the start (days since 1899-12-30)
    std::vector<TViewerChannelSnapshot> Channels;
    TAxsSettings Template;  // the chart template as the chart stood
};

// On the window's thread: the selected channels with their series' points and the template.
TViewerSaveData TakeViewerSnapshot(TSettings& settings, const std::string& deviceName);

// What a viewer save's failure message carries besides its code and message: the file it could not
// create or write (the data file or the template beside it) and the system's reason, when known.
struct TSaveFailure : TJobFailure {
    using TJobFailure::TJobFailure;
    std::string FileName;
    std::string Reason;
};

// Posts 0, progress, then 1 when the file is written or after a cancel (the rows written so far
// stay, and the template is saved beside the file); 2 with 0 (or the EAxo code) and its TSaveFailure
// when the file or the template cannot be written.
class TViewerSaveFileThread : public TSaveFileThread {
public:
    using TSaveFileThread::TSaveFileThread;
    // Stores them and starts the thread.
    void Start(TViewerSaveData data, std::string fileName);

protected:
    void Execute() override;

private:
    // False after a cancel.
    bool WriteDataFile(TDataFile& file);
    // Posts 2 with the code, the message and the file that failed (none: empty).
    void Fail(int code, const std::string& message, const std::string& fileName = {},
              const std::string& reason = {}) const;

    TViewerSaveData data_;
    std::string fileName_;
};

// ---------------------------------------------------------------- reader variant

// Writes every file of the list whose skip flag is clear, in list order, and empties it; posts
// 30 with its index after each. A file that fails or is cancelled is not left behind; a file whose
// name was free when given never replaces one that took the name since.
class TReaderSaveFileThread : public TSaveFileThread {
public:
    // Both callbacks run on the thread and may be empty.
    TReaderSaveFileThread(TWindowHandle window, TLogCallback log, TLogCallback result);
    // The list is shared so that a thread ending after its window cannot outlive it.
    void Start(std::shared_ptr<TFiles> files);

protected:
    void Execute() override;

private:
    void Log(const std::string& text) const;
    void FileSaved(const std::string& fileName) const;
    // Logs the failure and posts 2 with the code, the message and the file being written when it came
    // (none: empty) with the system's reason.
    void Fail(int code, const std::string& message, const std::string& fileName = {},
              const std::string& reason = {}) const;
    void WriteDataFile(TFile& file);

    TLogCallback log_;
    TLogCallback result_;
    std::shared_ptr<TFiles> files_;
    int64_t total_ = 0;
    int64_t done_ = 0;
};

}  // namespace axo
