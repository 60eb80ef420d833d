// Simulated AXO40 and AXO42 loggers. Block 0 holds the settings (calibration, info area,
// adjustment), block 1 the recording set-up; the internal write holds the factory values.
#pragma once

#include "sim/uSimLogger.h"

namespace axo::sim {

class TSimAXO4x : public TSimLogger<TSimAxo4xState> {
public:
    enum class TFamily { Axo40, Axo42 };
    explicit TSimAXO4x(TFamily family);
    TSimAXO4x(TFamily family, const TSimAxo4xState& initial);

    // A fitted logger of the family with every channel present and a known identity.
    static TSimAxo4xState DefaultState(TFamily family);

    static constexpr int kRecordingBlock = 1;

protected:
    void CommitBlock(const TSimAxo4xState& from, TSimAxo4xState& to, int block) override;
    int RecordingBlock() const override { return kRecordingBlock; }
    device::Guard RestartGuard() const override { return device::kRestartGuardAxo4x; }
    // A restart right after the recording set-up was stored starts that set-up.
    void OnRestart(TSimAxo4xState& live, const TSimRequest& previous) override;

private:
    void RouteFamily();
    // A handler per request of the family's own.
    TReply ReadBatteryCapacity(const TSimRequest& r);
    TReply WriteBatteryCapacity(const TSimRequest& r);
    TReply OpenSetupBlock(const TSimRequest& r);
    TReply StoreSetupBlock(const TSimRequest& r);
    TReply OpenInternal(const TSimRequest& r);
    TReply StoreInternal(const TSimRequest& r);
    TReply WriteVariant(const TSimRequest& r);
    TReply ReadPresence(const TSimRequest& r);
    TReply ReadSensorMasks(const TSimRequest& r);
    TReply ReadHardwareFlags(const TSimRequest& r);
    TReply ReadCalPair(const TSimRequest& r);
    TReply ReadMarker(const TSimRequest& r);
    TReply ReadAdjustPoint(const TSimRequest& r);
    TReply WriteSensorMasks(const TSimRequest& r);
    TReply WriteHardwareFlags(const TSimRequest& r);
    TReply WriteCalEntry(const TSimRequest& r);
    TReply WriteMarker(const TSimRequest& r);
    TReply ClearLimits(const TSimRequest& r);
    TReply WriteLimit(const TSimRequest& r);
    TReply WriteAdjustPoint(const TSimRequest& r);
    // Whether the request names a channel with adjustment points (AXO42 humidity, temperature).
    bool AdjustableChannel(const TSimRequest& r) const;

    TFamily family_;
};

}  // namespace axo::sim
