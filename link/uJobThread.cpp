#include "link/uJobThread.h"

#include "link/uExceptions1V0.h"
#include "link/uRS232c1V2.h"

#include <exception>

namespace axo {

TJobThread::TJobThread(TWindowHandle window, std::string portName, TLogCallback log)
    : window_(window), log_(std::move(log)), portName_(std::move(portName))
{
}

TJobThread::~TJobThread() = default;

void TJobThread::StartWithCode(int code)
{
    code_ = code;
    Resume();
}

void TJobThread::Log(const std::string& text) const
{
    if (log_)
        log_(text);
}

void TJobThread::PostEvent(int event, int64_t value) const
{
    PostMessage(window_, kMsgJob, event, value);
}

void TJobThread::CheckTerminated() const
{
    if (Terminated())
        throw EAxo(err::kCancelled);
}

void TJobThread::AnnounceWrite()
{
    if (writeAnnounced_)
        return;
    writeAnnounced_ = true;
    PostEvent(evWriteBegins, code_);
}

uint8_t TJobThread::AnswerByte(uint16_t pos) const
{
    return pos < buffer_.size() ? buffer_[pos] : 0;
}

void TJobThread::Fail(int code, const std::string& message, TPortFailure port)
{
    Log("Exception #" + std::to_string(code) + " : " + message);
    // A failure on the line names the port, and the system's reason where the port gave one.
    if (code == err::kPortIo && port.Port.empty())
        port.Port = portName_;
    if (code != err::kPortOpen && code != err::kPortIo)
        port = {};
    PostMessage(window_, kMsgJob, evJobError, code, std::make_shared<TJobFailure>(code, message, std::move(port)));
}

bool TJobThread::CloseAfterJob(bool checkInStep)
{
    const bool inStep = !checkInStep || lateAnswers_.AtJobEnd(port_);
    lateAnswers_.JobEnds(port_);
    CloseComPort(port_);
    return inStep;
}

void TJobThread::RunJobOnPort(int baud, uint8_t portMode, const std::function<void()>& job,
                              const std::function<void()>& opened)
{
    Log("Start..");
    // Why the port could not be opened, or failed on the line: it goes with the failure message.
    TPortFailure portFailure;
    try {
        if (!portName_.empty()) {
            port_ = OpenComPort(portName_, baud, portMode);
            if (!port_.IsOpen()) {
                portFailure = port_.Failure();
                if (portFailure.Port.empty())
                    portFailure.Port = portName_;
                throw EAxo(err::kPortOpen, PortFailureText(portFailure, errtext::PortGroup.BuiltIn()));
            }
        }
        lateAnswers_.JobStarts(port_);
        if (opened)
            opened();
        PostEvent(evJobStarted, code_);
        try {
            job();
        } catch (const EAxo& e) {
            portFailure = port_.Failure();
            // A failure that an answer taken for another request's brought about is that failure.
            if (!CloseAfterJob(e.Code != err::kCancelled && e.Code != err::kPortIo))
                throw EAxo(err::kPortIo, kOutOfStepMessage);
            throw;
        } catch (...) {
            portFailure = port_.Failure();
            CloseAfterJob(false);
            throw;
        }
        // An answer that comes after the last one shows that some answer was taken for another.
        if (!CloseAfterJob(true))
            throw EAxo(err::kPortIo, kOutOfStepMessage);
        PostEvent(evJobDone, code_);
    } catch (const EAxo& e) {
        Fail(e.Code, e.what(), portFailure);
    } catch (const std::exception& e) {
        Fail(0, e.what(), {});
    } catch (...) {
        Fail(0, "", {});
    }
}

}  // namespace axo
