// Waiting on a condition while the Qt event loop runs.
#pragma once

#include <chrono>
#include <functional>

namespace axo::test {

// Only against a hang: every wait ends on the event or condition it waits for.
inline constexpr std::chrono::milliseconds kHangBound{120000};

// Serves the event loop until the condition holds; false only when the bound passed first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kHangBound);

}  // namespace axo::test
