// Start of the converter: the application, the regional formats of program start, the settings
// and the window; at the end a conversion still running gets its bound and keeps what it wrote.
#pragma once

#include "common/uProgramRun.h"

namespace axo::awd {

TProgramStart Axo2AwdStart();

// The process exit code of a conversion status (1000 becomes 232, ...).
constexpr int ExitCodeOf(int status)
{
    return status & 0xFF;
}

}  // namespace axo::awd
