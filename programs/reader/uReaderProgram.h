// Start of a read-out program: settings under the program's key, the language switch, the
// application and the window.
#pragma once

#include "programs/reader/uReaderConfig.h"

namespace axo::reader {

// Runs the program of the family; returns its exit code.
int ReaderProgram(TReaderFamily family, int argc, char** argv);

}  // namespace axo::reader
