// The texts of the read-out programs and their three-language table (window texts, device error
// texts and the platform's dialog texts).
#pragma once

#include "common/uLanguage1V2.h"

namespace axo::reader {

namespace text {
extern TTextRef V;
extern TTextRef Sensors;
extern TTextRef FileCannotBeCreated;  // "%s" is the chosen file name
extern TTextRef ReadSoFar;
extern TTextRef AlreadyRead;
extern TTextRef NoRecordWithStartTime;
extern TTextRef OnlyOneRecord;
extern TTextRef StartTime;
extern TTextRef Modules;
extern TTextRef Pages;
extern TTextRef Status;
extern TTextRef T;
extern TTextRef Modul;
extern TTextRef SaveNamedFiles;
extern TTextRef CreatingFiles;
extern TTextRef FilesGenerated;
extern TTextRef Report;
extern TTextRef MultipleAxo;
extern TTextRef ContinueReading;
extern TTextRef Save;
extern TTextRef CannotCreateRecordList;
extern TTextRef SerialPort;
extern TTextRef Start;
extern TTextRef Exit;
extern TTextRef ReportButton;
extern TTextRef ReadingHeader;
extern TTextRef ReadingData;
extern TTextRef SelectRecords;
extern TTextRef SelectAll;
extern TTextRef SelectNone;
extern TTextRef ShowRecordDetails;
extern TTextRef Record;
extern TTextRef OK;
extern TTextRef Cancel;
}  // namespace text

// The 36 window texts, in table order.
std::span<const TLanguageRes> WindowTextRows();
// The program's whole table: window texts, device error texts, dialog texts (72 rows).
const TLanguageTable& ReaderLanguageTable();

}  // namespace axo::reader
