// The job-thread base of the logger families: one job per object, 8-byte requests with CRC-8,
// retries with wake frames, baud switching with fall-back to 9600 baud, events to the window.
#pragma once

#include "link/uJobThread.h"
#include "link/uLoggerFrame.h"
#include "link/uRS232c1V2.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace axo {

// What the late-answer guard takes for a logger answer.
extern const TAnswerShape kLoggerAnswerShape;

// Bits per second of a baud index; any index outside 0 to 5 is 9600.
int BaudRateOf(int index);

struct TCommOptions {
    // Pause between closing and reopening the port in a baud switch (100 in the AXO880 read-out).
    int ReopenPauseMs = 0;
};

// Create with std::make_shared, then StartJob; the object frees itself when the job has ended.
// Keep only Handle() (to terminate it).
class TCommThread : public TJobThread {
public:
    TCommThread(TWindowHandle window, std::string portName, TLogCallback log, TCommOptions options = {});
    ~TCommThread() override;

    // Stores the job code and starts the thread.
    virtual void StartJob(int jobCode);

    int JobCode() const { return Code(); }

protected:
    // The job body; the base raises EAxo code 4.
    virtual void RunJob();
    void Execute() override;

    // Little-endian: the byte at pos OR the next one shifted left by 8.
    uint16_t AnswerWord(uint16_t pos) const;
    // Answer bytes 1 to n-2 of the last valid answer (a memory page is copied out from here).
    std::span<const uint8_t> AnswerData() const;

    // One exchange without retry; true for a valid answer. Raises EAxo 5 when a port function fails
    // and for an answer length beyond the exchange buffer.
    bool Transceive(uint8_t command, bool wake, uint16_t answerLength, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0,
                    uint8_t p4 = 0, uint8_t p5 = 0, uint8_t p6 = 0);
    // Exchanges until a valid answer comes; raises EAxo 14 on a device exception, 3 on terminate.
    void SendCommand(uint8_t command, uint16_t answerLength, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0,
                     uint8_t p4 = 0, uint8_t p5 = 0, uint8_t p6 = 0);
    // The ordinary request: an 8-byte answer.
    void Command(uint8_t command, uint8_t p1 = 0, uint8_t p2 = 0, uint8_t p3 = 0, uint8_t p4 = 0, uint8_t p5 = 0,
                 uint8_t p6 = 0);
    void Wake();
    // The wanted rate; the switch happens before the next request.
    void SetBaudIndex(int index);
    // Switches the logger and the port to the index now.
    void SwitchBaud(int index);

    void PostSerialNumber(uint32_t serial) const { PostEvent(evSerialNumber, serial); }

    int CurrentBaudIndex() const { return currentBaud_; }
    int WantedBaudIndex() const { return wantedBaud_; }
    int FailureCount() const { return failures_; }

private:
    int currentBaud_ = 0;
    int wantedBaud_ = 0;
    size_t answerLength_ = 0;
    bool switchAllowed_ = true;
    int failures_ = 0;
    TCommOptions options_;
};

}  // namespace axo
