/*
 * Rethrows the stored exception to recover its type, then picks the dialog text: a device error
 * shows its code's text unless that code is silent, and anything else shows its message or an
 * empty-message text.
 */
#include "link/uAppException.h"

#include "common/uAxoDlg1V0.h"
#include "link/uExceptions1V0.h"

#include <algorithm>

namespace axo {

TAppException::TAppException(TErrorText errorText, std::initializer_list<int> silentCodes)
    : errorText_(std::move(errorText)), silent_(silentCodes)
{
}

void TAppException::Handle(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const EAxo& e) {
        if (std::find(silent_.begin(), silent_.end(), e.Code) == silent_.end())
            AxoDlg().ShowError(errorText_(e.Code));
    } catch (const std::exception& e) {
        AxoDlg().ShowError(ExceptionText(e.what()));
    } catch (...) {
        AxoDlg().ShowError(ExceptionText({}));
    }
}

}  // namespace axo
