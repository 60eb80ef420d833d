// The valve-tester window against a simulated valve tester whose answers come late: a read and its
// unedited write-back never change a value.
#include "tests/programs/tools/axo7_comptest/support_comptest.h"

namespace {

const std::string kLine = "Der Schreibvorgang wurde nicht beendet: das Gerät enthält jetzt möglicherweise "
                          "unvollständige Einstellungen. Bitte erneut schreiben !";
const std::string kPortIo = "Fehler beim Lesen/Schreiben des seriellen Ports !";

}  // namespace

// However late one answer of a read or of its unedited write-back comes, the valve tester never gets
// another value than was read: every register written holds what the read gave, or a job fails with
// the port-I/O error and says so, the write with the line of a partly written device once it wrote.
TEST_F(ComptestWindow, ALateAnswerNeverMakesTheWriteBackChangeAValue)
{
    const TSimAxo7State read = UnshownValues();
    for (const bool inWrite : {false, true}) {
        for (const double factor : axo::test::kLateFactors) {
            SCOPED_TRACE(std::string(inWrite ? "write" : "read") + " late " + std::to_string(factor));
            sim::TAxo7Fault late(sim::TAxo7FaultKind::Late, 1, 47, inWrite ? 23 : 22);
            late.DelayMs = axo::test::LateMs(factor, 1000);
            late.After = 3;
            // In time, but not at once and on past the late answer: an answer taken for another
            // request's would show.
            late.ThenLate = 1000;
            late.ThenDelayMs = 20;
            device->SetState(read);
            device->ClearWrites();
            peer.ClearFaults();
            if (!inWrite)
                peer.InjectFault(late);
            dialogs->Clear();
            dialogs->PressEnter();
            ASSERT_NO_FATAL_FAILURE(Run("btnRead"));
            if (dialogs->Calls().empty()) {
                if (inWrite)
                    peer.InjectFault(late);
                dialogs->PressEnter();
                ASSERT_NO_FATAL_FAILURE(Run("btnWrite"));
                for (const sim::TSimAxo7Write& w : device->Writes()) {
                    ASSERT_GE(w.Module, 1u) << "no memory write";
                    EXPECT_EQ(+w.Value, +read.Modules.at(w.Module - 1u).Registers.at(w.Address))
                        << "module " << +w.Module << " register " << +w.Address;
                }
            }
            if (!dialogs->Calls().empty()) {
                ASSERT_EQ(dialogs->Calls().size(), 1u);
                const std::string& box = dialogs->Last().Message.Text;
                EXPECT_TRUE(box.starts_with(kPortIo)) << box;
                if (!device->Writes().empty()) {
                    EXPECT_NE(box.find(kLine), std::string::npos) << box;
                }
            }
            if (factor <= axo::test::kLateFactorRetryCovers) {
                EXPECT_TRUE(dialogs->Calls().empty()) << "the retry took the late answer in";
                EXPECT_FALSE(device->Writes().empty());
            }
            ASSERT_TRUE(peer.WaitForHeldAnswers(std::chrono::seconds(30)));
        }
    }
}
