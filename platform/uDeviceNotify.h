// Stands in for WM_DEVICECHANGE: tty devices arriving or leaving (a libudev monitor, or a fake
// source in tests) are posted to a window as the port-arrival and port-removal notifications.
#pragma once

#include "platform/uMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct udev;
struct udev_monitor;

namespace axo {

inline constexpr uint32_t WM_DEVICECHANGE = 0x0219;
inline constexpr int64_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr int64_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr int64_t DBT_DEVTYP_PORT = 3;

// One notification; posted as WM_DEVICECHANGE with Event as the first and DeviceType (the device
// type of the broadcast header) as the second parameter.
struct TDeviceChange {
    int64_t Event = 0;
    int64_t DeviceType = DBT_DEVTYP_PORT;
    std::string Name;  // kernel name, e.g. ttyUSB0
};

using TDeviceChangeSink = std::function<void(const TDeviceChange&)>;

class IDeviceChangeSource {
public:
    virtual ~IDeviceChangeSource() = default;
    // The sink may be called on another thread; it must only hand the change on.
    virtual void Start(TDeviceChangeSink sink) = 0;
    // After it returns the sink is not called any more.
    virtual void Stop() = 0;
};

// The kernel's tty add and remove events through libudev, watched on a thread of its own.
// Where no monitor can be made (no netlink access), it reports nothing.
class TUdevDeviceChangeSource : public IDeviceChangeSource {
public:
    TUdevDeviceChangeSource() = default;
    ~TUdevDeviceChangeSource() override;
    void Start(TDeviceChangeSink sink) override;
    void Stop() override;
    // Whether the monitor is watching.
    bool Watching() const { return thread_.joinable(); }

private:
    void Run(TDeviceChangeSink sink);

    ::udev* udev_ = nullptr;
    ::udev_monitor* monitor_ = nullptr;
    int stopFd_ = -1;
    std::thread thread_;
};

// A source driven by the test.
class TFakeDeviceChangeSource : public IDeviceChangeSource {
public:
    void Start(TDeviceChangeSink sink) override;
    void Stop() override;
    void Emit(const TDeviceChange& change);
    void Arrive(const std::string& name) { Emit({DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT, name}); }
    void Leave(const std::string& name) { Emit({DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_PORT, name}); }

private:
    std::mutex mutex_;
    TDeviceChangeSink sink_;
};

// Posts every change of its source to the window for as long as it lives.
class TDeviceNotify {
public:
    TDeviceNotify(TWindowHandle window, std::unique_ptr<IDeviceChangeSource> source);
    ~TDeviceNotify();
    TDeviceNotify(const TDeviceNotify&) = delete;
    TDeviceNotify& operator=(const TDeviceNotify&) = delete;

private:
    std::unique_ptr<IDeviceChangeSource> source_;
};

// The notifier a program uses: the libudev source.
std::unique_ptr<TDeviceNotify> MakeDeviceNotify(TWindowHandle window);

}  // namespace axo
