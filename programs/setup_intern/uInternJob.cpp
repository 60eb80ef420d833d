#include "programs/setup_intern/uInternJob.h"

#include "loggers/axo42/uSetupCommThreadAXO42.h"

#include <memory>

namespace axo::intern {
namespace {
bool g_demoMode = false;
}  // namespace

TJobHandle StartAxo42Job(TWindowHandle window, const std::string& portName, int job)
{
    auto thread = std::make_shared<TSetupCommThread_AXO42>(window, portName, TLogCallback{});
    thread->StartJob(job);
    return thread->Handle();
}

bool DemoMode()
{
    return g_demoMode;
}

void SetDemoMode(bool on)
{
    g_demoMode = on;
}

}  // namespace axo::intern
