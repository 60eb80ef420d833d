// The converter's worker: turns one data file into an AWD text file (one chosen channel,
// thresholded and scaled, one integer per line under a seven-line header) and reports every
// step to the window through synchronised calls.
#pragma once

#include "platform/uThread.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace axo::awd {

// Status of a conversion; 0 carries a status text, every other value ends the conversion.
enum TAwdStatus : int {
    awdText = 0,
    awdDone = 1,            // converted to the end of the data file
    awdCancelled = 2,       // the thread was told to terminate
    awdFailed = 1000,       // not a data file, a damaged one, or any other failure
    awdSameFile = 1001,     // input and output are the same
    awdInputError = 1002,   // the input cannot be opened
    awdOutputError = 1003,  // the output cannot be created
};

// The data-file channel names of the choices 0 to 3.
inline constexpr std::array<std::string_view, 4> kAwdChannelNames{"Z_DIFF", "ACC dx", "ACC dy", "ACC dz"};
inline constexpr std::string_view kMarkerChannelName = "Marker";

// Below 0 the first choice, above 3 the last.
int ClampChannelChoice(int select);

// The value with the format "0": rounded to the nearest integer, halves away from zero, no
// separators, every digit of a large value; a value that rounds to zero prints "0" (never "-0"),
// infinities print "INF" and "-INF", NaN "NAN".
void AppendAwdValue(std::string& out, double value);
std::string FormatAwdValue(double value);

// Called on the window's thread; the worker waits until it returns.
using TAwdReport = std::function<void(int status, const std::string& text)>;

struct TConvertParams {
    std::string InputFile;
    std::string OutputFile;
    int Select = 1;
    double Limit = 10.0;
    double Gain = 1.0;
};

class TConvertThread : public TThread {
public:
    // Creates the thread and starts it at once; the creator keeps only the handle, to cancel it.
    static TJobHandle Start(TConvertParams params, TAwdReport report);

    TConvertThread(TConvertParams params, TAwdReport report);

protected:
    void Execute() override;

private:
    // Runs steps up to the end of the output; returns the final status.
    int Convert();
    void Report(int status, const std::string& text);

    TAwdReport report_;
    int status_ = awdText;
    std::string text_;
    TConvertParams params_;
};

}  // namespace axo::awd
