// The set-up jobs of the AXO880 family on one logger record: read, write and start, stop, the
// settings page, the display, the internal settings, format, live values with a pipelined poll
// and the measurement of one channel. The read-out thread of the AXO880 derives from it.
#pragma once

#include "link/uJobEvents.h"
#include "loggers/axo880/uAXO880.h"
#include "loggers/uSetupCommThreadBase.h"

#include <cstdint>
#include <optional>
#include <string>

namespace axo {

// The jobs of the AXO880 set-up thread, by the codes it keeps and posts.
enum class TSetupJob880 : int {
    jobRead = 1,
    jobWriteAndStart = 2,
    jobStop = 3,
    jobReadMisc = 4,
    jobWriteMisc = 5,
    jobReadDisplay = 6,
    jobWriteDisplay = 7,
    jobFormat = 9,
    jobReadInternal = 11,
    jobWriteInternal = 12,
    jobOnlineValues = 13,
    jobMeasureChannel = 14,
};

class TSetupCommThread_AXO880 : public TSetupCommBase {
public:
    using enum TSetupJob880;

    // record: the logger record the jobs fill and write; the program's record (entry 0 of the
    // family's list, looked up when the job runs) when none is given.
    TSetupCommThread_AXO880(TWindowHandle window, std::string portName, TLogCallback log,
                            axo880::TAXO* record = nullptr);
    // With transport options (the read-out pauses before reopening the port in a baud switch).
    TSetupCommThread_AXO880(TWindowHandle window, std::string portName, TLogCallback log, TCommOptions options,
                            axo880::TAXO* record = nullptr);

    // Stores the job and starts the thread; the family's jobs only.
    void StartJob(TSetupJob880 job) { TSetupCommBase::StartJob(CodeOf(job)); }

    // Set before the job starts.
    void SetMeasureMask(uint16_t mask) { measureMask_ = mask; }
    void SetFrozen(bool frozen) { frozen_ = frozen; }

    // The tick of the program's previous live-value poll, none before the first one. Kept across
    // thread objects; set by tests and by a program that starts over.
    static std::optional<uint32_t> LastPollTime();
    static void SetLastPollTime(std::optional<uint32_t> tick);
    // A poll this long after the previous one measures first.
    static constexpr uint32_t kPollMeasureGapMs = 2000;

protected:
    void RunJob() override;

    axo880::TAXO& Record() const { return *record_; }
    uint32_t SerialNumber() const { return serial_; }
    // The connected logger is the one the record describes.
    bool SameLogger() const;

    // Identification into the record, module check, serial number into the thread.
    void Prologue();
    bool IsRecording();
    void ReadAll(bool withClock);
    void ReadStatus();
    void ReadClock();
    void ReadChannels(axo880::TAXO& rec);
    void ReadSetup();
    void ReadOnlineValues();
    void MeasureChannel();
    void WriteRecordSetup();
    void CheckAutoStart();
    void ReadMisc();
    void WriteMisc();
    void ReadDisplay();
    void WriteDisplay();
    void FormatMemory();
    void ReadInternal();
    void WriteInternal();

private:
    void ReadValuesInto();
    // The limit requests of the present, limit-capable channels, converted before anything is
    // written; another logger's own gains and offsets are read for it.
    void AddLimits(std::vector<cmd::TRequest>& out);
    // Store a guarded write block, then restart the logger, which reads it afresh.
    void StoreAndRestart(const cmd::TRequest& store);

    axo880::TAXO* record_;
    uint32_t serial_ = 0;
    uint16_t measureMask_ = 0;
    bool frozen_ = false;
};

}  // namespace axo
