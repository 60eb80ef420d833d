/*
 * Implements the device-change sources and the notifier. The udev source opens a netlink monitor
 * filtered to the tty subsystem plus an eventfd used to stop, and a thread polls both. It turns
 * add and remove actions into arrival and removal events. The fake source calls its sink directly
 * under a mutex. TDeviceNotify starts its source with a sink that posts WM_DEVICECHANGE to a
 * window and stops it on destruction.
 */
#include "platform/uDeviceNotify.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace axo {

TUdevDeviceChangeSource::~TUdevDeviceChangeSource()
{
    Stop();
}

void TUdevDeviceChangeSource::Start(TDeviceChangeSink sink)
{
    // Releases any earlier monitor and thread, so Start may be called again.
    Stop();
    udev_ = udev_new();
    if (udev_)
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // When any step fails, Stop releases what was made; no thread runs and Watching stays false.
    if (!monitor_ || stopFd_ < 0 || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        Stop();
        return;
    }
    thread_ = std::thread(&TUdevDeviceChangeSource::Run, this, std::move(sink));
}

void TUdevDeviceChangeSource::Stop()
{
    if (thread_.joinable()) {
        const uint64_t one = 1;
        // Makes the eventfd readable so Run's poll returns and the thread ends before the handles
        // are released.
        [[maybe_unused]] const ssize_t n = write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
    if (stopFd_ >= 0)
        close(stopFd_);
    // Reset so a later Stop, such as the destructor's, does nothing.
    monitor_ = nullptr;
    udev_ = nullptr;
    stopFd_ = -1;
}

void TUdevDeviceChangeSource::Run(TDeviceChangeSink sink)
{
    const int monitorFd = udev_monitor_get_fd(monitor_);
    for (;;) {
        pollfd fds[2] = {{monitorFd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // A signal interruption is retried; any other poll error ends the thread.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The stop request is checked before the monitor, so no event is delivered once Stop has
        // written.
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        udev_device* dev = udev_monitor_receive_device(monitor_);
        if (!dev)
            continue;
        const char* action = udev_device_get_action(dev);
        const char* name = udev_device_get_sysname(dev);
        TDeviceChange change;
        change.Name = name ? name : "";
        // Other actions keep Event 0 and are dropped below.
        if (action && std::strcmp(action, "add") == 0)
            change.Event = DBT_DEVICEARRIVAL;
        else if (action && std::strcmp(action, "remove") == 0)
            change.Event = DBT_DEVICEREMOVECOMPLETE;
        udev_device_unref(dev);
        if (change.Event != 0 && sink)
            sink(change);
    }
}

void TFakeDeviceChangeSource::Start(TDeviceChangeSink sink)
{
    // Start, Stop and Emit share the mutex, so once Stop returns no Emit still calls the old sink;
    // a sink must not call Start or Stop of this source.
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

void TFakeDeviceChangeSource::Stop()
{
    std::lock_guard lock(mutex_);
    sink_ = nullptr;
}

void TFakeDeviceChangeSource::Emit(const TDeviceChange& change)
{
    std::lock_guard lock(mutex_);
    if (sink_)
        sink_(change);
}

TDeviceNotify::TDeviceNotify(TWindowHandle window, std::unique_ptr<IDeviceChangeSource> source)
    : source_(std::move(source))
{
    // The window is captured by value; only Event and DeviceType are posted, not the kernel name.
    if (source_)
        source_->Start(
            [window](const TDeviceChange& c) { PostMessage(window, WM_DEVICECHANGE, c.Event, c.DeviceType); });
}

TDeviceNotify::~TDeviceNotify()
{
    if (source_)
        source_->Stop();
}

std::unique_ptr<TDeviceNotify> MakeDeviceNotify(TWindowHandle window)
{
    return std::make_unique<TDeviceNotify>(window, std::make_unique<TUdevDeviceChangeSource>());
}

}  // namespace axo
