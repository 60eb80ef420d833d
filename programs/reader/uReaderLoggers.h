// What the read-out window needs of the logger records behind its loggers list: serial number and
// name, and freeing a record from its family's global list.
#pragma once

#include "datafiles/uMemoryData.h"
#include "datafiles/uMemoryModul.h"
#include "programs/reader/uReaderConfig.h"

#include <cstdint>
#include <string>

namespace axo::reader {

uint32_t LoggerSerial(const TLoggerRef& logger);
std::string LoggerName(const TLoggerRef& logger);

// Empties the family's global logger list.
void ClearLoggerRecords(TReaderFamily family);
// Removes the logger at index from the list and frees it with its logger record.
void RemoveModul(TModuls& loggers, int index);

}  // namespace axo::reader
