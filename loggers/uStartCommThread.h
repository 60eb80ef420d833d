// The compact start job: stops a running recording and starts one with the family's fixed sampling
// groups and intervals (AXO42: the start and stop modes and times of the record; AXO40: by the
// control input with the two pressure limits of the record).
#pragma once

#include "loggers/uCompactCommThread.h"

namespace axo {

template <Axo4xRecord TRecord>
class TStartCommThread : public TCompactCommThread<TRecord> {
public:
    using TCompactCommThread<TRecord>::TCompactCommThread;

protected:
    void RunJob() override;

private:
    // [2:1], and [6:1] when a recording is armed or running: that stop is already the start's
    // first change to the logger, so evWriteBegins goes before it (or before the first write).
    void StopAndBeginWriting()
    {
        if (this->LoggerRecording()) {
            this->AnnounceWrite();
            this->Write(cmd::StopRecording());
        }
        this->AnnounceWrite();
    }
};

template <>
void TStartCommThread<axo40::TAXO>::RunJob();
template <>
void TStartCommThread<axo42::TAXO>::RunJob();

extern template class TStartCommThread<axo40::TAXO>;
extern template class TStartCommThread<axo42::TAXO>;

// Sampling of the compact start: group mask per timer and interval per timer in 1/512 s.
inline constexpr uint16_t kCompactPressureGroups = 0x0001;
inline constexpr uint32_t kCompactSecond = 512;
inline constexpr uint32_t kCompactSlowInterval = 51200;      // timer 3, 100 s
inline constexpr uint32_t kCompactPressureInterval = 30720;  // AXO42 timers 0 and 7, 60 s

}  // namespace axo
