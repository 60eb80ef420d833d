// What the three read-out programs do differently: one row per logger family, built into one
// code base; each program's main picks its row.
#pragma once

#include "common/uSettingsCatalog.h"

#include <cstdint>

namespace axo::reader {

enum class TReaderFamily { Axo880, Axo42, Axo40 };

// Which first-sample time of a file's channels names the file.
enum class TNameTime { Latest, Earliest };

struct TReaderConfig {
    TReaderFamily Family;
    TAxoProgram Program;           // settings key and save point
    const char* TitlePrefix;       // window title before the version
    const char* ApplicationTitle;  // application title at rest
    uint16_t PortClass;            // the one device class the port search accepts
    bool SeveralLoggers;           // the several-logger box is offered (from "MultipleAXO")
    bool RecordChoice;   // after job 1: the job-1 decision; else every record of the first logger, job 2 at once
    TNameTime NameTime;  // which first sample names a data file
    void (*ApplyLanguageToUnits)();  // acceleration unit letter by the chosen language; may be null
};

const TReaderConfig& ReaderConfig(TReaderFamily family);

}  // namespace axo::reader
