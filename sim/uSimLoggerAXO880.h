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
    TReply HandleFamily(const TSimRequest& r) override;
    void CommitBlock(const TSimAxo880State& from, TSimAxo880State& to, int block) override;
    int RecordingBlock() const override { return -1; }
    device::Guard RestartGuard() const override { return device::kRestartGuardAxo880; }

private:
    TReply HandleChannelRead(const TSimRequest& r);
    TReply HandleUserWrite(const TSimRequest& r);
    TReply HandleInternal(const TSimRequest& r);
};

}  // namespace axo::sim
