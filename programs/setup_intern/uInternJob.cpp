#include "programs/setup_intern/uInternJob.h"

#include "common/uLangText.h"
#include "link/uExceptions1V0.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "programs/setup/uSetupTexts.h"

#include <algorithm>
#include <iterator>

#include <memory>

namespace axo::intern {
namespace {
bool g_demoMode = false;
constexpr int kNamedErrors[] = {2, 4, 5, 7, 14, 30, 41, 42, 43};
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

std::string FailedJobText(int code)
{
    const bool named = std::find(std::begin(kNamedErrors), std::end(kNamedErrors), code) != std::end(kNamedErrors);
    return named ? ErrorText(code) : LoadLangString(setup::text::InvalidAnswer);
}

}  // namespace axo::intern
