// The compact read job: state, clock and (AXO42) the recording set-up and battery of the logger.
#pragma once

#include "loggers/uCompactCommThread.h"

namespace axo {

template <Axo4xRecord TRecord>
class TReadCommThread : public TCompactCommThread<TRecord> {
public:
    using TCompactCommThread<TRecord>::TCompactCommThread;

protected:
    void RunJob() override;
};

template <>
void TReadCommThread<axo40::TAXO>::RunJob();
template <>
void TReadCommThread<axo42::TAXO>::RunJob();

extern template class TReadCommThread<axo40::TAXO>;
extern template class TReadCommThread<axo42::TAXO>;

}  // namespace axo
