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
    TReply HandleFamily(const TSimRequest& r) override;
    void CommitBlock(const TSimAxo4xState& from, TSimAxo4xState& to, int block) override;
    int RecordingBlock() const override { return kRecordingBlock; }
    device::Guard RestartGuard() const override { return device::kRestartGuardAxo4x; }
    // A restart right after the recording set-up was stored starts that set-up.
    void OnRestart(TSimAxo4xState& live, const TSimRequest& previous) override;

private:
    TReply HandleCalibration(const TSimRequest& r);
    TReply HandleAdjustment(const TSimRequest& r);

    TFamily family_;
};

}  // namespace axo::sim
