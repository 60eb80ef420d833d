// Ends the program the way the user would when the system asks it to (SIGTERM, SIGINT, SIGHUP):
// the main window gets a close request on its own thread, so a running read is stopped and the
// settings are saved.
#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace axo {

class TCloseOnSignal : public QObject {
public:
    // Only one may live at a time; onSignal runs on the thread of this object.
    explicit TCloseOnSignal(std::function<void()> onSignal, QObject* parent = nullptr);
    // The signals stay caught for the rest of the process: after its window the program ends as it
    // plans to (its jobs joined, its open outputs settled), and a further signal is only counted.
    ~TCloseOnSignal() override;
    TCloseOnSignal(const TCloseOnSignal&) = delete;
    TCloseOnSignal& operator=(const TCloseOnSignal&) = delete;

    // From a program's first step on, before any object exists: the signals are counted (the
    // window, once made, closes on those that came), and a write beyond the file-size limit fails
    // (EFBIG) as any write does instead of ending the process with SIGXFSZ. Only the first call
    // catches; each returns how many had come before that one.
    static int CatchFromStart();

    // How many of the signals came since they were first caught.
    static int Received();

private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace axo
