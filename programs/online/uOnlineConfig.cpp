/*
 * Holds the per-family settings table and builds the viewer's logger object for AXO40 and AXO880
 * devices. MakeOnlineLogger picks one instantiation of TOnlineLoggerOf, which pairs a record type
 * with its communication thread class and the two thread jobs used for the viewer's scan and poll.
 * That logger adds records to the family's program-wide list and removes them again. It starts
 * each job on a newly made thread and reads every device value from entry 0 of that list.
 * MakeChannel and RecordState turn those values into a chart channel and a state text.
 */
#include "programs/online/uOnlineConfig.h"

#include "datafiles/uChannelSettings.h"
#include "loggers/axo40/uSetupCommThreadAXO40.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "programs/online/uOnlineTexts.h"

namespace axo::online {
namespace {

// There is one entry per family. OnlineConfig returns the first entry for a family that is not
// listed.
const TOnlineConfig kConfigs[] = {
    {TOnlineFamily::Axo40, TAxoProgram::axo40_online, "AXO40 Online ", false, " [AXO", axo40::kDeviceClass,
     &axo40::ApplyLanguageToUnits, 3000},
    {TOnlineFamily::Axo880, TAxoProgram::axo880_online, "AXO880 Online ", true, " [SN", axo880::kDeviceClass, nullptr,
     5000},
};

// The family's routines, found beside the record's type.
template <class R>
std::string NameOf(const R& r, int ch)
{
    // These wrappers are needed because, inside TOnlineLoggerOf, member functions with the same
    // names would be found first and stop argument-dependent lookup of the family's free
    // functions.
    return ChannelName(r, ch);
}
template <class R>
std::string UnitOf(const R& r, int ch)
{
    return ChannelUnit(r, ch);
}
template <class R>
float ValueOf(const R& r, int ch)
{
    return ChannelValue(r, ch);
}
template <class R>
bool Accepted(const R& r, int ch, float v)
{
    return InRange(r, ch, v);
}
template <class R>
std::string TextOf(const R& r, int ch, float v)
{
    return FormatValue(r, ch, v);
}

bool Present(const axo40::TAXO& r, int ch)
{
    // Channel numbers outside the array report absent instead of being indexed: -1 or
    // kChannelCount give false.
    return ch >= 0 && ch < kChannelCount && r.ChannelPresent[static_cast<std::size_t>(ch)];
}

bool Present(const axo880::TAXO& r, int ch)
{
    return ch >= 0 && ch < kChannelCount && r.Channels[static_cast<std::size_t>(ch)].Present;
}

// Both families on the reference record, entry 0 of the family's program-wide list; scan and poll
// are the jobs of the family's thread that the viewer's scan and poll run.
template <class TRecord, class TThreadClass, FamilyJob TJob>
class TOnlineLoggerOf final : public IOnlineLogger {
public:
    static constexpr bool kAxo880 = std::is_same_v<TRecord, axo880::TAXO>;

    TOnlineLoggerOf(TJob scan, TJob poll) : scan_(scan), poll_(poll) {}

    void CreateRecords() override
    {
        // AXO40 adds two records and AXO880 one. All are remembered, so ReleaseRecords removes
        // exactly these.
        auto& list = List();
        created_.push_back(&list.Add());
        if constexpr (kAxo880)
            created_.back()->FullReadNeeded = true;  // every scan reads all, every poll measures first
        else
            created_.push_back(&list.Add());  // the record of the logger on the port
    }
    void ReleaseRecords() override
    {
        // Removal is by pointer, so records that others added to the list stay.
        for (const TRecord* r : created_)
            List().Remove(r);
        created_.clear();
    }
    TJobHandle StartJob(TWindowHandle window, const std::string& portName, TOnlineJob job) override
    {
        // Each call makes a new thread object for the given port, and the caller keeps only the
        // job's handle.
        auto thread = std::make_shared<TThreadClass>(window, portName, TLogCallback{});
        TJobHandle handle = thread->Handle();
        thread->StartJob(ThreadJob(job));
        return handle;
    }
    // The code identifies the thread job; JobOfCode maps a code back to a TOnlineJob.
    int JobCode(TOnlineJob job) const override { return CodeOf(ThreadJob(job)); }

    uint32_t SerialNumber() const override { return Ref().SerialNumber; }
    std::string LoggerName() const override { return Ref().LoggerName; }
    uint16_t DeviceClass() const override { return Ref().DeviceClass; }
    uint16_t FirmwareVersion() const override { return Ref().FirmwareVersion; }
    uint8_t MemoryState() const override { return Ref().MemoryState; }
    uint8_t Status() const override { return Ref().Status; }
    bool ChannelPresent(int channel) const override { return Present(Ref(), channel); }
    std::string ChannelName(int channel) const override { return NameOf(Ref(), channel); }
    std::string ChannelUnit(int channel) const override { return UnitOf(Ref(), channel); }
    float ChannelValue(int channel) const override { return ValueOf(Ref(), channel); }
    bool InRange(int channel, float value) const override { return Accepted(Ref(), channel, value); }
    std::string FormatValue(int channel, float value) const override { return TextOf(Ref(), channel, value); }

private:
    // Any job other than Poll runs the scan job.
    TJob ThreadJob(TOnlineJob job) const { return job == TOnlineJob::Poll ? poll_ : scan_; }

    static auto& List()
    {
        if constexpr (kAxo880)
            return axo880::AXOList();
        else
            return axo40::AXOList();
    }
    const TRecord& Ref() const
    {
        // With an empty list, a static default-constructed record is read, so every getter returns
        // its default values.
        static const TRecord kNone{};
        return List().Count() > 0 ? List().GetItem(0) : kNone;
    }

    TJob scan_;
    TJob poll_;
    std::vector<TRecord*> created_;
};

}  // namespace

const TOnlineConfig& OnlineConfig(TOnlineFamily family)
{
    for (const auto& c : kConfigs)
        if (c.Family == family)
            return c;
    // A family missing from the table gets the AXO40 entry.
    return kConfigs[0];
}

std::optional<TOnlineJob> IOnlineLogger::JobOfCode(int64_t code) const
{
    // Scan is tried first, so if both jobs shared a code the answer would be Scan; an unknown code
    // gives nullopt.
    for (TOnlineJob job : {TOnlineJob::Scan, TOnlineJob::Poll})
        if (code == JobCode(job))
            return job;
    return std::nullopt;
}

std::unique_ptr<IOnlineLogger> MakeOnlineLogger(TOnlineFamily family)
{
    // Scan runs jobRead and poll runs jobOnlineValues for AXO880; for AXO40 they are jobReadAll
    // and jobLiveValues.
    if (family == TOnlineFamily::Axo880)
        return std::make_unique<TOnlineLoggerOf<axo880::TAXO, TSetupCommThread_AXO880, TSetupJob880>>(
            TSetupCommThread_AXO880::jobRead, TSetupCommThread_AXO880::jobOnlineValues);
    return std::make_unique<TOnlineLoggerOf<axo40::TAXO, TSetupCommThread_AXO40, TSetupJob4x>>(
        TSetupCommThread_AXO40::jobReadAll, TSetupCommThread_AXO40::jobLiveValues);
}

std::unique_ptr<TChannel> MakeChannel(const IOnlineLogger& logger, int channel)
{
    auto ch = std::make_unique<TChannel>();
    ch->Number = channel;
    ch->Name = logger.ChannelName(channel);
    ch->Unit = logger.ChannelUnit(channel);
    ch->ModulName = TChannel::ModuleLabel(logger.SerialNumber(), logger.LoggerName());
    // The title is built from ModulName, so the module label must be set first.
    ch->Title = TChannel::MakeTitle(ch->ModulName, ch->Name);
    ch->Active = true;
    ch->Cursor = 0;
    ch->SerialNumber = static_cast<int32_t>(logger.SerialNumber());
    ch->DeviceClass = logger.DeviceClass();
    ch->FirmwareVersion = logger.FirmwareVersion();
    return ch;
}

const TTextRef& RecordState(const IOnlineLogger& logger)
{
    // Bit 0 of MemoryState wins: when it is set, the record is inactive whatever Status holds.
    // Otherwise Status bit value 2 is checked before bit value 1, so Status 3 gives Active, 1
    // gives InPreparation and 0 gives Inactive.
    if ((logger.MemoryState() & 1) != 0)
        return text::Inactive;
    if (logger.Status() & 2)
        return text::Active;
    if (logger.Status() & 1)
        return text::InPreparation;
    return text::Inactive;
}

}  // namespace axo::online
