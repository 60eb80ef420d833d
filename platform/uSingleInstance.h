// Stands in for the named mutex and the window search of the single-instance check: a per-user lock
// file says which process came first, and a per-user local socket beside it lets a later start ask
// the first one to come to the front. Usable before the application object exists.
#pragma once

#include <QPointer>

#include <functional>
#include <string>
#include <string_view>

class QLocalServer;

namespace axo {

// The user's private folder for run-time files: $XDG_RUNTIME_DIR when it is a folder of this user
// closed to others, else /tmp/axo-<uid> (created 0700). Empty when neither can be used.
std::string PerUserRuntimeFolder();

class TSingleInstance {
public:
    // Takes the lock of the name in folder (the per-user folder when empty). The name is data:
    // it is reduced to a safe file name, never used as a path.
    explicit TSingleInstance(std::string_view name, std::string folder = {});
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when no other process holds the name (also when no lock could be made at all: a
    // broken run-time folder must not keep the program from starting).
    bool IsFirst() const { return first_; }

    // First instance only: from when the application object exists, every "raise" request of a
    // later start calls onRaise on the application's thread. Requests that come earlier wait.
    void ServeRaise(std::function<void()> onRaise);

    // A later start: asks the holder of the name to come to the front; false when none answered.
    static bool RequestRaise(std::string_view name, std::string folder = {});

    // The exact request text; anything else on the socket is ignored.
    static constexpr std::string_view kRaiseRequest = "raise";

private:
    static void CreatePendingServers();
    void CreateServer();

    std::string lockPath_;
    std::string socketPath_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    bool first_ = true;
    std::function<void()> onRaise_;
    QPointer<QLocalServer> server_;
};

}  // namespace axo
