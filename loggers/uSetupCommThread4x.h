// The set-up jobs of the AXO40 and AXO42 families: one sequence for both, each family with its own
// record, module check, presence request and (AXO42) calibration info and adjustments. The jobs
// work on entry 0 (the working record) and entry 1 (the identification record) of the list.
#pragma once

#include "link/uJobEvents.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/uLoggerFamily.h"
#include "loggers/uSetupCommThreadBase.h"

#include <string>
#include <vector>

namespace axo {

// The jobs of the AXO40 and AXO42 set-up threads, by the codes they keep and post.
enum class TSetupJob4x : int {
    jobReadAll = 1,
    jobWriteAndStart = 3,
    jobStop = 4,
    jobLiveValues = 5,
    jobWriteSettings = 6,
    jobFormat = 7,
    jobMeasureAcc = 8,
    jobSerialCheck = 9,
    jobWriteInternal = 10,
    jobLiveValuesReread = 12,
};

template <Axo4xRecord TRecord>
class TSetupCommThread4x : public TSetupCommBase {
public:
    using TList = TRecordList<TRecord>;
    using enum TSetupJob4x;

    // list: holds the working and the identification record; the family's program-wide list when
    // none is given.
    TSetupCommThread4x(TWindowHandle window, std::string portName, TLogCallback log, TList* list = nullptr);

    // Stores the job and starts the thread; the family's jobs only.
    void StartJob(TSetupJob4x job) { TSetupCommBase::StartJob(CodeOf(job)); }

protected:
    void RunJob() override;

    TRecord& Working() const { return *work_; }
    TRecord& Identified() const { return *ident_; }

    void ReadSerial();
    bool SameSerial() const;
    bool IsRecording();
    void ReadStructure();
    bool SameStructure() const;
    void ReadHardware();
    static void CopyStructure(const TRecord& from, TRecord& to);
    void ReadState();
    void ReadValues(bool noWait);
    void ReadRecordConfig();
    void ReadLimits();
    void ReadAll(bool full);
    void WriteRecordConfig();
    void CheckAutoStart();
    void WriteSettings();
    void FormatMemory();
    void MeasureAcc();
    void WriteInternal();

private:
    void ReadAdjustments();
    void ReadAdjustGroup(uint8_t channel, std::size_t first);
    void AddLimits(std::vector<cmd::TRequest>& out) const;
    // Job steps after the serial number matched: the same logger, and not recording when asked.
    void RequireSameLogger(bool notRecording);

    TList* list_;
    TRecord* work_ = nullptr;
    TRecord* ident_ = nullptr;
};

extern template class TSetupCommThread4x<axo40::TAXO>;
extern template class TSetupCommThread4x<axo42::TAXO>;

}  // namespace axo
