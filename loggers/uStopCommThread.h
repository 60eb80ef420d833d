// The compact stop job: stops the logger's recording when one is armed or running.
#pragma once

#include "loggers/uCompactCommThread.h"

namespace axo {

template <Axo4xRecord TRecord>
class TStopCommThread : public TCompactCommThread<TRecord> {
public:
    using TCompactCommThread<TRecord>::TCompactCommThread;

protected:
    void RunJob() override
    {
        this->Identify();
        this->StopWhenRecording();
    }
};

}  // namespace axo
