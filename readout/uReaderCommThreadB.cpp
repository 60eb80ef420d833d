/*
 * Implements the read-out job thread for the three logger families and the record search it
 * shares. Job 1 identifies the logger, adds it to the shared list, reads its clock and, while a
 * recording runs, copies its RAM buffer into a process-wide copy under a mutex before FindRecords
 * walks the page ring backwards. Job 2 checks the serial against the one job 1 stored, reads the
 * family's configuration, snapshots the RAM copy and parses each selected record's pages through
 * ReadPage, which serves the buffered page from that snapshot. Progress is a page percentage,
 * posted only when it changes.
 */
#include "readout/uReaderCommThreadB.h"

#include "datafiles/uPage.h"
#include "link/uExceptions1V0.h"
#include "loggers/uCommandSetAXO4x.h"
#include "loggers/uLoggerTime.h"
#include "platform/uThread.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <type_traits>

namespace axo {

namespace readertext {
TTextRef RecordActiveStop("Die Datenaufzeichnung ist aktiv !\n\rSoll sie jetzt beendet werden ?");
}

namespace {

// The read-out's own log lines.
namespace logtext {
constexpr const char* kReadInfo = "**** READ INFO ****";
constexpr const char* kReadData = "**** READ DATA ****";
constexpr const char* kRamSaved = "Record active, RAM saved";
constexpr const char* kNoRam = "Record inactive or page changed, no RAM used";
constexpr const char* kRamTooLarge = "RAM fill too large, no RAM used";
constexpr const char* kActualPageTooLarge = "Actual page outside the memory";
constexpr const char* kAddModul = "Add modul";
constexpr const char* kModulError = "Modul error";
}  // namespace logtext

// Not the logger's: a clock offset that was not measured.
constexpr int32_t kNoClockOffset = 100000;
// The limit handed to ClockOffsetSeconds; when that yields no offset, ReadInfo keeps
// kNoClockOffset and ClockValid false.
constexpr double kClockOffsetLimit = 100000;
// Pause after the stop command before job 1 goes on with the serial number.
constexpr int kStopWaitMs = 1000;
constexpr uint32_t kSerialMask = 0x7FFFFFFF;  // bit 31 is not part of the number
// The channel whose presence makes ReadConfiguration read the acc options and the user calibration
// pairs.
constexpr int kAccChannel = 2;

// The RAM buffer kept by the last job 1 for the page it stands for; one read-out runs at a time.
struct TRamState {
    // Guards Copy: job 1 writes it, and job 2 copies it into its own ram_, possibly from another
    // thread object.
    std::mutex Mutex;
    TReaderRamCopy Copy;
};

// Function-local static, built on first use and shared by the threads of all three families.
TRamState& RamState()
{
    static TRamState state;
    return state;
}

// A page header as the search reads it.
struct THeader {
    // False when the header fails TPage's check; the search then logs a case and does not use the
    // other fields.
    bool Valid = false;
    bool StartPage = false;
    // For a page that is not a start page, FindRecords takes this as the page number of the
    // recording's first page.
    uint16_t RecordId = 0;
    int64_t PageTime = 0;
};

// Reads only the header bytes through the source, so the kept RAM page serves as well as a flash
// page.
THeader ReadHeader(IPageSource& pages, uint16_t page)
{
    TPage p;
    p.SetData(page, pages.ReadPage(page, kPageHeaderSize));
    return THeader{p.IsValidHeader(), p.IsStartPage(), p.RecordId(), p.PageTime()};
}

std::string Num(int64_t v)
{
    return std::to_string(v);
}

}  // namespace

// v0 is the ring index of the newest page not yet examined; each pass finds the recording that
// ends at PageOfIndex(v0), adds it and moves v0 to just before that recording's first page. The
// loop ends when index 0 is used up or a check fails.
void FindRecords(TModul& m, const TFindRecordsContext& cx)
{
    const auto log = [&](const std::string& text) {
        if (cx.Log)
            cx.Log(text);
    };
    const uint16_t last = m.LastPage();
    // The walk finds the newest recording first, so InsertFront leaves the records oldest first
    // and Append leaves them newest first.
    const auto addRecord = [&](uint16_t first, uint16_t lastPage, uint16_t id, int64_t start, int64_t end) {
        auto r = std::make_unique<TRecord>();
        r->SetInfo(first, lastPage, id, start, end);
        if (cx.Order == TRecordOrder::InsertFront)
            m.Insert(0, std::move(r));
        else
            m.Add(std::move(r));
    };
    // Empty at the start so the first percentage is always reported.
    std::optional<int> lastPercent;
    const uint16_t a = m.ActualPage;
    int v0 = m.IndexOfPage(a);
    log("last page= " + Num(a));
    for (;;) {
        if (cx.TotalPages > 0) {
            // Example: last 1023, PagesDone 0, v0 1000, TotalPages 1024 give (1023 + 0 - 1000) *
            // 100 / 1024 = 2; the int64_t keeps the product from overflowing int.
            const int percent = static_cast<int>((int64_t{last} + cx.PagesDone - v0) * 100 / cx.TotalPages);
            if (percent != lastPercent && cx.Progress)
                cx.Progress(percent);
            lastPercent = percent;
        }
        log("");
        log("Record= " + Num(m.Count()));
        // An actual page outside the ring has no newest page: nothing to walk.
        const uint16_t r0 = m.IsValidPage(a) ? m.PageOfIndex(static_cast<uint16_t>(v0)) : a;
        log("R0= " + Num(r0));
        // Case 1: no valid newest page of a recording.
        if (!m.IsValidPage(r0)) {
            log("case 1 (invalid pointer R0)");
            return;
        }
        // The header of the newest page of the recording being examined.
        const THeader p0 = ReadHeader(cx.Pages, r0);
        if (!p0.Valid) {
            log("case 1 (invalid page header [R0])");
            return;
        }
        const uint16_t id = p0.RecordId;
        // Case 2: a recording of one page.
        if (p0.StartPage) {
            // A start page that is also the newest page is both ends: first and last page and both
            // times are its own.
            addRecord(r0, r0, id, p0.PageTime, p0.PageTime);
            log("case 2 (ok)");
            // Index 0 was this recording, so no older page remains to walk.
            if (v0 == 0)
                return;
            --v0;
            continue;
        }
        // Case 3: the id names the recording's first page.
        const uint16_t r1 = id;
        log("R1= " + Num(r1));
        const char* failed = nullptr;
        THeader p1;
        int v1 = 0;
        if (!m.IsValidPage(r1)) {
            failed = "case 3 (invalid pointer R1)";
        } else {
            v1 = m.IndexOfPage(r1);
            p1 = ReadHeader(cx.Pages, r1);
            // The checks run in order and the first that fails names the case; v1 > v0 rejects a
            // first page that lies after R0 in ring order.
            if (!p1.Valid)
                failed = "case 3 (invalid page header [R1])";
            else if (v1 > v0)
                failed = "case 3 (V1 > V0)";
            else if (!p1.StartPage)
                failed = "case 3 (no start page)";
        }
        if (!failed) {
            // The record runs from R1 to R0, with R1's time as start and R0's as end.
            addRecord(r1, r0, id, p1.PageTime, p0.PageTime);
            log("case 3 (ok)");
            // Continues just below this recording's first page.
            v0 = v1;
            if (v0 == 0)
                return;
            --v0;
            continue;
        }
        log(failed);
        // The first page is lost: the ring has overwritten it.
        if (v0 == 0) {
            // The newest page is already the oldest in the ring, so the record is that page alone,
            // timed by it.
            addRecord(r0, r0, id, p0.PageTime, p0.PageTime);
            log("case 4 (ok)");
            return;
        }
        // Cases 5 and 6: the oldest page, or the one after it, stands in for the first page.
        for (const uint16_t index : {uint16_t{0}, uint16_t{1}}) {
            const std::string name = index == 0 ? "case 5" : "case 6";
            // Index 0 is the oldest page; index 1 is tried only when index 0 has an invalid number
            // or a bad header.
            const uint16_t r = m.PageOfIndex(index);
            log("R1= " + Num(r));
            if (!m.IsValidPage(r)) {
                log(name + " (invalid pointer R1)");
                continue;
            }
            const THeader h = ReadHeader(cx.Pages, r);
            if (!h.Valid) {
                log(name + " (invalid page header [R1])");
                continue;
            }
            addRecord(r, r0, id, h.PageTime, p0.PageTime);
            log(name + " (ok)");
            // Cases 4 to 7 end the search: no older recording is looked for.
            return;
        }
        log("case 7 (error)");
        return;
    }
}

// ---------------------------------------------------------------- the thread

template <LoggerFamily Family>
TReaderCommThread<Family>::TReaderCommThread(TWindowHandle window, std::string portName, TLogCallback log)
    : TBase(window, std::move(portName), std::move(log), TCommOptions{Family::kReopenPauseMs})
{
}

// The logger list is set before the base starts the job, so RunJob finds it.
template <LoggerFamily Family>
void TReaderCommThread<Family>::StartJob(TReaderJob job, std::shared_ptr<TModuls> loggers)
{
    loggers_ = std::move(loggers);
    TCommThread::StartJob(CodeOf(job));
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::RunJob()
{
    // Decodes the base's generic job code back into the read-out's job.
    const TReaderJob job = JobOf<TReaderJob>(this->JobCode());
    switch (job) {
    case jobReadInfo:
    case jobReadData:
        // Both read-out jobs need the shared list; without one the job ends with logic_error.
        if (!loggers_)
            throw std::logic_error("read-out without a logger list");
        if (job == jobReadInfo)
            ReadInfo();
        else
            ReadData();
        break;
    default:
        // The AXO880 build runs the set-up jobs; the others know no further job.
        TBase::RunJob();
    }
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::LogM(const std::string& text)
{
    // Example: with 3 modules in the list, "ok" is logged as "M3: ok"; after job 1 adds its module
    // the count includes it.
    this->Log("M" + Num(loggers_->Count()) + ": " + text);
}

template <LoggerFamily Family>
uint32_t TReaderCommThread<Family>::ReadSerial()
{
    // Bit 31 is dropped here for both jobs, so job 2 compares the same number job 1 stored.
    return cmd::DecodeSerial(this->Request(cmd::ReadSerial())) & kSerialMask;
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::ReadInfo()
{
    this->Log("");
    this->Log(logtext::kReadInfo);
    this->Log("");
    // Progress starts at 0 here and ends at 100 after the search.
    this->PostProgress(0);

    // The new logger is registered in the family's own list, then wrapped into a module appended
    // to the shared list.
    TAXO& rec = Family::NewLogger();
    TModul& m = loggers_->Add(std::make_unique<TModul>(TLoggerRef{&rec}));

    const cmd::TIdentity id = cmd::DecodeIdentity(this->Request(cmd::Identify()));
    rec.DeviceClass = id.DeviceClass;
    rec.Structure = id.Structure;
    rec.FirmwareVersion = id.FirmwareVersion;
    LogM("ID= " + Num(rec.DeviceClass) + "." + Num(rec.FirmwareVersion) + " " + Num(rec.Structure));
    // An unknown class and structure pair ends the job before the status, serial or memory is
    // read.
    if (!Family::IsKnownModule(rec.DeviceClass, rec.Structure))
        throw EAxo(err::kUnknownModule);

    // Only TAxo880 sets kAskStop, and its running recording is stopped only when the question
    // answers yes.
    if constexpr (Family::kAskStop) {
        if (IsRecordingActive(cmd::DecodeStatus(this->Request(cmd::ReadStatus())).Status) && AskStopRecording()) {
            this->Request(cmd::StopRecording());
            // Gives the logger time after the stop command before the serial is requested.
            this->Pause(kStopWaitMs);
        }
    }

    rec.SerialNumber = ReadSerial();

    // Defaults until an offset is measured: an unreadable clock or no offset leaves them as they
    // are.
    rec.ClockValid = false;
    rec.ClockOffset = kNoClockOffset;
    // The PC time is taken before the clock request.
    const double pc = NowDateTime();
    if (const auto logger = cmd::DecodeClock(this->Request(cmd::ReadClock())))
        if (const auto offset = wire::ClockOffsetSeconds(pc, *logger, kClockOffsetLimit)) {
            rec.ClockOffset = *offset;
            rec.ClockValid = true;
        }

    // Job 1 counts progress against the whole memory: kMemoryLastPage + 1 pages, none done yet.
    m.SetMemory(MemoryClass(kMemoryLastPage));
    totalPages_ = kMemoryLastPage + 1;
    pagesDone_ = 0;

    try {
        ReadRing(m);
    } catch (...) {
        LogM(logtext::kModulError);
        throw;
    }
    this->PostProgress(100);
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::ReadRing(TModul& m)
{
    this->Log("MODUL: " + Num(loggers_->Count()));
    TRamState& ram = RamState();
    {
        // The shared copy is marked unused first, so a failed or non-recording read leaves no
        // stale page for job 2.
        std::lock_guard lock(ram.Mutex);
        ram.Copy.Used = false;
    }
    const cmd::TStatusAnswer status = cmd::DecodeStatus(this->Request(cmd::ReadStatus()));
    uint16_t page = status.ActualPage;
    // Status bit 1 (value 2) is read as the recording flag, here and after the buffer read.
    const bool recording = (status.Status & 2) != 0;
    if (!m.IsValidPage(status.ActualPage)) {
        // Neither the page after it nor the ring behind it can be told.
        LogM(logtext::kActualPageTooLarge);
    } else if (recording && std::size_t{status.RamWords} * 2 > kPageSize) {
        // The buffer holds one page; a larger fill cannot be a page and is not copied.
        LogM(logtext::kRamTooLarge);
    } else if (recording) {
        // RamWords counts 16-bit words; the check above keeps n at most kPageSize.
        const auto n = static_cast<uint16_t>(status.RamWords * 2);
        this->Request(cmd::ReadRamBuffer(n));
        const std::span<const uint8_t> data = this->AnswerData();
        {
            // Bytes the logger has not written read as erased flash, an end-of-page entry.
            std::lock_guard lock(ram.Mutex);
            ram.Copy.Bytes.fill(0xFF);
            // Copies at most n bytes even if the answer is longer; a shorter answer leaves 0xFF
            // after it.
            std::copy_n(data.begin(), std::min<std::size_t>(data.size(), n), ram.Copy.Bytes.begin());
        }
        // The copy is used only if the recording still runs on the same page; otherwise the
        // status's new actual page is taken and Used stays false.
        const cmd::TStatusAnswer again = cmd::DecodeStatus(this->Request(cmd::ReadStatus()));
        if ((again.Status & 2) != 0 && again.ActualPage == status.ActualPage) {
            // The buffered page is the one after the actual page, wrapping to 0. Example: LastPage
            // 1023 and actual page 1023 give 0; actual page 5 gives 6.
            page = status.ActualPage + 1u > m.LastPage() ? 0 : static_cast<uint16_t>(status.ActualPage + 1);
            LogM(logtext::kRamSaved);
            std::lock_guard lock(ram.Mutex);
            ram.Copy.Used = true;
            ram.Copy.Page = page;
        } else {
            page = again.ActualPage;
            LogM(logtext::kNoRam);
        }
    }
    // The search starts from ActualPage, so with a RAM copy it begins at the buffered page.
    m.ActualPage = page;
    LogM("Actual page= " + Num(page));
    {
        std::lock_guard lock(ram.Mutex);
        // ram_ takes a snapshot so ReadPage serves the buffered page during the search without
        // holding the mutex.
        ram_ = ram.Copy;
    }
    lastPercent_.reset();
    // The thread itself is the page source, so the buffered page's header comes from ram_.
    // totalPages_ and pagesDone_ are copied into the context, so the search does not advance them.
    FindRecords(m, TFindRecordsContext{*this, [this](const std::string& s) { this->Log(s); },
                                       [this](int percent) { this->PostProgress(percent); }, Family::kOrder,
                                       totalPages_, pagesDone_});
    LogM(logtext::kAddModul);
}

template <LoggerFamily Family>
bool TReaderCommThread<Family>::AskStopRecording()
{
    // A window that is closing gets no question; the answer is then No.
    if (this->Terminated() || !stopQuestion_)
        return false;
    // Terminated is tested again inside because the wait for the window's thread may outlast the
    // first test.
    return Synchronize<bool>([this] { return !this->Terminated() && stopQuestion_(); }, false);
}

template <LoggerFamily Family>
std::span<const uint8_t> TReaderCommThread<Family>::ReadPage(uint16_t page, uint16_t length)
{
    // Serves the buffered page from the snapshot, capped at kPageSize bytes; every other page is
    // read from the logger.
    if (ram_.Used && page == ram_.Page)
        return std::span<const uint8_t>(ram_.Bytes).first(std::min<std::size_t>(length, kPageSize));
    this->Request(cmd::ReadMemory(page, length));
    // The span points into the answer and lasts until the next request, as IPageSource requires.
    return this->AnswerData();
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::ReadData()
{
    this->Log("");
    this->Log(logtext::kReadData);
    this->Log("");
    this->PostProgress(0);
    // Without a module from job 1 there is nothing to read, and progress stays at 0.
    if (loggers_->Count() == 0)
        return;
    // Job 2 reads the most recently added module.
    TModul& m = *loggers_->GetModul(loggers_->Count() - 1);
    TAXO& rec = *std::get<TAXO*>(m.Logger);

    const uint32_t serial = ReadSerial();
    this->PostSerialNumber(serial);
    // A different serial means another logger is on the port than the one job 1 listed; the job
    // ends before any page is read.
    if (serial != rec.SerialNumber)
        throw EAxo(err::kOtherSerial);

    const uint8_t fastest = cmd::DecodeVariant(this->Request(cmd::ReadVariant())).BaudIndex;
    // The logger's fastest baud index is used unless "b:l" keeps the job at 9600 baud.
    if (!lowBaudOnly_)
        this->SetBaudIndex(fastest);

    ReadConfiguration(rec);

    // Job 2's progress counts only the pages of selected records.
    totalPages_ = 0;
    for (int i = 0; i < m.Count(); ++i)
        if (const TRecord* r = m.GetRecord(i); r && r->Selected)
            totalPages_ += m.RecordPageCount(i);
    pagesDone_ = 0;
    {
        TRamState& ram = RamState();
        std::lock_guard lock(ram.Mutex);
        // Takes the RAM copy as the last job 1 left it; with Used false every page comes from the
        // logger.
        ram_ = ram.Copy;
    }
    ReadPages(m);

    // Back to 9600 baud for the next program; the logger does not answer this one.
    this->SendUnanswered(cmd::SwitchBaud(0));
    this->PostProgress(100);
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::ReadConfiguration(TAXO& rec)
{
    // The AXO880 reads its channels through its set-up base; AXO40 and AXO42 query presence,
    // hardware flags and acc options with the 4x command set.
    if constexpr (std::is_same_v<TAXO, axo880::TAXO>) {
        this->ReadChannels(rec);
    } else {
        namespace f4x = cmd::f4x;
        constexpr bool axo40 = std::is_same_v<TAXO, axo40::TAXO>;
        const auto first = f4x::DecodePresence(this->Request(f4x::ReadPresence(f4x::kPresenceFirst)));
        // The second presence query differs between AXO40 and AXO42.
        const auto second = f4x::DecodePresence(
            this->Request(f4x::ReadPresence(axo40 ? f4x::kPresenceSecondAxo40 : f4x::kPresenceSecondAxo42)));
        ApplyPresence(rec, first, second);
        // The read-out takes channel 10 as read, whatever the firmware.
        if constexpr (axo40)
            rec.ChannelPresent[10] = second[0] != 0xFF;
        rec.HardwareFlags = f4x::DecodeHardwareFlags(this->Request(f4x::ReadHardwareFlags()));
        if (rec.ChannelPresent[kAccChannel]) {
            const auto acc = f4x::DecodeAccOptions(this->Request(f4x::ReadAccOptions()));
            // Bit 0 holds SetB and bit 2 Peak; for example, both true give 5.
            rec.AccOptions = static_cast<uint8_t>((acc.SetB ? 1 : 0) | (acc.Peak ? 4 : 0));
            // n steps by 2 from kFirstUserCal up to kFirstFactoryCal; each answer fills UserCal[n
            // - 2] and UserCal[n - 1], so the pair for n lands two slots lower.
            for (uint8_t n = f4x::kFirstUserCal; n < f4x::kFirstFactoryCal; n += 2) {
                const auto pair = f4x::DecodeCalPair(this->Request(f4x::ReadCalPair(n)));
                rec.UserCal[n - 2u] = pair[0];
                rec.UserCal[n - 1u] = pair[1];
            }
        }
        rec.LoggerName = wire::DecodeInfoArea(this->ReadInfoPieces(0, 1)).Name;
    }
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::PostPagesProgress()
{
    // Example: 30 of 120 pages give 25; a total of 0 gives 0 instead of dividing by zero.
    const int percent = totalPages_ > 0 ? static_cast<int>(int64_t{pagesDone_} * 100 / totalPages_) : 0;
    if (percent != lastPercent_)
        this->PostProgress(percent);
    lastPercent_ = percent;
}

template <LoggerFamily Family>
void TReaderCommThread<Family>::ReadPages(TModul& m)
{
    TAXO& rec = *std::get<TAXO*>(m.Logger);
    const TLoggerRef logger{&rec};
    const std::unique_ptr<TPage> page = TPage::PageClass(rec.DeviceClass, rec.FirmwareVersion);
    lastPercent_ = 0;  // posted when the job began
    TRecord* target = nullptr;
    // For merging families the first selected record is the starting target for continuing pages.
    if constexpr (Family::kMergeContinuing)
        for (int i = 0; i < m.Count() && !target; ++i)
            if (TRecord* r = m.GetRecord(i); r && r->Selected)
                target = r;
    for (int i = 0; i < m.Count(); ++i) {
        TRecord* r = m.GetRecord(i);
        if (!r || !r->Selected)
            continue;
        // Pages are walked by ring index, so a record that wraps past the last page still reads in
        // order; when last < first the record is skipped.
        const int first = m.IndexOfPage(static_cast<uint16_t>(r->FirstPage));
        const int last = m.IndexOfPage(static_cast<uint16_t>(r->LastPage));
        if (last < first)
            continue;
        if constexpr (Family::kMergeContinuing)
            r->Selected = false;  // set again by every sample the record receives
        TRecordFeed feed(*page);
        const auto parse = [&](TRecord& into, int j) {
            // Parse gets the record's end time, its id and the number of pages after this one
            // (last - j).
            return feed.Parse(into, logger, r->EndTime, r->RecordId, static_cast<std::size_t>(last - j));
        };
        for (int j = first; j <= last; ++j) {
            // Counted before the read, so the percentage includes the current page.
            ++pagesDone_;
            PostPagesProgress();
            const uint16_t p = m.PageOfIndex(static_cast<uint16_t>(j));
            // ReadPage gives the RAM copy for the buffered page and the logger's memory otherwise.
            page->SetData(p, ReadPage(p, kPageSize));
            if constexpr (Family::kMergeContinuing) {
                // When parsing into the target returns false, the page is parsed into its own
                // record r instead, and r becomes the target for the following pages.
                if (!parse(*target, j)) {
                    parse(*r, j);
                    target = r;
                }
            } else {
                parse(*r, j);
            }
        }
    }
}

// Explicit instantiations for the three families the header declares extern.
template class TReaderCommThread<readout::TAxo40>;
template class TReaderCommThread<readout::TAxo42>;
template class TReaderCommThread<readout::TAxo880>;

}  // namespace axo
