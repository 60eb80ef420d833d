/*
 * Keeps a process-wide list of the ports the search holds for a probe, each entry under its own
 * id, and lets a job whose open failed wait until its port leaves that list. A waiter matches by
 * path or by character-device number, so one device under two names is found. Because a cancel
 * never notifies the condition, the waiter looks at cancel again every 10 ms.
 */
#include "link/uSearchProbe.h"

#include "platform/uSerial.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace axo {
namespace {

// A cancel request has no hold on the condition below, so a waiting job looks at it this often.
constexpr std::chrono::milliseconds kCancelLookEvery{10};

struct TProbedPort {
    size_t Id;
    std::string Path;
    dev_t Device;  // 0: not a device
};

struct TProbedPorts {
    std::mutex Mutex;
    std::condition_variable Released;
    std::vector<TProbedPort> Held;
    size_t NextId = 1;
    // Jobs inside WaitForSearchProbe right now, changed only under the mutex.
    size_t Waiting = 0;

    bool Holds(const std::string& path, dev_t device) const
    {
        return std::any_of(Held.begin(), Held.end(), [&](const TProbedPort& p) {
            return p.Path == path || (device != 0 && p.Device == device);
        });
    }
};

TProbedPorts& ProbedPorts()
{
    static TProbedPorts ports;
    return ports;
}

dev_t DeviceOf(const std::string& path)
{
    struct stat st {};
    // A path that is missing or is not a character device gets 0, which Holds never matches by
    // device.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return 0;
    return st.st_rdev;
}

}  // namespace

TSearchProbeHold::TSearchProbeHold(const std::string& portName)
{
    const std::string path = ResolvePortPath(portName).value_or(portName);
    const dev_t device = DeviceOf(path);
    auto& ports = ProbedPorts();
    std::lock_guard lock(ports.Mutex);
    // Holds are told apart by id, not path, so two holds of one port each remove only their own
    // entry.
    id_ = ports.NextId++;
    ports.Held.push_back({id_, path, device});
}

TSearchProbeHold::~TSearchProbeHold()
{
    auto& ports = ProbedPorts();
    {
        std::lock_guard lock(ports.Mutex);
        std::erase_if(ports.Held, [&](const TProbedPort& p) { return p.Id == id_; });
    }
    // Every waiter is woken once the lock is released; each checks Holds again, because another
    // hold may still cover its port.
    ports.Released.notify_all();
}

TProbeWait WaitForSearchProbe(const std::string& path, std::chrono::steady_clock::time_point deadline,
                              const TCancelFlag* cancel)
{
    const dev_t device = DeviceOf(path);
    auto& ports = ProbedPorts();
    std::unique_lock lock(ports.Mutex);
    if (!ports.Holds(path, device))
        return TProbeWait::NotProbed;
    ++ports.Waiting;
    TProbeWait result = TProbeWait::Released;
    while (ports.Holds(path, device)) {
        if (cancel && cancel->Requested()) {
            result = TProbeWait::Cancelled;
            break;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            result = TProbeWait::StillHeld;
            break;
        }
        // Waits at most until the deadline and never longer than 10 ms, so a cancel is seen soon
        // after it is requested.
        ports.Released.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now, kCancelLookEvery));
    }
    --ports.Waiting;
    return result;
}

size_t JobsWaitingForProbe()
{
    auto& ports = ProbedPorts();
    std::lock_guard lock(ports.Mutex);
    return ports.Waiting;
}

}  // namespace axo
