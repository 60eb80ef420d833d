// The internal set-up window's format page: the set-up programs' format page under this window's
// page name.
#pragma once

#include "programs/setup/uFormatPage.h"

namespace axo::intern {

class TFormatPage : public setup::TFormatPage {
public:
    explicit TFormatPage(QWidget* parent) : setup::TFormatPage(parent, "tsFormat") {}
};

}  // namespace axo::intern
