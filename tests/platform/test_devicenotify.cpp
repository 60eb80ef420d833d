// Device changes reach the window as WM_DEVICECHANGE with the event and the device type.
#include "platform/uDeviceNotify.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace axo;
using namespace std::chrono_literals;

namespace {

// Arrivals and removals become port-type device-change messages, while any other event is posted
// with its own event code and a device type of zero.
TEST(DeviceNotify, ChangesArePostedAsDeviceChangeMessages)
{
    TMessageQueue window;
    auto source = std::make_unique<TFakeDeviceChangeSource>();
    // The raw pointer stays usable after the source moves into the notifier, which owns it until
    // the inner block ends.
    auto* fake = source.get();
    {
        TDeviceNotify notify(window.Handle(), std::move(source));
        fake->Arrive("ttyUSB0");
        fake->Leave("ttyUSB0");
        fake->Emit({0x0007, 0, ""});  // nodes changed: handed on as it is
        const std::vector<TMessage> want = {
            {WM_DEVICECHANGE, DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT},
            {WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_PORT},
            {WM_DEVICECHANGE, 0x0007, 0},
        };
        // The check runs inside the block, while the notifier still exists.
        EXPECT_EQ(window.All(), want);
    }
}

TEST(DeviceNotify, NothingIsPostedAfterTheNotifierEnded)
{
    TMessageQueue window;
    auto fake = std::make_shared<TFakeDeviceChangeSource>();
    // The wrapper lets the test keep its own shared reference, so it can still emit after the
    // notifier has stopped and destroyed the wrapper.
    struct TShared : IDeviceChangeSource {
        std::shared_ptr<TFakeDeviceChangeSource> Inner;
        void Start(TDeviceChangeSink sink) override { Inner->Start(std::move(sink)); }
        void Stop() override { Inner->Stop(); }
    };
    auto shared = std::make_unique<TShared>();
    shared->Inner = fake;
    {
        TDeviceNotify notify(window.Handle(), std::move(shared));
    }
    // This is emitted after the notifier's scope has ended, and the queue must stay empty.
    fake->Arrive("ttyACM0");
    EXPECT_TRUE(window.All().empty());
}

TEST(DeviceNotify, UdevMonitorStartsAndStops)
{
    // Without netlink access (some containers) the monitor simply reports nothing.
    TMessageQueue window;
    // Creating and destroying the real monitor three times shows that it can start and stop
    // repeatedly.
    for (int i = 0; i < 3; ++i) {
        auto notify = MakeDeviceNotify(window.Handle());
        EXPECT_NE(notify, nullptr);
    }
    // This waits up to 50 ms for a message, and none is expected.
    EXPECT_FALSE(window.Next(50ms).has_value());
}

}  // namespace
