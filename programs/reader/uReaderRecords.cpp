/*
 * Decides which records in the loggers list are selected and then turns the selected records into
 * data files. Selection starts from all records of the first logger or from each logger's first
 * record. The record list's unchecked rows then trim it, and in several-logger mode a further
 * logger is matched by start time. CollectFiles moves the channels out of the records, so it comes
 * last and leaves the list empty.
 */
#include "programs/reader/uReaderRecords.h"

#include "link/uExceptions1V0.h"
#include "programs/reader/uReaderLoggers.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace axo::reader {

int LargestRecordCount(const TModuls& loggers)
{
    int records = 0;
    for (const auto& m : loggers)
        records = std::max(records, m ? m->Count() : 0);
    return records;
}

void SelectAllOfFirstLogger(TModuls& loggers)
{
    // Only the first logger is touched, and its null records are skipped.
    if (loggers.Count() > 0)
        for (const auto& r : *loggers.GetModul(0))
            if (r)
                r->Selected = true;
}

void SelectFirstRecords(TModuls& loggers)
{
    for (const auto& m : loggers)
        if (m && m->Count() > 0 && m->GetRecord(0))
            m->GetRecord(0)->Selected = true;
}

void DeselectUnchecked(TModuls& loggers, const std::function<bool(int row)>& checked)
{
    const int records = LargestRecordCount(loggers);
    // Rows are record indices shared by all loggers: an unchecked row 2 clears record 2 in every
    // logger that has at least three records.
    for (int i = 0; i < records; ++i) {
        if (checked(i))
            continue;
        for (const auto& m : loggers)
            if (m && i < m->Count() && m->GetRecord(i))
                m->GetRecord(i)->Selected = false;
    }
}

TFurtherLogger MatchFurtherLogger(TModuls& loggers)
{
    // Precondition: the list holds at least one logger, because the last one is dereferenced
    // unchecked.
    const int lastIndex = loggers.Count() - 1;
    TModul& last = *loggers.GetModul(lastIndex);
    const uint32_t serial = LoggerSerial(last.Logger);
    bool known = false;
    // Only loggers before the last are compared, so the last is never compared with itself; null
    // entries are skipped.
    for (int i = 0; i < lastIndex; ++i)
        known = known || (loggers.GetModul(i) && LoggerSerial(loggers.GetModul(i)->Logger) == serial);
    if (known)
        return TFurtherLogger::AlreadyRead;
    // t0 stays -1 when no record of the first logger is selected.
    double t0 = -1;
    for (const auto& r : *loggers.GetModul(0))
        if (r && r->Selected) {
            t0 = r->StartTimeDays();
            break;
        }
    for (const auto& r : last) {
        // Example: kStartTimeMatchDays is about 5/1440. A start 3 minutes after t0 differs by
        // about 0.00208 days and is selected. Only the first such record is selected.
        if (r && std::fabs(r->StartTimeDays() - t0) < kStartTimeMatchDays) {
            r->Selected = true;
            return TFurtherLogger::Matched;
        }
    }
    return TFurtherLogger::NoMatchingRecord;
}

void RemoveLoggersOfRead(TModuls& loggers)
{
    // std::max turns a negative CountBeforeRead into 0, which removes every logger. Removing from
    // the end keeps the earlier indices valid.
    while (loggers.Count() > std::max(0, loggers.CountBeforeRead))
        RemoveModul(loggers, loggers.Count() - 1);
}

std::string ReadLoggerLine(const TModul& logger)
{
    // Example: serial 1234 and name "Tank" give "SN1234, Tank"; an empty name gives just "SN1234".
    std::string line = "SN" + std::to_string(LoggerSerial(logger.Logger));
    const std::string name = LoggerName(logger.Logger);
    if (!name.empty())
        line += ", " + name;
    return line;
}

void CollectFiles(TModuls& loggers, TFiles& files, bool several, const TProcessMessages& processMessages)
{
    const int records = LargestRecordCount(loggers);
    // In several-logger mode every selected channel later goes to files.GetFile(0), the first file
    // in files.
    if (several)
        files.Add(std::make_unique<TFile>());
    for (int i = 0; i < records; ++i) {
        // Outside several-logger mode: the file of this record index.
        std::unique_ptr<TFile> own;
        for (const auto& m : loggers) {
            if (!m || i >= m->Count() || !m->GetRecord(i) || !m->GetRecord(i)->Selected)
                continue;
            if (processMessages)
                processMessages();
            // The file for an index is created only at its first selected record, so an index with
            // nothing selected creates no file.
            if (!several && !own)
                own = std::make_unique<TFile>();
            // BindChannels(i) runs before the channels of record i are detached. DetachChannel
            // then moves each one out, and null results are skipped.
            m->BindChannels(i);
            TFile& target = several ? *files.GetFile(0) : *own;
            TRecord& r = *m->GetRecord(i);
            for (int c = 0; c < r.Count(); ++c)
                if (auto ch = r.DetachChannel(c))
                    target.Add(std::move(ch));
        }
        // A recording that yielded no sample gives no data file.
        if (own && own->Count() > 0)
            files.Add(std::move(own));
    }
    // The list is cleared only after every selected channel has been moved out of it.
    loggers.Clear();
    // A file without channels would be a data file without data: "no records" instead.
    if (several && files.Count() == 1 && files.GetFile(0)->Count() == 0)
        files.Clear();
    // This also covers the case where nothing was selected at all.
    if (files.Count() == 0)
        throw EAxo(err::kNoRecords);
}

}  // namespace axo::reader
