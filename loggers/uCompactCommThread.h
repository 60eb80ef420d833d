// What the compact read, start and stop jobs of the AXO40 and AXO42 share: one record (entry 0 of
// the family's list), the identification that opens every job and the stop of a running recording.
#pragma once

#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/uLoggerFamily.h"
#include "loggers/uSetupCommThreadBase.h"

#include <string>

namespace axo {

namespace err {
inline constexpr int kReadNotSupported = 50;  // the AXO40 read needs the newer firmware
}  // namespace err

template <Axo4xRecord TRecord>
class TCompactCommThread : public TSetupCommBase {
public:
    using TList = TRecordList<TRecord>;

    // list: holds the record the job works on at entry 0; the family's program-wide list when none is given.
    TCompactCommThread(TWindowHandle window, std::string portName, TLogCallback log, TList* list = nullptr)
        : TSetupCommBase(window, std::move(portName), std::move(log)), list_(list)
    {
    }

protected:
    TRecord& Record() const
    {
        TList& list = list_ ? *list_ : FamilyList();
        return list.GetItem(0);
    }
    // Two wake frames, [1:0] into the record; EAxo 30 for a module the family does not know.
    void Identify() { IdentifyInto(Record(), &IsFamilyModule); }
    // [2:1], and [6:1] when a recording is armed or running.
    void StopWhenRecording()
    {
        if (LoggerRecording())
            StopRecord();
    }

private:
    static TList& FamilyList()
    {
        if constexpr (std::same_as<TRecord, axo40::TAXO>)
            return axo40::AXOList();
        else
            return axo42::AXOList();
    }
    static bool IsFamilyModule(uint16_t deviceClass, uint16_t structure)
    {
        if constexpr (std::same_as<TRecord, axo40::TAXO>)
            return axo40::IsKnownModule(deviceClass, structure);
        else
            return axo42::IsKnownModule(deviceClass, structure);
    }

    TList* list_;
};

}  // namespace axo
