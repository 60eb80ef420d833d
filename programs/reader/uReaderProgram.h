// Start of a read-out program: settings under the program's key, the language switch, the
// application and the window; at the end the port search and the jobs.
#pragma once

#include "common/uProgramRun.h"
#include "programs/reader/uReaderConfig.h"

namespace axo::reader {

// The start of the program of the family.
TProgramStart ReaderStart(TReaderFamily family);

}  // namespace axo::reader
