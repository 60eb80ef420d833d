#include "programs/reader/uTextRelay.h"

namespace axo::reader {

void TTextRelay::Push(int channel, std::string text)
{
    const std::lock_guard lock(mutex_);
    // Posted under the lock, so a message never arrives before its text is queued.
    if (PostMessage(target_, message_, channel, 0))
        queue_.emplace_back(channel, std::move(text));
}

std::optional<std::pair<int, std::string>> TTextRelay::Take()
{
    const std::lock_guard lock(mutex_);
    if (queue_.empty())
        return std::nullopt;
    auto item = std::move(queue_.front());
    queue_.pop_front();
    return item;
}

}  // namespace axo::reader
