// The device end of a pseudo-terminal: clients open SlavePath() through the real serial layer; a
// thread hands every whole 8-byte frame that comes to the sink and answers go back with Send.
#pragma once

#include "platform/uClock.h"
#include "sim/uSimDevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace axo::sim {

class TSimPty {
public:
    using TFrameSink = std::function<void(const TFrame& frame)>;

    TSimPty();
    ~TSimPty();
    TSimPty(const TSimPty&) = delete;
    TSimPty& operator=(const TSimPty&) = delete;

    // False when no pseudo-terminal could be made.
    bool IsOpen() const { return master_ >= 0; }
    const std::string& SlavePath() const { return slavePath_; }

    // Starts the reading thread (once); the sink runs on it.
    void Start(TFrameSink sink);
    // Ends and joins the thread; the owner calls it before what the sink uses goes away.
    void Stop();
    // Set while stopping: waits of the sink give up on it.
    const TCancelFlag& StopFlag() const { return stop_; }

    void Send(const std::vector<uint8_t>& bytes);
    // From the sink only: sends the bytes once `after` (real time) has passed, while the frames that
    // follow are handled meanwhile, as an answer held up on its way. Dropped when stopping first.
    void SendLater(std::vector<uint8_t> bytes, std::chrono::nanoseconds after);
    // Answers that SendLater holds back and that have not gone out yet; safe from any thread.
    size_t HeldAnswers() const { return held_.load(); }
    // Real-time wait until no answer is held back any more.
    bool WaitForHeldAnswers(std::chrono::milliseconds timeout) const;
    // From the sink only: once the sink returns, the device end closes as a pulled adapter's does,
    // and every later use of the client's port fails.
    void HangUp() { hangUp_ = true; }
    // The rate the client set on the line, 0 when unknown.
    int LineBaud() const;
    // Line noise towards the client: random bytes at random moments, bytesPerSecond on average
    // (0: none); the same seed gives the same bytes. Safe from any thread.
    void SetNoise(double bytesPerSecond, uint32_t seed = 1);

private:
    void Run();
    // Sends the noise byte that is due; the time until the next one, or none.
    std::optional<std::chrono::nanoseconds> SendNoise();

    int master_ = -1;
    int slave_ = -1;  // kept open so the master never sees a hang-up when the client closes
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::string slavePath_;
    TCancelFlag stop_;
    TFrameSink sink_;
    bool hangUp_ = false;  // the reading thread's own
    // Answers on their way, in the order they are due; the reading thread's own.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::vector<uint8_t>>> later_;
    std::atomic<size_t> held_{0};
    std::mutex noiseMutex_;
    double noiseRate_ = 0;
    std::mt19937 noiseRandom_;
    std::chrono::steady_clock::time_point nextNoise_{};
    std::thread thread_;
};

}  // namespace axo::sim
