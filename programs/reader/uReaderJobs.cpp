#include "programs/reader/uReaderJobs.h"

#include <atomic>

namespace axo::reader {
namespace {
std::atomic<bool> g_lowBaudOnly{false};
}  // namespace

void SetLowBaudOnly(bool on)
{
    g_lowBaudOnly = on;
}

TReaderServices DefaultReaderServices(const TReaderConfig& /*config*/)
{
    TReaderServices s;
    s.Launcher = std::make_shared<TRunProgramLauncher>();
    s.DeviceNotify = [](TWindowHandle window) { return MakeDeviceNotify(window); };
    return s;
}

}  // namespace axo::reader
