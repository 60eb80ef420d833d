// The set-up frame of one logger family: the window starts the family's jobs and handles their ends
// as the family's jobs. The code a job posts becomes the family's job here, once, as its end comes
// in; the frame below keeps the plain code for its job object.
#pragma once

#include "link/uJobEvents.h"
#include "programs/setup/uSetupFrame.h"

#include <cstdint>
#include <optional>
#include <string>

namespace axo::setup {

template <FamilyJob TJob>
class TSetupFrameOf : public TSetupFrame {
public:
    using TFamilyJob = TJob;
    using TSetupFrame::TSetupFrame;

    // The job whose end the window has not handled yet; none when none.
    std::optional<TJob> RunningJob() const
    {
        const std::optional<int> code = RunningJobCode();
        if (!code)
            return std::nullopt;
        return JobOf<TJob>(*code);
    }
    // The bound a close waits for the job, none when a close does not wait for it.
    std::optional<int64_t> CloseBound(TJob job) const { return CloseBoundOfCode(CodeOf(job)); }

protected:
    // A job of the window, one at a time (see TSetupFrame::StartJobOnPort).
    void StartJobOnPort(const std::string& statusText, TJob job, const TStartOnPort& start)
    {
        TSetupFrame::StartJobOnPort(statusText, CodeOf(job), start);
    }
    // The demo mode's start, the demo record shown as if readJob had read it.
    void EnterDemoMode(int internPage, TJob readJob) { TSetupFrame::EnterDemoMode(internPage, CodeOf(readJob)); }

    // The window's part of a job's end; the frame's job object does the rest (the failure's texts
    // with the interrupted-write line, the focus, a close that waited).
    virtual void JobDone(TJob job) = 0;
    virtual TJobFailureReport JobFailed(TJob job, const TJobFailure& failure) = 0;
    // The read button of the page whose job it is; nullptr: the window's.
    virtual QAbstractButton* PageReadButton(TJob job) const = 0;

private:
    void JobCodeDone(int code) final { JobDone(JobOf<TJob>(code)); }
    TJobFailureReport JobCodeFailed(int code, const TJobFailure& failure) final
    {
        return JobFailed(JobOf<TJob>(code), failure);
    }
    QAbstractButton* PageReadButtonOfCode(int code) const final { return PageReadButton(JobOf<TJob>(code)); }
};

}  // namespace axo::setup
