/*
 * Creates an AXO42 set-up thread for the given window and port with an empty log callback, starts
 * the one job and returns the thread's handle.
 */
#include "programs/setup_intern/uInternJob.h"

#include "loggers/axo42/uSetupCommThreadAXO42.h"

#include <memory>

namespace axo::intern {
TJobHandle StartAxo42Job(TWindowHandle window, const std::string& portName, TSetupJob4x job)
{
    auto thread = std::make_shared<TSetupCommThread_AXO42>(window, portName, TLogCallback{});
    thread->StartJob(job);
    return thread->Handle();
}

}  // namespace axo::intern
