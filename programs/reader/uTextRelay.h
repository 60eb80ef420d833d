// Hands texts from worker threads (log and result callbacks) to the window's thread, in the
// order they came; texts for a window that is gone are dropped.
#pragma once

#include "platform/uMessages.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace axo::reader {

class TTextRelay {
public:
    TTextRelay(TWindowHandle target, uint32_t message) : target_(target), message_(message) {}

    // Any thread: queues the text and posts the relay's message to the target.
    void Push(int channel, std::string text);
    // The window's thread, once per message received: the oldest queued text.
    std::optional<std::pair<int, std::string>> Take();

private:
    std::mutex mutex_;
    std::deque<std::pair<int, std::string>> queue_;
    TWindowHandle target_;
    uint32_t message_;
};

}  // namespace axo::reader
