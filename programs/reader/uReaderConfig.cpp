/*
 * Holds one row of read-out settings per logger family and finds the row for a family.
 */
#include "programs/reader/uReaderConfig.h"

#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo880/uAXO880.h"

namespace axo::reader {
namespace {

// Only the AXO40 row offers neither several loggers nor the record choice, and only it names files
// by the earliest first sample.
const TReaderConfig kConfigs[] = {
    {TReaderFamily::Axo880, TAxoProgram::axo880_reader, "AXO880 Reader ", "AXO880 Reader ", axo880::kDeviceClass, true,
     true, TNameTime::Latest, nullptr},
    {TReaderFamily::Axo42, TAxoProgram::axo42_reader, "AXO42 Reader  ", "AXO42 Reader ", axo42::kDeviceClass, true,
     true, TNameTime::Latest, &axo42::ApplyLanguageToUnits},
    {TReaderFamily::Axo40, TAxoProgram::axo40_reader, "AXO40 Reader  ", "AXO40 Reader ", axo40::kDeviceClass, false,
     false, TNameTime::Earliest, &axo40::ApplyLanguageToUnits},
};

}  // namespace

const TReaderConfig& ReaderConfig(TReaderFamily family)
{
    for (const auto& c : kConfigs)
        if (c.Family == family)
            return c;
    // A family without a row falls back to the AXO880 row.
    return kConfigs[0];
}

}  // namespace axo::reader
