// What the two online viewers do differently: one row per logger family and the family's logger
// records and job threads behind one interface, so the window is built once for both.
#pragma once

#include "common/uSettingsCatalog.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace axo {
struct TChannel;
class TTextRef;
}  // namespace axo

namespace axo::online {

enum class TOnlineFamily { Axo40, Axo880 };

// What the viewer asks its family's job thread for: the scan that identifies the logger and lists
// its channels, or a poll of the live values. The family knows its thread's job for each.
enum class TOnlineJob { Scan, Poll };

struct TOnlineConfig {
    TOnlineFamily Family;
    TAxoProgram Program;           // settings key and loader
    const char* ApplicationTitle;  // before "V" and the version
    bool ThreePartVersion;         // major, minor and release in the caption
    const char* SerialPrefix;      // before the serial number in the caption
    uint16_t DeviceClass;          // the one class the port search accepts
    void (*ApplyLanguageToUnits)();  // may be null
    // How long a poll still running at a stop may take before it is told to end (nominal ms).
    int StoppedPollBoundMs;
};

const TOnlineConfig& OnlineConfig(TOnlineFamily family);

// The family's records as the window reads them (on its own thread, only between jobs) and its
// job thread.
class IOnlineLogger {
public:
    virtual ~IOnlineLogger() = default;
    // Creates the family's records in its program-wide list (reference first).
    virtual void CreateRecords() = 0;
    // Frees them again; call only when no job works on them.
    virtual void ReleaseRecords() = 0;
    // A new job thread of the family on the port, started with the family's job for the viewer's.
    virtual TJobHandle StartJob(TWindowHandle window, const std::string& portName, TOnlineJob job) = 0;
    // The code the family's thread keeps and posts for the viewer's job.
    virtual int JobCode(TOnlineJob job) const = 0;
    // The viewer's job of a code the family's thread posted; none for any other code.
    std::optional<TOnlineJob> JobOfCode(int64_t code) const;

    virtual uint32_t SerialNumber() const = 0;
    virtual std::string LoggerName() const = 0;
    virtual uint16_t DeviceClass() const = 0;
    virtual uint16_t FirmwareVersion() const = 0;
    virtual uint8_t MemoryState() const = 0;
    virtual uint8_t Status() const = 0;
    virtual bool ChannelPresent(int channel) const = 0;
    virtual std::string ChannelName(int channel) const = 0;
    virtual std::string ChannelUnit(int channel) const = 0;
    virtual float ChannelValue(int channel) const = 0;
    virtual bool InRange(int channel, float value) const = 0;
    virtual std::string FormatValue(int channel, float value) const = 0;
};

std::unique_ptr<IOnlineLogger> MakeOnlineLogger(TOnlineFamily family);

// The identified logger's channel as the viewer lists it: active, named after the logger's module.
std::unique_ptr<TChannel> MakeChannel(const IOnlineLogger& logger, int channel);
// The logger's recording as the status line names it: active, in preparation or inactive.
const TTextRef& RecordState(const IOnlineLogger& logger);

}  // namespace axo::online
