// The start of axo42_set_intern: settings, language, the single-instance rule, the application
// and its windows; at the end the port search and the jobs.
#pragma once

#include "common/uProgramRun.h"

namespace axo::intern {

TProgramStart Axo42SetInternStart();

}  // namespace axo::intern
