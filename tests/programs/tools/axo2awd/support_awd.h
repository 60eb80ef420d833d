// Data files built block by block for the converter's tests, a run of one conversion with its
// reports, and the lines of an AWD file.
#pragma once

#include "programs/tools/axo2awd/uConvertThread.h"
#include "tests/datafiles/support_datafile.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace axo::test {

// The missing value: the single NaN with all 32 bits set.
inline const float kMissing = std::bit_cast<float>(uint32_t{0xFFFFFFFF});

Bytes HeaderBlock();
Bytes DoubleBytes(double v);
Bytes SingleBytes(float v);
Bytes StartTime(double days);
Bytes Strings(uint16_t type, const std::vector<std::string>& ansi);
// One row: time and one single per value.
Bytes Row(double time, const std::vector<float>& values);
// A DataBlock of the rows.
Bytes Data(const std::vector<Bytes>& rows);
// A whole data file: the header block, then the blocks, as one zlib stream.
Bytes DataFile(const std::vector<Bytes>& blocks);
// The same stream begun and not ended: flushed so that a reader inflates every block, with no end
// after them, as a file that is still being written.
Bytes DataFileBegun(const std::vector<Bytes>& blocks);

using TReports = std::vector<std::pair<int, std::string>>;

struct TConvertRun {
    bool Ended = false;
    int Status = -1;
    TReports Reports;                // every report, the final one included
    std::vector<std::string> Texts;  // the status texts only
};

// Runs one conversion and serves its reports until the final one; onText runs on each status
// text with the thread's handle (to cancel it).
TConvertRun RunConversion(const awd::TConvertParams& params,
                          const std::function<void(const TJobHandle&, const std::string&)>& onText = nullptr);

// The lines of a text with CR LF line ends (the bytes as they stand); a last line without its
// line end is marked "<no CR LF>".
std::vector<std::string> AwdTextLines(const std::string& text);
// The same of a file.
std::vector<std::string> AwdLines(const std::string& path);

}  // namespace axo::test
