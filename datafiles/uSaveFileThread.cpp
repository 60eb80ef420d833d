/*
 * Writes data files on worker threads in two variants. The viewer variant saves a snapshot of
 * chart points taken beforehand; the reader variant saves each file of a file list from logger
 * samples. Both write a program block, a start time and per-channel header blocks in one channel
 * order, then data blocks from WriteRows. WriteRows merges the channels by time into rows with one
 * value per channel, writing MissingValue where a channel has no sample at that time. Progress is
 * posted only when its percentage changes, and Execute catches every exception and posts a
 * TSaveFailure to the window.
 */
#include "datafiles/uSaveFileThread.h"

#include "common/uFiles1V1.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "datafiles/uChannelSettings.h"
#include "datafiles/uDataFile1V0.h"
#include "datafiles/uMemory.h"
#include "link/uExceptions1V0.h"
#include "loggers/uLoggerTime.h"

#include <type_traits>
#include <variant>

namespace axo {

namespace {

// What the reader variant writes of a channel's logger.
struct TChannelOwner {
    // A channel without a logger record keeps these defaults: serial 0 and empty names.
    uint32_t SerialNumber = 0;
    std::string LoggerName;
    uint16_t DeviceClass = 0;
    uint16_t FirmwareVersion = 0;
    double ClockOffset = 0;
    std::string ChannelName;
    std::string Unit;
    bool Axo880 = false;
};

TChannelOwner OwnerOf(const TDataChannel& c)
{
    TChannelOwner o;
    std::visit(
        [&](const auto& rec) {
            using T = std::decay_t<decltype(rec)>;
            // monostate holds no record; for every other alternative, a null pointer also leaves
            // the defaults.
            if constexpr (!std::is_same_v<T, std::monostate>) {
                if (!rec)
                    return;
                o.SerialNumber = rec->SerialNumber;
                o.LoggerName = rec->LoggerName;
                o.DeviceClass = rec->DeviceClass;
                o.FirmwareVersion = rec->FirmwareVersion;
                o.ClockOffset = rec->ClockOffset;
                // The family's own name and unit of the channel number.
                o.ChannelName = ChannelName(*rec, c.Channel);
                o.Unit = ChannelUnit(*rec, c.Channel);
                // True only for an axo880 logger; any such channel makes the whole file skip the
                // reserved block.
                o.Axo880 = std::is_same_v<T, axo880::TAXO*>;
            }
        },
        c.Logger);
    return o;
}

// The reader's channels: samples in ticks.
struct TSampleChannel {
    // Gives the same Count, Time, Value and Cursor interface as TPointChannel, so WriteRows works
    // on both; here Time is in integer ticks.
    TDataChannel* Channel;
    int32_t Count() const { return Channel->Count(); }
    int64_t Time(int32_t k) const { return Channel->Samples()[static_cast<std::size_t>(k)].Time; }
    float Value(int32_t k) const { return Channel->Samples()[static_cast<std::size_t>(k)].Value; }
    // The cursor lives in the data channel itself, so WriteDataFile resets it before the rows are
    // written.
    int32_t& Cursor() { return Channel->Cursor; }
};

// The viewer's channels: chart points, X in seconds.
struct TPointChannel {
    const std::vector<TChartPoint>* Points;
    // The viewer channel's cursor is its own and starts at the first point.
    int32_t At = 0;
    int32_t Count() const { return static_cast<int32_t>(Points->size()); }
    double Time(int32_t k) const { return (*Points)[static_cast<std::size_t>(k)].X; }
    float Value(int32_t k) const { return static_cast<float>((*Points)[static_cast<std::size_t>(k)].Y); }
    int32_t& Cursor() { return At; }
};

// Writes one block with one write call per item, in the items' order. Because of this, every
// per-channel block lists the channels in the same order as the values in each data row.
template <class Items, class Write>
void WriteBlock(TDataFile& f, TDataBlockType type, const Items& items, Write write)
{
    f.BeginBlock(type);
    for (const auto& item : items)
        write(item);
    f.EndBlock();
}

}  // namespace

// ---------------------------------------------------------------- both variants

void TSaveFileThread::PostFailure(std::shared_ptr<const TJobFailure> failure) const
{
    // The code is read before the call because failure is moved into it, and argument evaluation
    // order is unspecified.
    const int code = failure->Code;
    PostMessage(window_, kMsgSave, svFailed, code, std::move(failure));
}

void TSaveFileThread::Progress(int64_t done, int64_t total)
{
    // A zero or negative total posts nothing and also avoids a division by zero.
    if (total <= 0)
        return;
    // With done 250 and total 1000 this gives 25, which is posted only if the last post was
    // another percentage.
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_)
        return;
    lastPercent_ = percent;
    Post(svProgress, percent);
}

void TSaveFileThread::WriteProgramBlock(TDataFile& f)
{
    const std::string program = ProgramFileName();
    // The version's high and low 16 bits become two words, e.g. 0x00030002 is written as 3, then
    // 2.
    const uint32_t version = GetFileVersionNumber(program);
    f.BeginBlock(TDataBlockType::ProgramBlock);
    f.WriteString(GetFileName(program));
    f.WriteWord(static_cast<uint16_t>(version >> 16));
    f.WriteWord(static_cast<uint16_t>(version & 0xFFFF));
    f.EndBlock();
}

template <class Channel, class RowTime>
bool TSaveFileThread::WriteRows(TDataFile& f, std::vector<Channel>& channels, RowTime rowTime, int64_t& done,
                                int64_t total)
{
    using TTime = decltype(channels.front().Time(0));
    for (;;) {
        f.BeginBlock(TDataBlockType::DataBlock);
        bool blockFull = false;
        for (;;) {
            // t becomes the smallest time under any channel's cursor; it stays empty once every
            // channel is exhausted, which ends the rows.
            std::optional<TTime> t;
            for (Channel& c : channels)
                if (c.Cursor() < c.Count() && (!t || c.Time(c.Cursor()) < *t))
                    t = c.Time(c.Cursor());
            if (!t)
                break;
            f.WriteDouble(rowTime(*t));
            for (Channel& c : channels) {
                // Channels with a sample at exactly t write it and advance; the others write
                // MissingValue. For example, with A at times {0,2} and B at {0,1}, the rows are
                // 0:(A,B), 1:(missing,B), 2:(A,missing).
                if (c.Cursor() < c.Count() && c.Time(c.Cursor()) == *t) {
                    f.WriteSingle(c.Value(c.Cursor()));
                    ++c.Cursor();
                    ++done;
                } else {
                    f.WriteSingle(MissingValue());
                }
            }
            // Cancellation is checked once per row, and a cancel returns false at once.
            if (Terminated())
                return false;
            Progress(done, total);
            // Once the block reaches kDataBlockClose bytes, it is ended and the outer loop begins
            // a new one for the remaining rows.
            if (static_cast<uint16_t>(f.BlockSize()) >= kDataBlockClose) {
                blockFull = true;
                break;
            }
        }
        f.EndBlock();
        // Rows ran out before the block filled, so this was the last block.
        if (!blockFull)
            return true;
    }
}

// ---------------------------------------------------------------- viewer variant

TViewerSaveData TakeViewerSnapshot(TSettings& settings, const std::string& deviceName)
{
    TViewerSaveData d;
    d.DeviceName = deviceName;
    d.StartTime = settings.StartTime;
    const IChartAdapter& chart = settings.Chart();
    for (int i = 0; i < settings.Selected().Count(); ++i) {
        const TChannel& ch = settings.Selected().GetChannel(i);
        TViewerChannelSnapshot s;
        s.ModuleLabel = ch.ModulName;
        s.SerialNumber = ch.SerialNumber;
        s.DeviceClass = ch.DeviceClass;
        s.FirmwareVersion = ch.FirmwareVersion;
        s.Name = ch.Name;
        s.Unit = ch.Unit;
        // Selected channels beyond the chart's series count are saved with no points.
        if (i < chart.SeriesCount())
            s.Points = chart.SeriesPoints(i);
        d.Channels.push_back(std::move(s));
    }
    // The template is captured first, so that the copy of the settings' TAxsSettings part below
    // includes it.
    settings.CaptureTemplate();
    d.Template = static_cast<const TAxsSettings&>(settings);
    return d;
}

void TViewerSaveFileThread::Start(TViewerSaveData data, std::string fileName)
{
    data_ = std::move(data);
    fileName_ = std::move(fileName);
    // The inputs are stored before Resume, because Execute reads data_ and fileName_.
    Resume();
}

bool TViewerSaveFileThread::WriteDataFile(TDataFile& f)
{
    const auto& chs = data_.Channels;
    WriteProgramBlock(f);
    f.BeginBlock(TDataBlockType::DeviceNameBlock);
    f.WriteString(data_.DeviceName);
    f.EndBlock();
    f.BeginBlock(TDataBlockType::StartTimeBlock);
    // The start time is written relative to kDate2000.
    f.WriteDouble(data_.StartTime - kDate2000);
    f.EndBlock();
    WriteBlock(f, TDataBlockType::ModuleBlock, chs, [&](const auto& c) { f.WriteString(c.ModuleLabel); });
    WriteBlock(f, TDataBlockType::SerialBlock, chs, [&](const auto& c) { f.WriteLong(c.SerialNumber); });
    WriteBlock(f, TDataBlockType::DeviceInfoBlock, chs, [&](const auto& c) {
        f.WriteWord(c.DeviceClass);
        f.WriteWord(c.FirmwareVersion);
    });
    WriteBlock(f, TDataBlockType::ChannelNameBlock, chs, [&](const auto& c) { f.WriteString(c.Name); });
    WriteBlock(f, TDataBlockType::UnitBlock, chs, [&](const auto& c) { f.WriteString(c.Unit); });

    std::vector<TPointChannel> rows;
    int64_t total = 0;
    for (const auto& c : chs) {
        rows.push_back(TPointChannel{&c.Points});
        // The total counts every point of every channel, for the progress percentage.
        total += static_cast<int64_t>(c.Points.size());
    }
    int64_t done = 0;
    // Point times in seconds become days, e.g. 86400 s gives 1.0.
    return WriteRows(
        f, rows, [](double seconds) { return seconds / 24 / 60 / 60; }, done, total);
}

void TViewerSaveFileThread::Execute()
{
    Post(svStarted, 0);
    try {
        const std::unique_ptr<TDataFile> f = TDataFile::Create(fileName_);
        // After a cancel the rows written so far stay: the file is closed either way.
        WriteDataFile(*f);
        f->Close();
        // The template goes beside the data file, with the same name and the template extension,
        // after the data file is closed.
        data_.Template.Save(ReplaceFileExt(fileName_, RegMain().TemplateExt));
        Post(svDone, 0);
    } catch (const EAxo& e) {
        Fail(e.Code, e.what());
    } catch (const EFileError& e) {
        // A file that cannot be created or written is a failure, not a finished save.
        Fail(0, e.what(), e.FileName(), e.FileName().empty() ? std::string() : e.Reason());
    } catch (const std::exception& e) {
        Fail(0, e.what());
    } catch (...) {
        Fail(0, {});
    }
}

void TViewerSaveFileThread::Fail(int code, const std::string& message, const std::string& fileName,
                                 const std::string& reason) const
{
    // The window's error text appends the message: the user reads the system's reason and the file.
    auto failure = std::make_shared<TSaveFailure>(code, message);
    failure->FileName = fileName;
    failure->Reason = reason;
    PostFailure(std::move(failure));
}

// ---------------------------------------------------------------- reader variant

TReaderSaveFileThread::TReaderSaveFileThread(TWindowHandle window, TLogCallback log, TLogCallback result)
    : TSaveFileThread(window), log_(std::move(log)), result_(std::move(result))
{
}

void TReaderSaveFileThread::Start(std::shared_ptr<TFiles> files)
{
    // The list is stored before Resume, because Execute reads files_.
    files_ = std::move(files);
    Resume();
}

void TReaderSaveFileThread::Log(const std::string& text) const
{
    // Both callbacks are optional; an empty one does nothing.
    if (log_)
        log_(text);
}

void TReaderSaveFileThread::FileSaved(const std::string& fileName) const
{
    if (result_)
        result_(fileName);
}

void TReaderSaveFileThread::Execute()
{
    // The file being written when a failure comes.
    std::string writing;
    try {
        Log("**** SAVE DATA ****");
        Log("");
        Post(svStarted, 0);
        // The logic_error is caught below as std::exception and posted like any failure.
        if (!files_)
            throw std::logic_error("save without a file list");
        total_ = files_->TotalSamples();
        done_ = 0;
        // done_ carries on across files, so the percentage covers the whole save.
        Log("values to save : " + std::to_string(total_));
        for (int i = 0; i < files_->Count(); ++i) {
            TFile* file = files_->GetFile(i);
            // Null or skipped files are passed over without a svFileWritten message.
            if (!file || file->Skip)
                continue;
            // writing is set only around the write, so a failure elsewhere reports no file name.
            writing = file->FileName;
            WriteDataFile(*file);
            writing.clear();
            FileSaved(file->FileName);
            Post(svFileWritten, i);
            // The file is cleared only after its result callback and message have gone out.
            file->Clear();
        }
        Post(svDone, 0);
    } catch (const EAxo& e) {
        Fail(e.Code, e.what());
    } catch (const EFileError& e) {
        // EFileError gives the file and the system's reason; an EAxo, including a cancel, carries
        // neither.
        Fail(0, e.what(), writing, e.Reason());
    } catch (const std::exception& e) {
        Fail(0, e.what(), writing);
    } catch (...) {
        Fail(0, {}, writing);
    }
}

void TReaderSaveFileThread::Fail(int code, const std::string& message, const std::string& fileName,
                                 const std::string& reason) const
{
    // For example, code 5 with message "x" logs "Exception #5 : x".
    Log("Exception #" + std::to_string(code) + " : " + message);
    // The window's error text appends the message: the user reads the system's reason and the file.
    auto failure = std::make_shared<TSaveFailure>(code, message);
    failure->FileName = fileName;
    failure->Reason = reason;
    PostFailure(std::move(failure));
}

void TReaderSaveFileThread::WriteDataFile(TFile& file)
{
    // Written as every named file is: a new or own file takes its name only when complete; a
    // device, a FIFO or a file written in place gets what was written before a failure.
    const std::unique_ptr<TDataFile> f =
        TDataFile::Create(file.FileName, file.FreeName ? TExistingFile::Keep : TExistingFile::Replace);
    std::vector<TSampleChannel> channels;
    std::vector<TChannelOwner> owners;
    std::optional<int64_t> start;
    bool axo880 = false;
    for (const auto& slot : file) {
        TDataChannel* c = slot.get();
        if (!c)
            continue;
        channels.push_back(TSampleChannel{c});
        owners.push_back(OwnerOf(*c));
        axo880 = axo880 || owners.back().Axo880;
        // The earliest first sample over all channels becomes t0; with no samples at all, t0 is 0.
        if (c->Count() > 0 && (!start || c->Samples().front().Time < *start))
            start = c->Samples().front().Time;
    }
    const int64_t t0 = start.value_or(0);

    WriteProgramBlock(*f);
    f->BeginBlock(TDataBlockType::StartTimeBlock);
    f->WriteDouble(TicksToDays(t0));
    f->EndBlock();
    WriteBlock(*f, TDataBlockType::ModuleBlock, owners,
               [&](const TChannelOwner& o) { f->WriteString("AXO" + std::to_string(o.SerialNumber)); });
    WriteBlock(*f, TDataBlockType::LoggerNameBlock, owners,
               [&](const TChannelOwner& o) { f->WriteString(o.LoggerName); });
    WriteBlock(*f, TDataBlockType::DeviceInfoBlock, owners, [&](const TChannelOwner& o) {
        f->WriteWord(o.DeviceClass);
        f->WriteWord(o.FirmwareVersion);
    });
    WriteBlock(*f, TDataBlockType::ClockOffsetBlock, owners,
               [&](const TChannelOwner& o) { f->WriteDouble(o.ClockOffset); });
    WriteBlock(*f, TDataBlockType::ChannelNameBlock, owners,
               [&](const TChannelOwner& o) { f->WriteString(o.ChannelName); });
    WriteBlock(*f, TDataBlockType::UnitBlock, owners, [&](const TChannelOwner& o) { f->WriteString(o.Unit); });
    WriteBlock(*f, TDataBlockType::LimitBlock, channels, [&](const TSampleChannel& s) {
        const TDataChannel& c = *s.Channel;
        // Limits are written only when a channel has them and at least one code is non-zero;
        // otherwise all four fields are zero.
        const bool limits = c.HasLimits && (c.LimitCodeA != 0 || c.LimitCodeB != 0);
        f->WriteWord(limits ? c.LimitCodeA : 0);
        f->WriteWord(limits ? c.LimitCodeB : 0);
        f->WriteSingle(limits ? c.LimitA : 0.0f);
        f->WriteSingle(limits ? c.LimitB : 0.0f);
    });
    if (!axo880)
        WriteBlock(*f, TDataBlockType::ReservedBlock, channels, [&](const TSampleChannel&) {
            f->WriteWord(0);
            f->WriteString("");
            f->WriteDouble(0.0);
            for (int k = 0; k < 4; ++k)
                f->WriteSingle(0.0f);
        });

    // The cursors live in the channels and may have moved earlier, so each write starts them from
    // the first sample.
    for (TSampleChannel& c : channels)
        c.Cursor() = 0;
    if (!WriteRows(
            *f, channels, [t0](int64_t t) { return TicksToDays(t - t0); }, done_, total_))
        throw EAxo(err::kCancelled);
    f->Close();
}

}  // namespace axo
