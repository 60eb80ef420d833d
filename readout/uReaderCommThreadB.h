// The job thread of the read-out programs: job 1 identifies the logger, keeps its RAM buffer while a
// recording runs and walks its page ring backwards to find the recordings; job 2 reads and parses
// the pages of the selected recordings into the memory model. One class for the three families,
// each with its own options (record order, configuration read, the AXO880's stop question).
#pragma once

#include "common/uLangText.h"
#include "datafiles/uMemoryModul.h"
#include "datafiles/uPage.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "loggers/uLoggerFamily.h"
#include "loggers/uSetupCommThreadBase.h"
#include "readout/uReaderJob.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace axo {

// The first bytes of a physical page as the read-out sees them (flash or the kept RAM buffer).
class IPageSource {
public:
    virtual ~IPageSource() = default;
    // The span stays valid until the next read.
    virtual std::span<const uint8_t> ReadPage(uint16_t page, uint16_t length) = 0;
};

// The RAM buffer a job 1 kept while a recording ran: it stands in for the page it is filling.
struct TReaderRamCopy {
    bool Used = false;
    uint16_t Page = 0;
    std::array<uint8_t, kPageSize> Bytes{};
};

enum class TRecordOrder { Append, InsertFront };

struct TFindRecordsContext {
    IPageSource& Pages;
    std::function<void(const std::string&)> Log;
    // Called with the progress percentage whenever it differs from the last one reported.
    std::function<void(int)> Progress;
    TRecordOrder Order = TRecordOrder::Append;
    int32_t TotalPages = kMemoryLastPage + 1;
    int32_t PagesDone = 0;
};

// Walks m's ring backwards from its actual page and adds one record per recording found. Never
// raises for bad pages: every failed test is logged and ends the search.
void FindRecords(TModul& m, const TFindRecordsContext& context);

namespace readertext {
// The AXO880 read-out's question before it stops a running recording, unless the program gives its own.
extern TTextRef RecordActiveStop;  // "Die Datenaufzeichnung ist aktiv !\n\rSoll sie jetzt beendet werden ?"
}  // namespace readertext

// The family options of the read-out thread.
namespace readout {

struct TAxo40 {
    using TAXO = axo40::TAXO;
    using TBase = TSetupCommBase;
    static constexpr TRecordOrder kOrder = TRecordOrder::InsertFront;
    static constexpr int kReopenPauseMs = 0;  // pause before reopening in a baud switch
    static constexpr bool kAskStop = false;
    // Pages of a recording that continues an earlier one in time go into the earlier record.
    static constexpr bool kMergeContinuing = true;
    static TAXO& NewLogger() { return axo40::AXOList().Add(); }
    static bool IsKnownModule(uint16_t c, uint16_t s) { return axo40::IsKnownModule(c, s); }
};

struct TAxo42 {
    using TAXO = axo42::TAXO;
    using TBase = TSetupCommBase;
    static constexpr TRecordOrder kOrder = TRecordOrder::Append;
    static constexpr int kReopenPauseMs = 0;  // pause before reopening in a baud switch
    static constexpr bool kAskStop = false;
    static constexpr bool kMergeContinuing = false;
    static TAXO& NewLogger() { return axo42::AXOList().Add(); }
    static bool IsKnownModule(uint16_t c, uint16_t s) { return axo42::IsKnownModule(c, s); }
};

struct TAxo880 {
    using TAXO = axo880::TAXO;
    using TBase = TSetupCommThread_AXO880;
    static constexpr TRecordOrder kOrder = TRecordOrder::Append;
    static constexpr int kReopenPauseMs = 100;  // pause before reopening in a baud switch
    static constexpr bool kAskStop = true;
    static constexpr bool kMergeContinuing = false;
    static TAXO& NewLogger() { return axo880::AXOList().Add(); }
    static bool IsKnownModule(uint16_t c, uint16_t s) { return axo880::IsKnownModule(c, s); }
};

}  // namespace readout

// Create with std::make_shared, then StartJob(job, loggers); the object frees itself when the job
// has ended. The window keeps only Handle() and leaves the loggers alone until the job's end event.
template <LoggerFamily Family>
class TReaderCommThread : public Family::TBase, private IPageSource {
public:
    using TAXO = typename Family::TAXO;
    using enum TReaderJob;

    TReaderCommThread(TWindowHandle window, std::string portName, TLogCallback log);

    // The loggers list is shared so that a thread ending after its window cannot outlive it.
    void StartJob(TReaderJob job, std::shared_ptr<TModuls> loggers);
    // "b:l" on the command line: job 2 stays at 9600 baud.
    void SetLowBaudOnly(bool on) { lowBaudOnly_ = on; }
    // Asks the user whether a running AXO880 recording shall be stopped; it runs on the window's thread
    // through a synchronised call. Without one the recording keeps running.
    using TStopQuestion = std::function<bool()>;
    void SetStopQuestion(TStopQuestion ask) { stopQuestion_ = std::move(ask); }

protected:
    void RunJob() override;

private:
    using TBase = typename Family::TBase;
    using TBase::StartJob;

    void ReadInfo();
    void ReadData();
    // Steps 8 to 11 of job 1: the newest page, then the search.
    void ReadRing(TModul& m);
    bool AskStopRecording();
    void ReadConfiguration(TAXO& rec);
    void ReadPages(TModul& m);
    uint32_t ReadSerial();
    std::span<const uint8_t> ReadPage(uint16_t page, uint16_t length) override;
    void PostPagesProgress();
    // A log line of the logger being read: "M<number of loggers>: " in front.
    void LogM(const std::string& text);

    std::shared_ptr<TModuls> loggers_;
    int32_t totalPages_ = 0;
    int32_t pagesDone_ = 0;
    std::optional<int> lastPercent_;
    bool lowBaudOnly_ = false;
    TStopQuestion stopQuestion_;
    // Job 2 works on the RAM copy of the job 1 that found its logger.
    TReaderRamCopy ram_;
};

using TReaderCommThread_AXO40 = TReaderCommThread<readout::TAxo40>;
using TReaderCommThread_AXO42 = TReaderCommThread<readout::TAxo42>;
using TReaderCommThread_AXO880 = TReaderCommThread<readout::TAxo880>;

extern template class TReaderCommThread<readout::TAxo40>;
extern template class TReaderCommThread<readout::TAxo42>;
extern template class TReaderCommThread<readout::TAxo880>;

}  // namespace axo
