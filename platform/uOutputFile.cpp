#include "platform/uOutputFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo {
namespace {

constexpr int kMaxLinkHops = 40;

// The outputs that hold a temporary file, for the settling at process end.
struct TOpenOutputs {
    std::mutex Mutex;
    std::set<TOutputFile*> Outputs;
};

TOpenOutputs& OpenOutputs()
{
    // Never destroyed: the settling at exit runs after static objects may be gone.
    static auto* outputs = new TOpenOutputs;
    return *outputs;
}

void SettleAtExit()
{
    TOutputFile::SettleOpenOutputs();
}

std::string FolderPart(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a chain of symbolic links ends in; the name itself when it is no link.
bool FollowLinks(const std::string& name, std::string& target, int& error)
{
    std::string path = name;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        std::vector<char> buf(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) {
            error = errno;
            return false;
        }
        const std::string to(buf.data(), static_cast<std::size_t>(n));
        path = to.starts_with('/') ? to : FolderPart(path) + to;
    }
    error = ELOOP;
    return false;
}

bool FolderWritable(const std::string& file)
{
    const std::string folder = FolderPart(file);
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool IsDevice(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode);
}

std::string TempNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return target + ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// The temporary under the target's name: errno of the failure, 0 on success. A name that must stay
// free is never taken from a file that is there.
int PutInPlace(const std::string& temp, const std::string& target, TExistingFile existing)
{
    if (existing == TExistingFile::Replace)
        return ::rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without it: a second link, which a file under the name refuses, then the
    // temporary's own goes.
    if (::link(temp.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(temp.c_str());
    return 0;
}

void SyncFolderOf(const std::string& file)
{
    const std::string folder = FolderPart(file);
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string SystemReason(int error)
{
    return error == 0 ? std::string() : std::string(std::strerror(error));
}

TOutputTarget OutputTargetOf(const std::string& fileName)
{
    std::string target;
    int error = 0;
    if (fileName.empty() || !FollowLinks(fileName, target, error))
        return TOutputTarget::Unknown;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0)
        return errno == ENOENT ? TOutputTarget::Missing : TOutputTarget::Unknown;
    if (S_ISREG(st.st_mode))
        return TOutputTarget::Regular;
    return IsDevice(st.st_mode) ? TOutputTarget::Device : TOutputTarget::Other;
}

std::string OutputTargetName(const std::string& fileName)
{
    std::string target;
    int error = 0;
    return FollowLinks(fileName, target, error) ? target : fileName;
}

TOutputFile::~TOutputFile()
{
    if (IsOpen()) {
        failed_ = true;
        Close();
    }
}

bool TOutputFile::Fail(int error)
{
    if (!failed_)
        error_ = error == 0 ? EIO : error;
    failed_ = true;
    return false;
}

bool TOutputFile::Create(const std::string& fileName, TPartialOutput partial, TExistingFile existing)
{
    if (IsOpen())
        Close();
    fileName_ = fileName;
    target_.clear();
    error_ = 0;
    failed_ = false;
    truncatePending_ = false;
    way_ = TOutputWay::None;
    partial_ = partial;
    existing_ = existing;
    if (fileName.empty())
        return Fail(ENOENT);
    int error = 0;
    if (!FollowLinks(fileName, target_, error))
        return Fail(error);

    struct stat st {};
    if (::lstat(target_.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return Fail(errno);
        if (OpenTemporary(-1, -1) || error_ != ENAMETOOLONG)
            return IsOpen();
        // A name too long for a temporary beside it is made at once.
        error_ = 0;
        failed_ = false;
        const int fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0)
            return Fail(errno);
        fd_ = fd;
        way_ = TOutputWay::InPlace;
        Register(target_);
        return true;
    }
    if (existing == TExistingFile::Keep)
        return Fail(EEXIST);
    // Opened before anything else: the test of the right to write, and no wait for a FIFO's reader.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return Fail(e);
    }
    if (S_ISREG(st.st_mode)) {
        if (st.st_uid == ::geteuid() && st.st_nlink == 1 && FolderWritable(target_)) {
            if (OpenTemporary(st.st_mode & 07777, st.st_gid)) {
                ::close(fd);
                return true;
            }
            // A folder that refuses new files after all, or a name too long for a temporary
            // beside it: the file is written where it stands.
            if (error_ != EACCES && error_ != EPERM && error_ != ENAMETOOLONG) {
                ::close(fd);
                return false;
            }
            error_ = 0;
            failed_ = false;
        }
        // Emptied by the first write, or by a Close that ends well: an output discarded before it
        // wrote anything leaves the file as it was.
        truncatePending_ = true;
        way_ = TOutputWay::InPlace;
        // Nothing of its own to settle, but it is written no more once the process ends.
        Register({});
    } else if (IsDevice(st.st_mode)) {
        way_ = TOutputWay::Direct;
    } else {
        ::close(fd);
        return Fail(ENXIO);
    }
    // Writes wait for a slow reader like any other.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    return true;
}

bool TOutputFile::OpenTemporary(long mode, long group)
{
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempNameFor(target_);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode < 0 ? 0666 : 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return Fail(errno);
    if (mode >= 0) {
        // The group first: changing it may clear the set-group-ID bit that the mode then restores.
        [[maybe_unused]] const int g = ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group));
        ::fchmod(fd, static_cast<mode_t>(mode));
    }
    fd_ = fd;
    way_ = TOutputWay::Replace;
    Register(temp);
    return true;
}

void TOutputFile::Register(std::string made)
{
    std::lock_guard lock(OpenOutputs().Mutex);
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(&SettleAtExit); });
    made_ = std::move(made);
    OpenOutputs().Outputs.insert(this);
}

bool TOutputFile::Write(const void* data, std::size_t size)
{
    // The settling at process end waits for a write under way, so a file never ends inside one.
    std::lock_guard lock(writing_);
    if (endedWithProcess_)
        return Fail(ECANCELED);
    if (failed_)
        return false;
    if (fd_ < 0)
        return Fail(EBADF);
    if (truncatePending_) {
        if (::ftruncate(fd_, 0) != 0)
            return Fail(errno);
        truncatePending_ = false;
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n < 0 ? errno : EIO);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TOutputFile::Close()
{
    if (fd_ >= 0) {
        if (truncatePending_ && !failed_ && ::ftruncate(fd_, 0) != 0)
            Fail(errno);
        truncatePending_ = false;
        // A device or FIFO has nothing to sync (and refuses to).
        if (way_ != TOutputWay::Direct && !failed_ && ::fsync(fd_) != 0)
            Fail(errno);
        if (::close(fd_) != 0)
            Fail(errno);
        fd_ = -1;
    }
    if (way_ == TOutputWay::Replace || way_ == TOutputWay::InPlace)
        Settle(!failed_ || partial_ == TPartialOutput::Keep);
    return !failed_;
}

void TOutputFile::SetPartial(TPartialOutput partial)
{
    std::lock_guard lock(writing_);
    partial_ = partial;
}

void TOutputFile::Discard()
{
    {
        std::lock_guard lock(writing_);
        partial_ = TPartialOutput::Remove;
        if (!failed_)
            Fail(ECANCELED);
    }
    Close();
}

void TOutputFile::Settle(bool putInPlace)
{
    bool renamed = false;
    {
        std::lock_guard lock(OpenOutputs().Mutex);
        OpenOutputs().Outputs.erase(this);
        if (made_.empty())
            return;  // nothing made, or settled at process end already
        if (way_ != TOutputWay::Replace) {
            // A new file made in place: it is the output itself, gone again unless it stays.
            if (!putInPlace)
                ::unlink(made_.c_str());
        } else if (const int e = putInPlace ? PutInPlace(made_, target_, existing_) : ECANCELED; e == 0) {
            renamed = true;
        } else {
            if (putInPlace)
                Fail(e);
            ::unlink(made_.c_str());
        }
        made_.clear();
    }
    if (renamed)
        SyncFolderOf(target_);
}

void TOutputFile::SettleOpenOutputs()
{
    std::lock_guard lock(OpenOutputs().Mutex);
    for (TOutputFile* out : OpenOutputs().Outputs) {
        std::lock_guard writing(out->writing_);
        out->endedWithProcess_ = true;
        if (out->made_.empty())
            continue;
        if (out->partial_ == TPartialOutput::Remove)
            ::unlink(out->made_.c_str());
        else if (out->way_ == TOutputWay::Replace && PutInPlace(out->made_, out->target_, out->existing_) != 0)
            ::unlink(out->made_.c_str());
        out->made_.clear();
    }
    OpenOutputs().Outputs.clear();
}

int WriteOutputFile(const std::string& fileName, std::string_view bytes)
{
    TOutputFile out;
    if (out.Create(fileName) && out.Write(bytes))
        out.Close();
    return out.Error();
}

}  // namespace axo
