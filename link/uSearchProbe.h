// Which port this program's own port search holds open for a probe right now. A job that finds its
// port busy while the search probes it waits for the probe to let the port go instead of failing;
// a port that anyone else holds fails the job at once, as before.
#pragma once

#include "platform/uClock.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace axo {

// On the search thread, for its lifetime: the search holds the port of that name. Made just before
// the search opens the port and gone just after it has closed it.
class TSearchProbeHold {
public:
    explicit TSearchProbeHold(const std::string& portName);
    ~TSearchProbeHold();
    TSearchProbeHold(const TSearchProbeHold&) = delete;
    TSearchProbeHold& operator=(const TSearchProbeHold&) = delete;

private:
    size_t id_;
};

enum class TProbeWait {
    NotProbed,  // the search does not hold the port: whoever does is another program
    Released,   // the probe let the port go: open it again
    StillHeld,  // the deadline passed first
    Cancelled,  // cancel was requested first
};

// The wait of a job whose open failed as busy: path is the device path that its failure names (the
// same port under another name is found by its device number). NotProbed at once, else waits until
// the probe lets the port go, the deadline passes or cancel is requested.
TProbeWait WaitForSearchProbe(const std::string& path, std::chrono::steady_clock::time_point deadline,
                              const TCancelFlag* cancel);

// Jobs that wait for a probe right now (tests).
size_t JobsWaitingForProbe();

}  // namespace axo
