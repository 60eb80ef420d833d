// Stands in for window handles and PostMessage: a handle is an id in a table of live targets;
// posting is thread-safe and a message for a gone target is dropped.
#pragma once

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace axo {

// Ids are never reused, so a late message cannot reach a newer window.
enum class TWindowHandle : uint64_t { None = 0 };

inline constexpr uint32_t WM_USER = 0x400;
inline constexpr uint32_t kMsgJob = WM_USER;             // job threads
inline constexpr uint32_t kMsgSave = WM_USER + 1;        // save threads
inline constexpr uint32_t kMsgPortSearch = WM_USER + 2;  // port search

// What a message carries beyond its two numbers (a job's failure): made by the posting thread, never
// changed after the post, so the handler reads what belongs to this message and no other.
struct TMessageData {
    virtual ~TMessageData() = default;
};

struct TMessage {
    uint32_t Msg = 0;
    int64_t WParam = 0;
    int64_t LParam = 0;
    std::shared_ptr<const TMessageData> Data = nullptr;
    bool operator==(const TMessage&) const = default;

    // The data when it is of that kind, else nullptr.
    template <class T>
    const T* DataAs() const
    {
        return dynamic_cast<const T*>(Data.get());
    }
};

// Called on the posting thread while the table is locked: it must only hand the message on.
using TMessageSink = std::function<void(const TMessage&)>;

TWindowHandle RegisterMessageTarget(TMessageSink sink);
// After it returns no sink call of this target is running or will start.
void UnregisterMessageTarget(TWindowHandle handle);
// False when the target is gone (the message is dropped).
bool PostMessage(TWindowHandle handle, uint32_t msg, int64_t wparam, int64_t lparam,
                 std::shared_ptr<const TMessageData> data = nullptr);

// The Qt adapter: delivers posted messages on the thread of this object (the GUI thread) to the
// handler. A window owns one as a member and hands out Handle().
class TMessageWindow : public QObject {
public:
    using THandler = std::function<void(const TMessage&)>;
    explicit TMessageWindow(THandler handler, QObject* parent = nullptr);
    ~TMessageWindow() override;
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;

    TWindowHandle Handle() const { return handle_; }

protected:
    bool event(QEvent* e) override;

private:
    THandler handler_;
    TWindowHandle handle_ = TWindowHandle::None;
};

// A target for tests: keeps every message and can be waited on (waits are in real time).
class TMessageQueue {
public:
    TMessageQueue();
    ~TMessageQueue();
    TMessageQueue(const TMessageQueue&) = delete;
    TMessageQueue& operator=(const TMessageQueue&) = delete;

    TWindowHandle Handle() const { return handle_; }
    // The next message not yet taken, or none within the timeout.
    std::optional<TMessage> Next(std::chrono::milliseconds timeout);
    // Waits until some received message matches; returns the first that does.
    std::optional<TMessage> WaitFor(const std::function<bool(const TMessage&)>& match,
                                    std::chrono::milliseconds timeout);
    // Every message received so far, in order.
    std::vector<TMessage> All() const;
    void Clear();

private:
    void Push(const TMessage& m);

    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<TMessage> all_;
    size_t taken_ = 0;
    TWindowHandle handle_ = TWindowHandle::None;
};

}  // namespace axo
