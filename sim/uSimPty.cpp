/*
 * Makes a raw pseudo-terminal pair at 9600 baud and runs one reading thread that cuts what the
 * client writes into 8-byte frames for the sink, sends held-back answers when they fall due and
 * emits noise bytes. A non-blocking pipe wakes that thread's poll when Stop or SetNoise changes
 * what it waits for. Stop joins the thread before the destructor closes any descriptor. later_ and
 * hangUp_ are touched only on the reading thread, which is why SendLater and HangUp belong to the
 * sink; held_ is atomic and the noise state sits under noiseMutex_.
 */
#include "sim/uSimPty.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace axo::sim {
namespace {

// Any speed outside the six listed gives 0, which LineBaud reports as unknown.
int BaudOf(speed_t s)
{
    constexpr std::pair<speed_t, int> kMap[] = {{B9600, 9600},   {B19200, 19200},   {B38400, 38400},
                                                {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};
    for (const auto& [speed, baud] : kMap)
        if (speed == s)
            return baud;
    return 0;
}

// Leaves -1 behind, so a second call, or one on a never-opened descriptor, does nothing.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}  // namespace

TSimPty::TSimPty()
{
    termios raw{};
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B9600);
    // On failure both ends stay -1 and no pipe is made, so IsOpen is false and Start never starts
    // a thread.
    if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // ttyname's buffer is shared by every thread; pseudo-terminals are made on several at once.
    char name[256];
    if (::ttyname_r(slave_, name, sizeof name) == 0)
        slavePath_ = name;
    int pipeFds[2];
    // Without the wake pipe the pty ends are closed too, so IsOpen turns false rather than leaving
    // a thread that could not be woken.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        CloseFd(master_);
        CloseFd(slave_);
        return;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
}

TSimPty::~TSimPty()
{
    Stop();
    CloseFd(wakeRead_);
    CloseFd(wakeWrite_);
    CloseFd(slave_);
    CloseFd(master_);
}

void TSimPty::Start(TFrameSink sink)
{
    if (!IsOpen() || thread_.joinable())
        return;
    sink_ = std::move(sink);
    thread_ = std::thread([this] { Run(); });
}

void TSimPty::Stop()
{
    // The flag is set before the wake byte, so the woken loop sees it at its top; without the byte
    // the thread could sleep up to 200 ms first.
    stop_.Request();
    if (wakeWrite_ >= 0) {
        const char c = 0;
        [[maybe_unused]] const auto r = ::write(wakeWrite_, &c, 1);
    }
    if (thread_.joinable())
        thread_.join();
}

int TSimPty::LineBaud() const
{
    termios t{};
    if (slave_ < 0 || ::tcgetattr(slave_, &t) != 0)
        return 0;
    return BaudOf(::cfgetospeed(&t));
}

void TSimPty::SetNoise(double bytesPerSecond, uint32_t seed)
{
    {
        std::lock_guard lock(noiseMutex_);
        noiseRate_ = bytesPerSecond;
        noiseRandom_.seed(seed);
        // Resetting nextNoise_ makes the first byte due at once; the wake byte lets the thread use
        // the new rate now.
        nextNoise_ = std::chrono::steady_clock::now();
    }
    if (wakeWrite_ >= 0) {
        const char c = 0;
        [[maybe_unused]] const auto r = ::write(wakeWrite_, &c, 1);
    }
}

// Gaps are exponential with a mean of 1/rate seconds (rate 10: 100 ms on average); the byte is
// written outside the lock, so SetNoise does not wait on a blocked write.
std::optional<std::chrono::nanoseconds> TSimPty::SendNoise()
{
    uint8_t byte = 0;
    std::chrono::nanoseconds next{};
    {
        std::lock_guard lock(noiseMutex_);
        if (noiseRate_ <= 0)
            return std::nullopt;
        const auto now = std::chrono::steady_clock::now();
        if (now < nextNoise_)
            return nextNoise_ - now;
        byte = static_cast<uint8_t>(noiseRandom_() & 0xFF);
        std::exponential_distribution<double> gap(noiseRate_);
        nextNoise_ = now + std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::duration<double>(gap(noiseRandom_)));
        next = nextNoise_ - now;
    }
    Send({byte});
    return next;
}

void TSimPty::Run()
{
    std::vector<uint8_t> pending;
    uint8_t chunk[4096];
    while (!stop_.Requested()) {
        // The timeout is the least of 200 ms, the wait for the next noise byte and the wait for
        // the first held answer, rounded up so the thread never wakes before one is due: 0.3 ms
        // left gives 1 ms.
        int timeoutMs = 200;
        if (const auto noise = SendNoise())
            timeoutMs = static_cast<int>(std::min<int64_t>(
                timeoutMs, std::chrono::ceil<std::chrono::milliseconds>(*noise).count()));
        while (!later_.empty()) {
            const auto left = later_.front().first - std::chrono::steady_clock::now();
            if (left > std::chrono::nanoseconds::zero()) {
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
                timeoutMs = static_cast<int>(std::min<int64_t>(timeoutMs, ms));
                break;
            }
            Send(later_.front().second);
            later_.erase(later_.begin());
            --held_;
        }
        pollfd fds[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int r = ::poll(fds, 2, timeoutMs);
        if (r < 0 && errno != EINTR)
            return;
        if (r > 0 && (fds[1].revents & POLLIN)) {
            char drained[16];
            while (::read(wakeRead_, drained, sizeof drained) > 0) {
            }
        }
        if (r <= 0 || !(fds[0].revents & POLLIN))
            continue;
        // The master is non-blocking, so reading repeats until nothing is left and pending gets
        // all that has arrived.
        for (;;) {
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0)
                break;
            pending.insert(pending.end(), chunk, chunk + n);
        }
        // The client writes whole frames; an incomplete one waits for its rest.
        size_t used = 0;
        // With 19 bytes pending, two frames go to the sink and 3 bytes wait for the next read.
        while (pending.size() - used >= std::tuple_size_v<TFrame> && !stop_.Requested()) {
            TFrame frame{};
            std::copy_n(pending.begin() + static_cast<std::ptrdiff_t>(used), frame.size(), frame.begin());
            used += frame.size();
            sink_(frame);
            // After a hang-up the thread ends at once; held answers and leftover bytes are never
            // sent.
            if (hangUp_) {
                CloseFd(master_);
                return;
            }
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

// upper_bound puts an entry after others with the same due time, so equal times go out in the
// order they were added.
void TSimPty::SendLater(std::vector<uint8_t> bytes, std::chrono::nanoseconds after)
{
    const auto due = std::chrono::steady_clock::now() + after;
    const auto at = std::upper_bound(later_.begin(), later_.end(), due,
                                     [](const auto& t, const auto& entry) { return t < entry.first; });
    later_.insert(at, {due, std::move(bytes)});
    ++held_;
}

bool TSimPty::WaitForHeldAnswers(std::chrono::milliseconds timeout) const
{
    // The reading thread sends them when due; nothing signals it, so this looks every few ms.
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (held_.load() > 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Partial writes go on from where they stopped; when nothing can be written it waits up to 50 ms
// for room, and any other error drops the rest.
void TSimPty::Send(const std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size() && !stop_.Requested()) {
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
}

}  // namespace axo::sim
