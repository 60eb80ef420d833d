/*
 * Keeps one process-wide table from ids to sinks behind a single mutex. PostMessage looks up the
 * id and calls the sink while the lock is held, so an unregister waits for any delivery under way.
 * TMessageWindow's sink wraps the message in a Qt event posted to itself, and event() hands it to
 * the handler on the object's thread. TMessageQueue's sink appends to a vector and wakes waiters:
 * Next takes messages in order, while WaitFor searches every received one without taking it.
 */
#include "platform/uMessages.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>
#include <unordered_map>

namespace axo {
namespace {

struct TTargetTable {
    std::mutex mutex;
    std::unordered_map<uint64_t, TMessageSink> targets;
    uint64_t next = 1;
};

TTargetTable& Table()
{
    // Function-local static, so it is built on first use from whichever thread comes first.
    static TTargetTable table;
    return table;
}

QEvent::Type MessageEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& m) : QEvent(MessageEventType()), message(m) {}
    TMessage message;
};

}  // namespace

TWindowHandle RegisterMessageTarget(TMessageSink sink)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    // Ids start at 1 and only grow, so None (0) is never handed out.
    const uint64_t id = t.next++;
    t.targets.emplace(id, std::move(sink));
    return TWindowHandle{id};
}

void UnregisterMessageTarget(TWindowHandle handle)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    t.targets.erase(static_cast<uint64_t>(handle));
}

bool PostMessage(TWindowHandle handle, uint32_t msg, int64_t wparam, int64_t lparam,
                 std::shared_ptr<const TMessageData> data)
{
    auto& t = Table();
    std::lock_guard lock(t.mutex);
    const auto it = t.targets.find(static_cast<uint64_t>(handle));
    // A target registered with an empty sink is treated like a gone one.
    if (it == t.targets.end() || !it->second)
        return false;
    // The sink runs under the table lock, and std::mutex is not recursive, so a sink that posted
    // or registered would deadlock.
    it->second(TMessage{msg, wparam, lparam, std::move(data)});
    return true;
}

TMessageWindow::TMessageWindow(THandler handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{
    MessageEventType();
    handle_ = RegisterMessageTarget([this](const TMessage& m) {
        auto ev = std::make_unique<TMessageEvent>(m);
        // postEvent takes ownership of the event, hence the release.
        QCoreApplication::postEvent(this, ev.release());
    });
}

TMessageWindow::~TMessageWindow()
{
    // First no new events, then QObject's destructor drops the ones still queued.
    UnregisterMessageTarget(handle_);
}

bool TMessageWindow::event(QEvent* e)
{
    if (e->type() == MessageEventType()) {
        if (handler_)
            handler_(static_cast<TMessageEvent*>(e)->message);
        return true;
    }
    return QObject::event(e);
}

TMessageQueue::TMessageQueue()
{
    handle_ = RegisterMessageTarget([this](const TMessage& m) { Push(m); });
}

TMessageQueue::~TMessageQueue()
{
    UnregisterMessageTarget(handle_);
}

void TMessageQueue::Push(const TMessage& m)
{
    {
        std::lock_guard lock(mutex_);
        all_.push_back(m);
    }
    cv_.notify_all();
}

std::optional<TMessage> TMessageQueue::Next(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // Nothing is removed from all_; taken_ only marks how far Next has read, so All still returns
    // taken messages.
    if (!cv_.wait_for(lock, timeout, [this] { return taken_ < all_.size(); }))
        return std::nullopt;
    return all_[taken_++];
}

std::optional<TMessage> TMessageQueue::WaitFor(const std::function<bool(const TMessage&)>& match,
                                               std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    std::optional<TMessage> found;
    // Each wake rescans from the start and picks the earliest match, even one Next already took;
    // on timeout found stays empty.
    cv_.wait_for(lock, timeout, [&] {
        for (const auto& m : all_)
            if (match(m)) {
                found = m;
                return true;
            }
        return false;
    });
    return found;
}

std::vector<TMessage> TMessageQueue::All() const
{
    std::lock_guard lock(mutex_);
    return all_;
}

void TMessageQueue::Clear()
{
    std::lock_guard lock(mutex_);
    all_.clear();
    // Reset together with the vector so taken_ never points past its end.
    taken_ = 0;
}

}  // namespace axo
