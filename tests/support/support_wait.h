// Waiting on a condition while the Qt event loop runs, failing at once on an event that must not come.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace axo {
class TAxoDlgFake;
}

namespace axo::test {

// Only against a hang: every wait ends on the event or condition it waits for.
inline constexpr std::chrono::milliseconds kHangBound{120000};

// An event that must not come while a test waits: empty while it has not come, else what came.
using TWrongEvent = std::function<std::string()>;

// Serves the event loop until the condition holds; false only when the bound passed first.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kHangBound);

// The same, but a wrong event ends the wait at once with a failure that names it, also one that came
// with the awaited event: a wrong turn is reported when it happens, not when the bound has passed.
// A probe for a state that may come with the awaited event (a job that has ended) says "the state
// and not yet the event".
bool WaitUntil(const std::function<bool()>& condition, const std::vector<TWrongEvent>& wrong,
               std::chrono::milliseconds bound = kHangBound);

// The wrong event `what`, come as soon as `came` holds.
TWrongEvent WrongWhen(std::function<bool()> came, std::string what);

// The wrong event of a wait for what a running job does: the job has ended (`ended` holds) and the
// condition still does not hold.
TWrongEvent EndedBefore(std::function<bool()> ended, std::function<bool()> condition, const std::string& what);

// The wrong event of a wait for what a job does while its device is made to fall silent: the device
// has left a request unanswered (`silenced` counts them) and the condition does not hold, also once
// the events the job posted before that request are handled. The job would retry the request until
// it is cancelled, so the wait would otherwise last its whole bound.
TWrongEvent SilencedBefore(std::function<size_t()> silenced, std::function<bool()> condition, const std::string& what);

// A dialog that came without an answer in the fake's script: an error box the test did not expect.
TWrongEvent UnscriptedDialog(const TAxoDlgFake& dialogs);

// The wait of a window test: fails at once on a dialog the fake had no answer for and on the other
// wrong events given.
bool WaitUntil(const std::function<bool()>& condition, const TAxoDlgFake& dialogs, std::vector<TWrongEvent> wrong,
               std::chrono::milliseconds bound = kHangBound);

}  // namespace axo::test
