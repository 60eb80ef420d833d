// The waits on a dialog fake, apart from the others: only the window tests, which link the fake, pull them in.
#include "tests/support/support_wait.h"

#include "common/uAxoDlgFake.h"

namespace axo::test {

TWrongEvent UnscriptedDialog(const TAxoDlgFake& dialogs)
{
    return [&dialogs] {
        return dialogs.Problems().empty() ? std::string()
                                          : "a dialog came that the test did not script: " + dialogs.Problems().front();
    };
}

bool WaitUntil(const std::function<bool()>& condition, const TAxoDlgFake& dialogs, std::vector<TWrongEvent> wrong,
               std::chrono::milliseconds bound)
{
    wrong.push_back(UnscriptedDialog(dialogs));
    return WaitUntil(condition, wrong, bound);
}

}  // namespace axo::test
