/*
 * Keeps one running instance per name and user, and lets a later start ask that instance to come
 * forward. The constructor takes an exclusive flock on a lock file in a private runtime folder,
 * and only the holder binds a Unix socket beside it. ServeRaise turns that socket into a
 * QLocalServer, deferred through a Qt pre-routine when no application object exists yet, and calls
 * onRaise when a peer of the same user sends exactly kRaiseRequest and closes. RequestRaise is the
 * other side: it connects to that socket and sends the request.
 */
#include "platform/uSingleInstance.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace axo {

namespace {

// Longest request a connection may send; reads ask for one byte more so that an overlong request
// shows.
constexpr int kRequestLimit = 64;
constexpr int kRequestTimeoutMs = 2000;
constexpr int kConnectTimeoutMs = 1000;

bool IsPrivateFolder(const std::string& path, bool followLink)
{
    struct stat st {};
    const int rc = followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    // Private means a folder owned by the effective user with no group or other permission bits.
    return rc == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The name as a file name: letters and digits kept, the rest "_", and a hash of the whole name so
// that names differing only in the replaced characters stay apart.
std::string FileKey(std::string_view name)
{
    // A 32-bit multiply-xor hash runs over every byte, while only the first 24 characters go into
    // the readable part: "a b" gives "axo-a_b-" followed by eight hex digits.
    uint32_t hash = 2166136261u;
    std::string key;
    for (unsigned char c : name) {
        hash = (hash ^ c) * 16777619u;
        if (key.size() < 24)
            key += std::isalnum(c) && c < 0x80 ? static_cast<char>(c) : '_';
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return "axo-" + key + "-" + hex;
}

bool FitsSocketPath(const std::string& path)
{
    // sun_path must also hold the terminating NUL, so the path must be strictly shorter than it.
    return !path.empty() && path.size() < sizeof(sockaddr_un{}.sun_path);
}

sockaddr_un SocketAddress(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

bool PeerIsThisUser(qintptr fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel's credentials of the connecting process are compared with this process's
    // effective user.
    return getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

std::string FolderOrDefault(std::string folder)
{
    return folder.empty() ? PerUserRuntimeFolder() : folder;
}

std::mutex& PendingMutex()
{
    static std::mutex m;
    return m;
}

// Instances that asked to serve before the application object existed.
std::vector<TSingleInstance*>& Pending()
{
    static std::vector<TSingleInstance*> pending;
    return pending;
}

}  // namespace

std::string PerUserRuntimeFolder()
{
    // XDG_RUNTIME_DIR counts only when it is absolute and private; stat follows a link there.
    if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && xdg[0] == '/' && IsPrivateFolder(xdg, true))
        return xdg;
    // Otherwise a per-user folder such as /tmp/axo-1000 for user 1000; an empty result makes the
    // constructor and RequestRaise give up.
    const std::string tmp = "/tmp/axo-" + std::to_string(geteuid());
    if (mkdir(tmp.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // lstat: a link or a folder planted by another user is refused.
    return IsPrivateFolder(tmp, false) ? tmp : std::string();
}

TSingleInstance::TSingleInstance(std::string_view name, std::string folder)
{
    folder = FolderOrDefault(std::move(folder));
    if (folder.empty())
        return;
    const std::string base = folder + "/" + FileKey(name);
    lockPath_ = base + ".lock";
    socketPath_ = base + ".sock";

    // O_NOFOLLOW refuses a lock file that is a symbolic link.
    lockFd_ = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0)
        return;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        // A lock held by another process sets first_ false; any other flock error sets it true.
        first_ = errno != EWOULDBLOCK;
        close(lockFd_);
        lockFd_ = -1;
        return;
    }
    // A path too long for a socket keeps the lock but serves no raise requests.
    if (!FitsSocketPath(socketPath_))
        return;
    // The lock holder alone binds, so a socket file left by a crashed first instance is stale.
    unlink(socketPath_.c_str());
    listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        return;
    const sockaddr_un addr = SocketAddress(socketPath_);
    if (bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
        chmod(socketPath_.c_str(), 0600) != 0 || listen(listenFd_, 8) != 0) {
        close(listenFd_);
        listenFd_ = -1;
        unlink(socketPath_.c_str());
    }
}

TSingleInstance::~TSingleInstance()
{
    {
        std::lock_guard lock(PendingMutex());
        // Removed from the pending list first, so a later pre-routine never calls into a destroyed
        // object.
        std::erase(Pending(), this);
    }
    delete server_.data();
    if (listenFd_ >= 0)
        close(listenFd_);
    // Only the lock holder removes the socket, so a second instance that was refused the lock
    // leaves the first one's socket in place.
    if (lockFd_ >= 0) {
        unlink(socketPath_.c_str());
        close(lockFd_);
    }
}

void TSingleInstance::ServeRaise(std::function<void()> onRaise)
{
    onRaise_ = std::move(onRaise);
    // With an application object the server is made now; otherwise CreatePendingServers is
    // registered once as a pre-routine, which runs when the application object is built.
    if (QCoreApplication::instance()) {
        CreateServer();
        return;
    }
    std::lock_guard lock(PendingMutex());
    static bool registered = false;
    if (!registered) {
        qAddPreRoutine(&TSingleInstance::CreatePendingServers);
        registered = true;
    }
    // Asking twice before the application exists queues this object only once.
    if (std::find(Pending().begin(), Pending().end(), this) == Pending().end())
        Pending().push_back(this);
}

void TSingleInstance::CreatePendingServers()
{
    std::vector<TSingleInstance*> pending;
    {
        std::lock_guard lock(PendingMutex());
        // Taken out under the lock and served outside it, so CreateServer does not run with the
        // mutex held.
        pending.swap(Pending());
    }
    for (auto* instance : pending)
        instance->CreateServer();
}

void TSingleInstance::CreateServer()
{
    // Nothing to do without a bound socket or when a server already runs.
    if (listenFd_ < 0 || server_)
        return;
    auto* server = new QLocalServer(QCoreApplication::instance());
    if (!server->listen(listenFd_)) {
        delete server;
        return;
    }
    listenFd_ = -1;  // the server closes it now
    server_ = server;
    QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
        while (QLocalSocket* s = server->nextPendingConnection()) {
            // Peers of another user are dropped before anything is read.
            if (!PeerIsThisUser(s->socketDescriptor())) {
                s->abort();
                s->deleteLater();
                continue;
            }
            auto request = std::make_shared<QByteArray>();
            QObject::connect(s, &QLocalSocket::readyRead, s, [s, request] {
                *request += s->read(kRequestLimit + 1);
                if (request->size() > kRequestLimit)
                    s->abort();
            });
            QObject::connect(s, &QLocalSocket::disconnected, s, [this, s, request] {
                if (request->size() <= kRequestLimit)
                    *request += s->read(kRequestLimit + 1 - request->size());
                // Only an exact match calls onRaise; a request cut short or grown too long does
                // not.
                if (*request == QByteArray(kRaiseRequest.data(), kRaiseRequest.size()) && onRaise_)
                    onRaise_();
                s->deleteLater();
            });
            // The timer is parented to the socket and goes away with it; a peer still connected
            // after kRequestTimeoutMs is aborted.
            QTimer::singleShot(kRequestTimeoutMs, s, [s] { s->abort(); });
        }
    });
}

bool TSingleInstance::RequestRaise(std::string_view name, std::string folder)
{
    folder = FolderOrDefault(std::move(folder));
    if (folder.empty())
        return false;
    const std::string path = folder + "/" + FileKey(name) + ".sock";
    struct stat st {};
    // The path must be a socket owned by this user, checked without following links, before
    // anything is sent.
    if (!FitsSocketPath(path) || lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != geteuid())
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const sockaddr_un addr = SocketAddress(path);
    bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    // The connect does not block: wait up to kConnectTimeoutMs for the socket to become writable,
    // then SO_ERROR tells whether the connect succeeded.
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        connected =
            poll(&p, 1, kConnectTimeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
    bool sent = false;
    if (connected) {
        // MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE.
        const ssize_t n = send(fd, kRaiseRequest.data(), kRaiseRequest.size(), MSG_NOSIGNAL);
        sent = n == static_cast<ssize_t>(kRaiseRequest.size());
        // Shutting down the writing side marks the end of the request for the server.
        shutdown(fd, SHUT_WR);
    }
    close(fd);
    // True means the request was sent in full, not that the other instance acted on it.
    return sent;
}

}  // namespace axo
