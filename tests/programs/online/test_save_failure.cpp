// The box of a save that failed without a file to name (out of memory, a device error of the
// thread): the reason the save thread gave is in it once, after the text of the failure's code;
// never left out, and never twice where the code's text holds it already.
#include "common/uAxoDlgFake.h"
#include "datafiles/uSaveFileThread.h"
#include "link/uExceptions1V0.h"
#include "programs/online/uOnlineSaving.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace axo::online {
namespace {

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

TEST(ViewerSaveFailure, TheReasonIsInTheBoxOnce)
{
    struct TCase {
        const char* Name;
        int Code;
        std::string Reason;
        std::string Box;
    };
    const TCase cases[] = {
        {"another exception", 0, "std::bad_alloc", "Es ist die Exception 0 aufgetreten !\n\rstd::bad_alloc"},
        {"a device error", 5, "WriteFile", "Fehler beim Lesen/Schreiben des seriellen Ports !\n\rWriteFile"},
        {"an exception of the device", 14, "Exception 1",
         "Der AXO meldet eine Exception !\n\rException 1"},
    };
    QWidget page;
    int shown = -1;
    TOnlineSaving saving(page, [&shown](int p) { shown = p; });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedDialogFake dialogs;
        dialogs->PressEnter();
        saving.Message({0, svFailed, c.Code, std::make_shared<TSaveFailure>(c.Code, c.Reason)});
        ASSERT_EQ(dialogs->Calls().size(), 1u);
        EXPECT_EQ(dialogs->Last().Message.Type, TMsgDlgType::mtError);
        EXPECT_EQ(dialogs->Last().Message.Text, c.Box);
        EXPECT_EQ(Count(dialogs->Last().Message.Text, c.Reason), 1u);
        EXPECT_NE(shown, -1) << "back on a page of the window";
    }
    // A cancel is no failure.
    TScopedDialogFake dialogs;
    saving.Message({0, svFailed, err::kCancelled});
    EXPECT_TRUE(dialogs->Calls().empty());
}

}  // namespace
}  // namespace axo::online
