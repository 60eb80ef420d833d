/*
 * Reads serial number and name from the logger record inside a TLoggerRef variant. A null pointer
 * or the empty alternative yields 0 or an empty name. It also empties or shrinks the global record
 * list of one logger family. RemoveModul rebuilds the logger list without one entry and removes
 * that entry's record from its family's list through the RemoveRecord overload chosen by the
 * variant's type.
 */
#include "programs/reader/uReaderLoggers.h"

#include <memory>
#include <type_traits>

namespace axo::reader {
namespace {

// The empty alternative has no record, so there is nothing to remove.
void RemoveRecord(std::monostate) {}
void RemoveRecord(axo40::TAXO* rec)
{
    axo40::AXOList().Remove(rec);
}
void RemoveRecord(axo42::TAXO* rec)
{
    axo42::AXOList().Remove(rec);
}
void RemoveRecord(axo880::TAXO* rec)
{
    axo880::AXOList().Remove(rec);
}

}  // namespace

uint32_t LoggerSerial(const TLoggerRef& logger)
{
    return std::visit(
        [](auto rec) -> uint32_t {
            // Only pointer alternatives carry a record. A null pointer gives 0 just as the empty
            // alternative does.
            if constexpr (std::is_pointer_v<decltype(rec)>)
                return rec ? rec->SerialNumber : 0;
            else
                return 0;
        },
        logger);
}

std::string LoggerName(const TLoggerRef& logger)
{
    return std::visit(
        [](auto rec) -> std::string {
            if constexpr (std::is_pointer_v<decltype(rec)>)
                return rec ? rec->LoggerName : std::string();
            else
                return {};
        },
        logger);
}

void ClearLoggerRecords(TReaderFamily family)
{
    switch (family) {
    case TReaderFamily::Axo880: axo880::AXOList().Clear(); break;
    case TReaderFamily::Axo42: axo42::AXOList().Clear(); break;
    case TReaderFamily::Axo40: axo40::AXOList().Clear(); break;
    }
}

void RemoveModul(TModuls& loggers, int index)
{
    TModuls kept;
    kept.CountBeforeRead = loggers.CountBeforeRead;
    // Every entry is extracted and the kept ones are moved into a new list. The result keeps their
    // order and CountBeforeRead. An index outside 0..Count()-1 removes nothing.
    for (int i = 0; i < loggers.Count(); ++i) {
        auto modul = loggers.Extract(i);
        if (i == index) {
            // The record is removed from its family's global list before the extracted entry is
            // dropped at the end of this iteration.
            if (modul)
                std::visit([](auto rec) { RemoveRecord(rec); }, modul->Logger);
            continue;
        }
        kept.Add(std::move(modul));
    }
    loggers = std::move(kept);
}

}  // namespace axo::reader
