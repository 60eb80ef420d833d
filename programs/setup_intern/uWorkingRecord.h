// The program's two logger records, shared by the main window and its dialogs: entry 0 of the
// AXO42 list is the working record, entry 1 the record of the last identified logger.
#pragma once

#include "loggers/axo42/uAXO42.h"

namespace axo::intern {

inline axo42::TAXO& WorkingRecord()
{
    return axo42::AXOList().GetItem(0);
}

}  // namespace axo::intern
