/*
 * Routes SIGTERM, SIGINT and SIGHUP to a callback on the Qt thread through a socket pair. The
 * handler counts the signal and writes one byte into g_fds[0]. A QSocketNotifier on g_fds[1]
 * drains the bytes and calls onSignal. The pair and the counter are process globals, so one
 * instance at a time. CatchFromStart installs a count-only handler before any object exists, and
 * the destructor installs it again before closing the sockets.
 */
#include "common/uCloseOnSignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace axo {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_fds[2] = {-1, -1};
std::atomic<int> g_received{0};
static_assert(std::atomic<int>::is_always_lock_free, "counted in a signal handler");

void CountSignal(int)
{
    g_received.fetch_add(1, std::memory_order_relaxed);
}

void OnSignal(int sig)
{
    // Only async-signal-safe work here: a count, and one byte to the window's thread.
    CountSignal(sig);
    const char c = static_cast<char>(sig);
    // The socket is non-blocking, so a full buffer drops the byte rather than stalling the
    // handler; the count has recorded the signal already.
    [[maybe_unused]] const auto n = ::write(g_fds[0], &c, 1);
}

void Catch(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART restarts slow system calls these signals interrupt instead of failing them with
    // EINTR.
    sa.sa_flags = SA_RESTART;
    for (const int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

}  // namespace

TCloseOnSignal::TCloseOnSignal(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(g_fds[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
        char buf[16];
        // The socket is read until empty, so several queued signals give one onSignal call.
        while (::read(g_fds[1], buf, sizeof buf) > 0) {
        }
        if (onSignal_)
            onSignal_();
    });
    Catch(&OnSignal);
}

TCloseOnSignal::~TCloseOnSignal()
{
    if (g_fds[0] < 0)
        return;
    // Counted only from now on, and never again written to the sockets closed here.
    Catch(&CountSignal);
    notifier_.reset();
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

int TCloseOnSignal::CatchFromStart()
{
    static std::atomic<int> before{-1};
    int expected = -1;
    // The first call stores the current count and goes on. Later calls fail the exchange and
    // receive that stored count in expected.
    if (!before.compare_exchange_strong(expected, Received()))
        return expected;
    Catch(&CountSignal);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    return before.load();
}

int TCloseOnSignal::Received()
{
    return g_received.load(std::memory_order_relaxed);
}

}  // namespace axo
