// What the job threads of every transport share: the window that gets the job's events, the log, the
// port and its name, the exchange buffer, the job code and the run of one job on the open port.
#pragma once

#include "link/uJobEvents.h"
#include "link/uLateAnswerGuard.h"
#include "link/uLogCallback.h"
#include "platform/uMessages.h"
#include "platform/uSerial.h"
#include "platform/uThread.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace axo {

class TJobThread : public TThread {
public:
    static constexpr size_t kBufferSize = 2000;

    ~TJobThread() override;

    const std::string& PortName() const { return portName_; }
    TWindowHandle Window() const { return window_; }

protected:
    TJobThread(TWindowHandle window, std::string portName, TLogCallback log);

    // Stores the job code and starts the thread.
    void StartWithCode(int code);
    int Code() const { return code_; }

    void Log(const std::string& text) const;
    void PostEvent(int event, int64_t value) const;
    void PostProgress(int percent) const { PostEvent(evProgress, percent); }
    // Raises EAxo 3 when the thread was asked to terminate.
    void CheckTerminated() const;
    // Just before the job's first write request goes out: evWriteBegins, once per job, so that the
    // window knows a later failure may leave the device partly written.
    void AnnounceWrite();

    // Bytes of the exchange buffer; 0 beyond it.
    uint8_t AnswerByte(uint16_t pos) const;
    std::array<uint8_t, kBufferSize>& Buffer() { return buffer_; }
    const std::array<uint8_t, kBufferSize>& Buffer() const { return buffer_; }
    TSerialPort& Port() { return port_; }
    // The transports pass every request that expects an answer through it.
    TLateAnswerGuard& LateAnswers() { return lateAnswers_; }

    // "Start..", then the job on the port opened at baud in portMode (an empty name opens nothing: the first exchange
    // then fails with "ClearCommError"): opened, evJobStarted, job, the port closed, evJobDone. A
    // failure is logged and posted as evJobError with its TJobFailure.
    void RunJobOnPort(int baud, uint8_t portMode, const std::function<void()>& job,
                      const std::function<void()>& opened = {});

private:
    void Fail(int code, const std::string& message, TPortFailure port);
    // Closes the port after the job; false when checkInStep and the line shows answers out of step.
    bool CloseAfterJob(bool checkInStep);

    std::array<uint8_t, kBufferSize> buffer_{};
    TWindowHandle window_;
    TLogCallback log_;
    int code_ = 0;
    bool writeAnnounced_ = false;
    std::string portName_;
    TSerialPort port_;
    TLateAnswerGuard lateAnswers_;
};

}  // namespace axo
