// The close of a window while a job runs that must not be cut short (a write, a format): the
// window stays open and busy until the job's done or failed message, at most a bound, and only
// then asks the job to stop and closes.
#pragma once

#include <cstdint>
#include <functional>

class QTimer;
class QWidget;

namespace axo {

// How long a close waits for a running write, and for a format (nominal ms).
inline constexpr int64_t kCloseWaitWriteMs = 30000;
inline constexpr int64_t kCloseWaitFormatMs = 180000;

class TCloseWait {
public:
    // window: the window that closes; stop: asks its running job to terminate.
    TCloseWait(QWidget* window, std::function<void()> stop);
    ~TCloseWait();
    TCloseWait(const TCloseWait&) = delete;
    TCloseWait& operator=(const TCloseWait&) = delete;

    // From the close request while such a job runs: true while the close waits (the request is
    // refused); the first request starts the wait of boundMs (nominal clock). False once the
    // bound has passed: the job was told to stop, and the window may close.
    bool Hold(int64_t boundMs);
    bool Waiting() const { return waiting_; }
    // The job's done or failed message: a waiting close goes ahead now.
    void JobEnded();

    // A close of some window of the program waits for its job's end: a box that only tells of the
    // job's end must not hold that close (the dialog layer asks).
    static bool AnyWaiting();

private:
    void BoundPassed();
    void SetWaiting(bool waiting);

    QWidget* window_;
    std::function<void()> stop_;
    QTimer* timer_;
    bool waiting_ = false;
    bool boundPassed_ = false;
};

}  // namespace axo
