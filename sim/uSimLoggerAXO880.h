// Simulated AXO880 logger. Block 0 holds the settings (info area, analog pre-value, user
// descriptions and calibration, masks), block 1 the display; the internal write needs the
// unlocked internal requests. Storing the settings brings the user description into use for the
// channels whose user-format bit is set, the base description for the others.
#pragma once

#include "sim/uSimLogger.h"

namespace axo::sim {

class TSimAXO880 : public TSimLogger<TSimAxo880State> {
public:
    TSimAXO880();
    explicit TSimAXO880(const TSimAxo880State& initial);

    // A logger with every channel fitted and limit-capable, gain 0.1, one decimal.
    static TSimAxo880State DefaultState();

protected:
    void CommitBlock(const TSimAxo880State& from, TSimAxo880State& to, int block) override;
    int RecordingBlock() const override { return -1; }
    device::Guard RestartGuard() const override { return device::kRestartGuardAxo880; }

private:
    void RouteFamily();
    // Routes a read of one channel's registers; a channel past the last is refused.
    void RouteChannelRead(uint8_t command, uint8_t sub, TReply (*answer)(const TSimChannel& c));
    // Routes a write of the user registers, which goes into the open settings block only.
    void RouteUserWrite(uint8_t sub, TReply (TSimAXO880::*handler)(TSimAxo880State& t, const TSimRequest& r));
    // Routes an internal request, refused while the internal requests are locked.
    void RouteInternal(uint8_t sub, TReply (TSimAXO880::*handler)(const TSimRequest& r));

    // A handler per request of the family's own.
    TReply ReadHardwareInfo(const TSimRequest& r);
    TReply ReadDisplay(const TSimRequest& r);
    TReply ReadDisplaySlots(const TSimRequest& r);
    TReply ReadFastPeak(const TSimRequest& r);
    TReply ReadAnalog(const TSimRequest& r);
    TReply WriteDisplay(const TSimRequest& r);
    TReply WriteDisplaySlots(const TSimRequest& r);
    TReply WriteFastPeakMode(const TSimRequest& r);
    TReply WriteAnalog(const TSimRequest& r);
    TReply WriteRateFlag(const TSimRequest& r);
    TReply StoreSetupBlock(const TSimRequest& r);
    TReply OpenSetupBlock(const TSimRequest& r);
    TReply ReadChannelMasks(const TSimRequest& r);
    TReply ClearLimits(const TSimRequest& r);
    TReply WriteLimit(const TSimRequest& r);
    TReply WriteUserMasks(TSimAxo880State& t, const TSimRequest& r);
    TReply WriteUserName(TSimAxo880State& t, const TSimRequest& r);
    TReply WriteUserDecimals(TSimAxo880State& t, const TSimRequest& r);
    TReply WriteUserUnit(TSimAxo880State& t, const TSimRequest& r);
    TReply WriteCalPoint(TSimAxo880State& t, const TSimRequest& r);
    TReply UnlockInternal(const TSimRequest& r);
    TReply ReadInternalChannels(const TSimRequest& r);
    TReply ReadInternalSettings(const TSimRequest& r);
    TReply OpenInternal(const TSimRequest& r);
    TReply StoreInternal(const TSimRequest& r);
    TReply WriteInternalChannels(const TSimRequest& r);
    TReply WriteInternalSettings(const TSimRequest& r);
};

}  // namespace axo::sim
