/*
 * POSIX file helpers for the settings store: a bounded whole-file read, a replace through a
 * temporary file beside the target, an flock lock polled up to a time limit, and folder creation
 * with its parents. TFd owns one descriptor so that every early return closes it; Release hands it
 * over where the result of close is checked.
 */
#include "platform/uRegFileIo.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo {
namespace {

class TFd {
public:
    explicit TFd(int fd) : fd_(fd) {}
    ~TFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return fd_; }
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

TFileReadResult ReadWholeFile(const std::string& path, std::size_t maxBytes)
{
    TFileReadResult result;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.Get() < 0) {
        result.Error = errno;
        // A name that is absent, or a path running through something that is not a folder, counts
        // as Missing.
        result.Status = errno == ENOENT || errno == ENOTDIR ? TFileReadStatus::Missing : TFileReadStatus::Failed;
        return result;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        result.Error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        result.Status = TFileReadStatus::Failed;
        return result;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Error = errno;
            result.Status = TFileReadStatus::Failed;
            result.Text.clear();
            return result;
        }
        if (n == 0)
            break;
        // Checked before appending, so Text never grows past maxBytes: with maxBytes 100, a
        // 200-byte file fails at its first read with EFBIG and empty Text.
        if (result.Text.size() + static_cast<std::size_t>(n) > maxBytes) {
            result.Error = EFBIG;
            result.Status = TFileReadStatus::Failed;
            result.Text.clear();
            return result;
        }
        result.Text.append(buf, static_cast<std::size_t>(n));
    }
    result.Status = TFileReadStatus::Ok;
    return result;
}

bool WriteFileAtomic(const std::string& path, std::string_view contents, unsigned mode)
{
    // mkostemp fills the XXXXXX with a unique suffix and creates the file exclusively with mode
    // 0600, so no existing file is taken over.
    std::string temp = path + ".tmp-XXXXXX";
    TFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    // fchmod sets the final mode regardless of the umask; the fsync before the rename keeps the
    // target's name from pointing at contents not yet on disk.
    bool ok =
        ::fchmod(fd.Get(), static_cast<mode_t>(mode)) == 0 && WriteAll(fd.Get(), contents) && ::fsync(fd.Get()) == 0;
    // close can report a delayed write error, so its result counts; Release keeps TFd from closing
    // the descriptor again.
    ok = ::close(fd.Release()) == 0 && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk only with the folder's entry.
    TFd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0)
        ::fsync(dir.Get());
    return true;
}

TFileLock::TFileLock(const std::string& lockPath, int timeoutMs)
{
    fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    // Non-blocking tries every 2 ms until the deadline: only a lock held elsewhere or an
    // interrupted call retries, and any other error gives up at once with Locked false. timeoutMs
    // 0 makes one try.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TFileLock::~TFileLock()
{
    if (fd_ >= 0) {
        if (locked_)
            ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

bool MakeDirs(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::size_t pos = 0;
    // Creates each prefix that ends before a '/': "a/b/c" tries "a", "a/b", "a/b/c". For "/x" the
    // search starts past index 0, so "/x" comes first; prefixes ending in '/' from doubled slashes
    // are skipped. EEXIST is accepted, and the last stat decides.
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty() || part.back() == '/')
            continue;
        if (::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace axo
