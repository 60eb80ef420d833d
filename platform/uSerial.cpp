/*
 * Serial port access on termios. ResolvePortPath turns a port name into a device path, asking a
 * replaceable resolver before the built-in rules. Open takes the device exclusively, and SetLine
 * puts it into raw mode with VMIN and VTIME at zero on a non-blocking descriptor. Read, ReadBurst
 * and Write share TransferUntil, which retries the system call and waits with ppoll until a
 * deadline built from the timeouts through the clock's LineDuration. Fail records what made
 * opening or configuration fail in failure_, which callers read through Failure.
 */
#include "platform/uSerial.h"

#include "platform/uClock.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace axo {
namespace {

struct TBaudEntry {
    int baud;
    speed_t speed;
};

// The rates that SetLine accepts and Baud can report; SetLine refuses any other rate and Baud
// reads it as 0.
constexpr std::array<TBaudEntry, 6> kBauds{{
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
}};

std::optional<speed_t> SpeedOf(int baud)
{
    for (const auto& e : kBauds)
        if (e.baud == baud)
            return e.speed;
    return std::nullopt;
}

// The resolver lives in a shared_ptr, so a caller that has copied it keeps a valid function while
// another thread replaces or clears it.
std::mutex g_resolverMutex;
std::shared_ptr<const TPortResolver> g_resolver;

std::shared_ptr<const TPortResolver> CurrentResolver()
{
    std::lock_guard lock(g_resolverMutex);
    // Copied under the lock and called outside it, so a slow resolver does not hold up
    // SetPortResolver.
    return g_resolver;
}

// "COMn" with n >= 1, any letter case, as Windows names its ports.
std::optional<int> ComNumber(const std::string& name)
{
    // Three letters plus one to four digits, so n is at most 9999 and cannot overflow.
    if (name.size() < 4 || name.size() > 7)
        return std::nullopt;
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return std::nullopt;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// Waits for one poll event until the deadline; 0 on time-out, -1 on failure, else the revents.
int PollUntil(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // The time left is measured again after each interruption, so EINTR does not stretch the
        // wait.
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero())
            return 0;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // Split into seconds and nanoseconds: 1.5 s left gives {1, 500000000}.
        timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        pollfd p{fd, events, 0};
        const int r = ::ppoll(&p, 1, &ts, nullptr);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (r == 0)
            return 0;
        return p.revents;
    }
}

std::chrono::steady_clock::time_point DeadlineAfter(double nominalMs)
{
    // Nominal milliseconds pass through the clock's LineDuration before being added to now; for
    // example ReadConstantMs 100 and ReadPerByteMs 2 give 120 nominal ms for 10 bytes.
    return std::chrono::steady_clock::now() + Clock()->LineDuration(nominalMs);
}

// Moves bytes with op until all are done or the deadline passed; false when the port failed. A raw tty
// without a minimum count reads 0 when nothing is there, so 0 waits like EAGAIN.
template <class TOp>
bool TransferUntil(int fd, short events, std::chrono::steady_clock::time_point deadline, size_t total, size_t& done,
                   TOp op)
{
    while (done < total) {
        // op gets the count done so far and returns the system call's result; a partial transfer
        // just advances done.
        const ssize_t r = op(done);
        if (r > 0) {
            done += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const int ev = PollUntil(fd, events, deadline);
        // A time-out is no failure: true with done below total gives the caller the short count.
        if (ev == 0)
            return true;
        if (ev < 0)
            return false;
        // POLLHUP together with the wanted event means data is still there to drain, so reading
        // goes on until the hang-up comes alone.
        if ((ev & (POLLERR | POLLNVAL)) || ((ev & POLLHUP) && !(ev & events))) {
            // The line is gone (a pulled adapter): the driver's reason, not a stale one.
            errno = EIO;
            return false;
        }
    }
    return true;
}

// The name of the group that owns the file; empty when it cannot be told.
std::string OwningGroup(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    // getgrgid_r reports ERANGE when the buffer is too small; the buffer doubles from 4 KiB and
    // stops growing at 1 MiB.
    std::vector<char> buf(4096);
    group g{};
    group* found = nullptr;
    while (::getgrgid_r(st.st_gid, &g, buf.data(), buf.size(), &found) == ERANGE && buf.size() < 1 << 20)
        buf.resize(buf.size() * 2);
    // A group without a name entry is given as its numeric id.
    return found && found->gr_name ? std::string(found->gr_name) : std::to_string(st.st_gid);
}

bool ModemLine(int fd, int bit, bool on)
{
    if (fd < 0)
        return false;
    // TIOCMBIS raises the given line bit and TIOCMBIC drops it.
    if (::ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0)
        return true;
    // A pseudo-terminal has no modem lines.
    return errno == ENOTTY || errno == EINVAL;
}

}  // namespace

void SetPortResolver(TPortResolver resolver)
{
    std::lock_guard lock(g_resolverMutex);
    // An empty function is stored as nullptr, which ResolvePortPath treats as no resolver.
    g_resolver = resolver ? std::make_shared<const TPortResolver>(std::move(resolver)) : nullptr;
}

std::optional<std::string> ResolvePortPath(const std::string& name)
{
    // The path is later handed to open as a C string, where a NUL would cut it short.
    if (name.empty() || name.find('\0') != std::string::npos)
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return name;
    // The resolver is asked before the COM rule, so a mapped COM name wins; an empty answer counts
    // as no entry.
    if (const auto resolver = CurrentResolver(); resolver && *resolver) {
        if (auto path = (*resolver)(name); path && !path->empty())
            return path;
    }
    // COM numbering starts at 1 and ttyS at 0: "com3" gives /dev/ttyS2, while "COM0" has no number
    // and falls through to /dev/COM0.
    if (const auto n = ComNumber(name))
        return "/dev/ttyS" + std::to_string(*n - 1);
    // These would name /dev itself or its parent.
    if (name == "." || name == "..")
        return std::nullopt;
    return "/dev/" + name;
}

TSerialPort::~TSerialPort()
{
    Close();
}

TSerialPort::TSerialPort(TSerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), timeouts_(other.timeouts_),
      failure_(std::move(other.failure_))
{
}

TSerialPort& TSerialPort::operator=(TSerialPort&& other) noexcept
{
    if (this != &other) {
        Close();
        // other is left with fd -1, so its destructor closes nothing.
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        timeouts_ = other.timeouts_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

bool TSerialPort::Open(const std::string& name)
{
    Close();
    failure_ = {};
    const auto path = ResolvePortPath(name);
    if (!path) {
        // There is no path yet, so the failure names the port as it was given.
        failure_ = {name, ENOENT, {}};
        return false;
    }
    path_ = *path;
    // O_NONBLOCK keeps open from blocking and makes every read and write return at once, which
    // leaves all waiting to PollUntil.
    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Fail runs before path_ is cleared, so the failure names the device.
        Fail(errno);
        path_.clear();
        return false;
    }
    // flock holds against root too; TIOCEXCL keeps out programs that do not lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || (::isatty(fd) && ::ioctl(fd, TIOCEXCL) != 0)) {
        // Another program holds the port.
        Fail(errno == EWOULDBLOCK ? EBUSY : errno);
        ::close(fd);
        path_.clear();
        return false;
    }
    fd_ = fd;
    // Each open starts with zero timeouts, so Read and Write give up after their first attempt
    // until SetTimeouts is called.
    timeouts_ = {};
    return true;
}

bool TSerialPort::Fail(int error)
{
    failure_.Port = path_;
    // Fail always returns false, so callers can end with return Fail(...); an error of 0 is
    // recorded as EIO, and the owning group is looked up only for a refused right.
    failure_.Error = error == 0 ? EIO : error;
    failure_.Group = failure_.Error == EACCES || failure_.Error == EPERM ? OwningGroup(path_) : std::string();
    return false;
}

void TSerialPort::NoteFailure(int error)
{
    // The first recorded failure is kept rather than overwritten.
    if (failure_.Empty())
        Fail(error);
}

void TSerialPort::Close()
{
    if (fd_ < 0)
        return;
    // On a pseudo-terminal the exclusive flag outlives the close and would lock out later opens.
    if (::isatty(fd_))
        ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
    // failure_ stays, so a failure can still be read after the close.
    path_.clear();
}

bool TSerialPort::SetLine(int baud)
{
    // On an unopened port this returns false and records nothing; an unknown rate records EINVAL.
    const auto speed = SpeedOf(baud);
    if (fd_ < 0)
        return false;
    if (!speed)
        return Fail(EINVAL);
    termios t{};
    // A file, a FIFO or a device that is no terminal has no line settings.
    if (::tcgetattr(fd_, &t) != 0)
        return Fail(errno);
    // The complete block, not a change of the current one.
    t.c_iflag = 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // CLOCAL ignores the modem status lines and CREAD turns on the receiver; no parity and one
    // stop bit follow from the bits left clear.
    t.c_cflag = CS8 | CREAD | CLOCAL;
    std::fill(std::begin(t.c_cc), std::end(t.c_cc), cc_t{0});
    // With VMIN and VTIME both 0, a read returns at once with what is there, and 0 when nothing
    // is, which TransferUntil treats as a reason to wait.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, *speed) != 0 || ::cfsetospeed(&t, *speed) != 0 || ::tcsetattr(fd_, TCSANOW, &t) != 0)
        return Fail(errno);
    return true;
}

bool TSerialPort::SetupBuffers(size_t, size_t)
{
    return IsOpen();
}

bool TSerialPort::SetTimeouts(const TSerialTimeouts& timeouts)
{
    // Negative values are refused and leave the old timeouts in place.
    if (fd_ < 0 || timeouts.ReadPerByteMs < 0 || timeouts.ReadConstantMs < 0 || timeouts.WritePerByteMs < 0 ||
        timeouts.WriteConstantMs < 0)
        return false;
    timeouts_ = timeouts;
    return true;
}

bool TSerialPort::SetDtr(bool on)
{
    // When the ioctl fails, errno still holds its reason as Fail records it; on a closed port
    // nothing is recorded.
    return ModemLine(fd_, TIOCM_DTR, on) || (fd_ >= 0 && Fail(errno));
}

bool TSerialPort::SetRts(bool on)
{
    return ModemLine(fd_, TIOCM_RTS, on) || (fd_ >= 0 && Fail(errno));
}

bool TSerialPort::Purge()
{
    // TCIFLUSH drops received input only.
    return fd_ >= 0 && ::tcflush(fd_, TCIFLUSH) == 0;
}

bool TSerialPort::CheckValid() const
{
    // F_GETFL fails on a descriptor that is no longer open.
    if (fd_ < 0 || ::fcntl(fd_, F_GETFL) == -1)
        return false;
    // With no events asked for, poll still reports POLLHUP, POLLERR and POLLNVAL; the zero
    // time-out keeps the test from waiting.
    pollfd p{fd_, 0, 0};
    if (::poll(&p, 1, 0) < 0)
        return false;
    return (p.revents & (POLLNVAL | POLLHUP | POLLERR)) == 0;
}

bool TSerialPort::InQueue(size_t& count) const
{
    count = 0;
    int n = 0;
    if (fd_ < 0 || ::ioctl(fd_, FIONREAD, &n) != 0 || n < 0)
        return false;
    count = static_cast<size_t>(n);
    return true;
}

bool TSerialPort::Read(std::span<uint8_t> data, size_t& got)
{
    got = 0;
    if (fd_ < 0)
        return false;
    // One deadline covers the whole buffer; at the time-out this returns true with got short.
    const auto deadline = DeadlineAfter(timeouts_.ReadConstantMs + double(data.size()) * timeouts_.ReadPerByteMs);
    return TransferUntil(fd_, POLLIN, deadline, data.size(), got,
                         [&](size_t done) { return ::read(fd_, data.data() + done, data.size() - done); });
}

bool TSerialPort::ReadBurst(std::span<uint8_t> data, size_t expected, double gapMs, size_t& got)
{
    got = 0;
    if (fd_ < 0)
        return false;
    const auto read = [&](size_t done) { return ::read(fd_, data.data() + done, data.size() - done); };
    // With expected 0 the first byte must come within gapMs; gapMs 5, for example, waits only 5 ms
    // for a reply to begin.
    const double firstMs =
        expected > 0 ? timeouts_.ReadConstantMs + double(expected) * timeouts_.ReadPerByteMs : gapMs;
    // std::min makes an empty span ask for nothing, and since got then stays 0 the loop below does
    // not run.
    if (!TransferUntil(fd_, POLLIN, DeadlineAfter(firstMs), std::min<size_t>(1, data.size()), got, read))
        return false;
    while (got > 0 && got < data.size()) {
        const size_t before = got;
        // Asks for at least one more byte within gapMs; the read may take several bytes already
        // waiting, so got can grow by more than one.
        if (!TransferUntil(fd_, POLLIN, DeadlineAfter(gapMs), before + 1, got, read))
            return false;
        // No byte within the gap ends the burst.
        if (got == before)
            break;
    }
    return true;
}

bool TSerialPort::Write(std::span<const uint8_t> data, size_t& written)
{
    written = 0;
    if (fd_ < 0)
        return false;
    const auto deadline = DeadlineAfter(timeouts_.WriteConstantMs + double(data.size()) * timeouts_.WritePerByteMs);
    if (!TransferUntil(fd_, POLLOUT, deadline, data.size(), written,
                       [&](size_t done) { return ::write(fd_, data.data() + done, data.size() - done); }))
        return false;
    // On a time-out the drain is skipped.
    if (written < data.size())
        return true;  // time-out: the caller sees the short count
    // The bytes must have left before a close, a rate change or a purge follows.
    while (::tcdrain(fd_) != 0) {
        // tcdrain is retried after a signal; any other error reports failure even though the bytes
        // were written.
        if (errno != EINTR)
            return false;
    }
    return true;
}

int TSerialPort::Baud() const
{
    termios t{};
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0)
        return 0;
    // The output speed is read back; SetLine sets input and output to the same value.
    const speed_t s = ::cfgetospeed(&t);
    for (const auto& e : kBauds)
        if (e.speed == s)
            return e.baud;
    return 0;
}

}  // namespace axo
