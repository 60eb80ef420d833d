/*
 * Tests the message queue and the Qt message window. The cases are posting from several threads in
 * order, refusing posts to destroyed or null handles without reusing handles, delivering to a
 * window only on the GUI thread once events are processed, and dropping messages still queued when
 * a window is destroyed. The Qt tests need a QCoreApplication instance to exist.
 */
#include "platform/uMessages.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace axo;
using namespace std::chrono_literals;

TEST(Messages, PostsFromManyThreadsKeepEachThreadsOrder)
{
    TMessageQueue queue;
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(PostMessage(queue.Handle(), WM_USER, t, i));
        });
    for (auto& p : posters)
        p.join();
    const auto all = queue.All();
    ASSERT_EQ(all.size(), size_t(kThreads * kEach));
    // There is one counter per thread, so each thread's LParams must arrive as 0, 1, 2 and so on,
    // while different threads may interleave.
    std::vector<int64_t> next(kThreads, 0);
    for (const auto& m : all)
        EXPECT_EQ(m.LParam, next[m.WParam]++);
    // All leaves the messages queued, since Next still returns the first of them.
    EXPECT_EQ(queue.Next(0ms), all.front());
}

TEST(Messages, GoneTargetDropsAndHandlesAreNotReused)
{
    TWindowHandle old;
    {
        TMessageQueue queue;
        old = queue.Handle();
        EXPECT_TRUE(PostMessage(old, kMsgSave, 1, 2));
        EXPECT_EQ(queue.Next(1s), (TMessage{kMsgSave, 1, 2}));
    }
    // Once the queue is destroyed its handle is refused, and a new queue gets a different handle,
    // so old posts never reach it.
    EXPECT_FALSE(PostMessage(old, WM_USER, 0, 0));
    EXPECT_FALSE(PostMessage(TWindowHandle::None, WM_USER, 0, 0));
    TMessageQueue fresh;
    EXPECT_NE(fresh.Handle(), old);
    EXPECT_FALSE(PostMessage(old, WM_USER, 0, 0));
    EXPECT_TRUE(fresh.All().empty());
}

TEST(Messages, QtWindowGetsMessagesOnItsOwnThread)
{
    std::vector<TMessage> got;
    bool onGuiThread = true;
    TMessageWindow window([&](const TMessage& m) {
        got.push_back(m);
        onGuiThread = onGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    std::thread poster([h = window.Handle()] {
        for (int i = 0; i < 3; ++i)
            PostMessage(h, kMsgPortSearch, 3, -1 - i);
    });
    poster.join();
    // A post only queues the call, and the callback runs when the GUI thread processes events.
    EXPECT_TRUE(got.empty());  // nothing runs on the poster's thread
    // Up to 1000 rounds of at most 10 ms each wait for all three messages.
    for (int i = 0; i < 1000 && got.size() < 3; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], (TMessage{kMsgPortSearch, 3, -3}));
    EXPECT_TRUE(onGuiThread);
}

TEST(Messages, QueuedMessagesOfADestroyedWindowAreDropped)
{
    int calls = 0;
    auto window = std::make_unique<TMessageWindow>([&](const TMessage&) { ++calls; });
    const auto h = window->Handle();
    EXPECT_TRUE(PostMessage(h, WM_USER, 1, 7));
    window.reset();
    // Destroying the window invalidates its handle, and the message already posted is not
    // delivered when events are processed.
    EXPECT_FALSE(PostMessage(h, WM_USER, 1, 7));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}
