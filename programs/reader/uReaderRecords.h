// The recordings in the read-out window's loggers list: which of them are read and saved (the
// record list's choice, the first recording, the start-time match of a further logger in
// several-logger mode) and how the chosen ones become data files.
#pragma once

#include "datafiles/uMemoryFile.h"
#include "datafiles/uMemoryModul.h"
#include "programs/reader/uReaderFileNames.h"

#include <functional>
#include <string>

namespace axo::reader {

// Two start times within this many days count as equal (5 minutes).
inline constexpr double kStartTimeMatchDays = 0.00347222;

// The largest number of records of any logger in the list.
int LargestRecordCount(const TModuls& loggers);

// Every record of the first logger in the list, when there is one.
void SelectAllOfFirstLogger(TModuls& loggers);
// The first record of every logger that has one (the newest recording).
void SelectFirstRecords(TModuls& loggers);
// For every record index whose row is not checked, record i of every logger is no longer selected.
void DeselectUnchecked(TModuls& loggers, const std::function<bool(int row)>& checked);

// What became of the last logger of the list, read after the others in several-logger mode.
enum class TFurtherLogger {
    Matched,           // its first record starting with the chosen one is selected
    AlreadyRead,       // a logger before it has its serial number
    NoMatchingRecord,  // none of its records starts within kStartTimeMatchDays of the chosen one
};
// The chosen recording is the first selected record of the first logger (start -1 when none is).
TFurtherLogger MatchFurtherLogger(TModuls& loggers);

// Removes and frees the loggers the current read added (those beyond CountBeforeRead).
void RemoveLoggersOfRead(TModuls& loggers);
// The line of the loggers read so far: "SN" + serial, then ", " + name when the logger has one.
std::string ReadLoggerLine(const TModul& logger);

// Moves the channels of the selected records to files: one file per record index, or in
// several-logger mode one file for all; a recording without a single sample gives none. The
// loggers list is emptied; raises EAxo 20 when no file holds anything.
void CollectFiles(TModuls& loggers, TFiles& files, bool several, const TProcessMessages& processMessages);

}  // namespace axo::reader
