// What the set-up job threads of the three families share: requests of the command set sent
// through the transport, the identification prologue, the clock and timer reads and writes, the
// recording start, stop and auto-start, the live-value reads and the erase of the memory.
#pragma once

#include "link/uCommThread.h"
#include "link/uExceptions1V0.h"
#include "loggers/uCommandSet.h"
#include "loggers/uLoggerFamily.h"
#include "loggers/uLoggerTime.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace axo {

class TSetupCommBase : public TCommThread {
public:
    using TCommThread::TCommThread;

protected:
    using TAnswer8 = std::array<uint8_t, 8>;

    // Sends until a valid answer came; the whole answer, all zero for a request without one.
    TAnswer8 Request(const cmd::TRequest& r);
    // Built in full before the first one is sent, so a value that cannot go on the wire fails
    // the job before anything is written.
    void Requests(std::span<const cmd::TRequest> rs);
    // The requests of a write routine: evWriteBegins before the first of them, then as Requests;
    // their answers are acknowledgements.
    void WriteRequests(std::span<const cmd::TRequest> rs);
    // One more write request after the write began, its answer an acknowledgement.
    void Write(const cmd::TRequest& r);
    // One send without retry or wake frames, for a request the logger never answers.
    void SendUnanswered(const cmd::TRequest& r);
    // A pause through the clock; a terminate request ends the job at once.
    void Pause(int64_t ms);

    // Two wake frames and [1:0].
    cmd::TIdentity WakeAndIdentify();
    // Wakes the logger and identifies it into the record; EAxo 30 when the family does not know it.
    template <LoggerRecord R>
    void IdentifyInto(R& rec, bool (*isKnownModule)(uint16_t deviceClass, uint16_t structure))
    {
        const cmd::TIdentity id = WakeAndIdentify();
        rec.DeviceClass = id.DeviceClass;
        rec.FirmwareVersion = id.FirmwareVersion;
        rec.Structure = id.Structure;
        if (!isKnownModule(id.DeviceClass, id.Structure))
            throw EAxo(err::kUnknownModule);
    }
    uint32_t ReadSerialNumber();
    // Armed or recording.
    bool LoggerRecording();
    void StopRecord();
    // The five value requests of channels 0 to 14.
    std::array<int16_t, 15> ReadValueWords();
    // Info-area pieces first to last ([3:5 n]) in their places; the rest of the area stays 0.
    wire::TInfoArea ReadInfoPieces(uint8_t first, uint8_t last);
    // The write pieces first to last ([4:5 n]) of the info area with this content.
    static void AddInfoPieces(const wire::TInfoContent& content, uint8_t first, uint8_t last,
                              std::vector<cmd::TRequest>& out);
    // [10:1], the erase of the 1024 blocks with their polls, [10:2] and the restart.
    void EraseMemory(const cmd::TRequest& restart);

    // PC time minus logger time when the logger clock reads valid and lies within 10 days.
    template <LoggerRecord R>
    void ReadClockOffset(R& rec)
    {
        rec.ClockValid = false;
        const double pc = NowDateTime();
        const auto logger = cmd::DecodeClock(Request(cmd::ReadClock()));
        if (!logger)
            return;
        if (const auto offset = wire::ClockOffsetSeconds(pc, *logger, kClockOffsetLimit)) {
            rec.ClockOffset = *offset;
            rec.ClockValid = true;
        }
    }

    // Start and stop times of the set-up, the PC time where the logger has none to give.
    template <LoggerRecord R>
    void ReadSetupTimes(R& rec)
    {
        const double pc = NowDateTime();
        rec.StartTime = pc;
        rec.StopTime = pc;
        const bool memoryEmpty = (rec.MemoryState & 1) != 0;
        if (rec.StartMode == 2 && !memoryEmpty)
            if (const auto t = cmd::DecodeSetupTime(Request(cmd::ReadStartTime())))
                rec.StartTime = *t;
        if (rec.StopMode == 2 && !memoryEmpty)
            if (const auto t = cmd::DecodeSetupTime(Request(cmd::ReadStopTime())))
                rec.StopTime = *t;
    }

    // Group masks of the timers that are read (timer 5 never is) and the eight intervals.
    template <LoggerRecord R>
    void ReadTimers(R& rec)
    {
        std::array<uint16_t, 8> masks{};
        for (uint8_t k : cmd::kReadTimers)
            masks[k] = cmd::DecodeGroupMask(Request(cmd::ReadGroupMask(k)));
        rec.GroupTimer = cmd::GroupTimersFromMasks(masks);
        for (uint8_t k = 0; k < 8; ++k)
            rec.TimerInterval[k] = cmd::DecodeTimerInterval(Request(cmd::ReadTimerInterval(k)));
    }

    template <LoggerRecord R>
    void ReadModes(R& rec)
    {
        const cmd::TModes m = cmd::DecodeModes(Request(cmd::ReadModes()));
        rec.StartMode = m.StartMode;
        rec.StopMode = m.StopMode;
        rec.Options = m.Options;
    }

    // Start and stop times, the clock set to the PC, the modes.
    template <LoggerRecord R>
    static void AddClockAndModes(const R& rec, std::vector<cmd::TRequest>& out)
    {
        if (rec.StartMode == 2)
            out.push_back(cmd::WriteStartTime(rec.StartTime));
        if (rec.StopMode == 2)
            out.push_back(cmd::WriteStopTime(rec.StopTime));
        out.push_back(cmd::WriteClock(NowDateTime()));
        out.push_back(cmd::WriteModes(rec.StartMode, rec.StopMode, rec.Options));
    }

    // Group masks and intervals of the eight timers.
    template <LoggerRecord R>
    static void AddTimers(const R& rec, std::vector<cmd::TRequest>& out)
    {
        for (uint8_t k = 0; k < 8; ++k)
            out.push_back(cmd::WriteGroupMask(k, cmd::GroupMaskOfTimer(rec.GroupTimer, k)));
        for (uint8_t k = 0; k < 8; ++k)
            out.push_back(cmd::WriteTimerInterval(k, rec.TimerInterval[k]));
    }

    // A set-up that starts at a time already past is started now with start mode 1; the record
    // keeps start mode 2.
    template <LoggerRecord R>
    void CheckAutoStart(R& rec)
    {
        if (rec.StartMode != 2)
            return;
        const double t = NowDateTime();
        if (rec.StartTime > t || (rec.StopMode == 2 && t > rec.StopTime) || (rec.Status & 2) != 0)
            return;
        Request(cmd::StopRecording());
        Pause(500);
        Request(cmd::WriteModes(1, rec.StopMode, rec.Options));
        Request(cmd::StartRecording());
        Pause(200);
        rec.Status = cmd::DecodeStatus(Request(cmd::ReadStatus())).Status;
    }

    static constexpr double kClockOffsetLimit = 864000;  // 10 days in seconds
    static constexpr int kErasePolls = 20;
};

}  // namespace axo
