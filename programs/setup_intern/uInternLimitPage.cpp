/*
 * Gives the otherwise empty limit page its object name.
 */
#include "programs/setup_intern/uInternLimitPage.h"

namespace axo::intern {

TLimitPage::TLimitPage(QWidget* parent) : QWidget(parent)
{
    setObjectName("tsLimits");
}

}  // namespace axo::intern
