// The job-thread base of the AXO7 tools: one job per object, 8-byte requests with CRC-16 at 115200
// baud, device exceptions, the completion poll of commands that take time, events to the window.
#pragma once

#include "link/uAxo7CommandSet.h"
#include "link/uAxo7Frame.h"
#include "link/uJobThread.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace axo {

// Job modes of the AXO7 tools.
inline constexpr int kAxo7ModeRead = 1;
inline constexpr int kAxo7ModeWrite = 2;
inline constexpr int kAxo7Baud = 115200;

// What the late-answer guard takes for an AXO7 answer.
extern const TAnswerShape kAxo7AnswerShape;

// Create with std::make_shared, then Start; the object frees itself when the job has ended. Keep only
// Handle() (to terminate it).
class TCommThread1V0 : public TJobThread {
public:
    TCommThread1V0(TWindowHandle window, std::string portName, TLogCallback log);
    ~TCommThread1V0() override;

    // Stores the mode and starts the thread.
    virtual void Start(int mode);

    int Mode() const { return Code(); }

protected:
    // The job body; the base raises EAxo 4.
    virtual void Process();
    void Execute() override;

    // Big-endian: the byte at pos shifted left by 8 OR the next one.
    uint16_t AnswerWord(uint16_t pos) const;
    // The byte as a display character (Windows-1252): 16 is the degree sign, 32..95 and 97..125 stay,
    // every other byte is a blank.
    char AnswerChar(uint16_t pos) const;
    // The last valid answer, status byte to CRC, for the decoders of the command set; empty before one.
    std::span<const uint8_t> Answer() const;

    // One exchange of an answer of n bytes plus the CRC; true for a valid answer. Raises EAxo 5 when a
    // port function fails.
    bool Transceive(const TAxo7Request& request, uint16_t n = axo7::kAnswerData);
    // Exchanges until a valid answer comes; EAxo 3 on terminate.
    void SendCommand(const TAxo7Request& request, uint16_t n = axo7::kAnswerData);
    // The command with the device exceptions, then the completion poll; the poll's answer stays in the
    // buffer.
    void ExecuteCommand(const TAxo7Request& request);

    // The identification at the start of every job: interface echo, identity and reset, base echo and
    // identity; acceptBaseType decides on the base module's type (EAxo 30 when it refuses, as for a
    // firmware newer than known). A device that does not echo is not identified.
    void Identify(const std::function<bool(uint16_t type)>& acceptBaseType);

private:
    // A device exception answer: logs it and raises its error; false (nothing raised) for busy, true
    // for one that may be another request's during a write, which goes on as if answered.
    bool HandleException();

    size_t answerLength_ = 0;  // of the last valid answer
};

}  // namespace axo
