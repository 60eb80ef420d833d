// How long a close waits for each job of each window: a write 30 s, a format 180 s (nominal), and no
// wait for a job that a close may cut short. Every job of every window is a row.
#include "common/uWindowJob.h"
#include "link/uCommThread1V0.h"
#include "loggers/axo880/uSetupCommThreadAXO880.h"
#include "loggers/axo42/uSetupCommThreadAXO42.h"
#include "programs/setup/uAxo880SetupMain.h"
#include "programs/setup/uCompactMain.h"
#include "programs/setup_intern/uMain.h"
#include "programs/tools/axo7_comptest/uMain.h"
#include "programs/tools/axo7_ventrio/uMain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>

using namespace axo;

namespace {

// Bounds are in milliseconds: 30000 ms is the 30 s a close waits for a write, and 180000 ms is the
// 180 s it waits for a format.
constexpr int64_t kWrite = 30000;
constexpr int64_t kFormat = 180000;
// An empty optional marks a job for which the window must declare no bound at all.
constexpr std::optional<int64_t> kNone;

// One expected entry: the window key used by BoundsOf, the job code, a readable name for the
// trace, and the bound that window should hold for that job.
struct TRow {
    const char* window;
    int job;
    const char* name;
    std::optional<int64_t> bound;
};

using J880 = TSetupCommThread_AXO880;
using J42 = TSetupCommThread_AXO42;

// The window strings must match the keys BoundsOf compares exactly; axo7_ventrio and axo7_comptest
// use the same mode codes and are told apart only by the window key.
const TRow kRows[] = {
    {"axo880_set_up", CodeOf(J880::jobRead), "read", kNone},
    {"axo880_set_up", CodeOf(J880::jobWriteAndStart), "write and start", kWrite},
    {"axo880_set_up", CodeOf(J880::jobStop), "stop", kNone},
    {"axo880_set_up", CodeOf(J880::jobReadMisc), "read settings", kNone},
    {"axo880_set_up", CodeOf(J880::jobWriteMisc), "write settings", kWrite},
    {"axo880_set_up", CodeOf(J880::jobReadDisplay), "read display", kNone},
    {"axo880_set_up", CodeOf(J880::jobWriteDisplay), "write display", kWrite},
    {"axo880_set_up", CodeOf(J880::jobFormat), "format", kFormat},
    {"axo880_set_up", CodeOf(J880::jobReadInternal), "read internal", kNone},
    {"axo880_set_up", CodeOf(J880::jobWriteInternal), "write internal", kWrite},
    {"axo42_set_intern", CodeOf(J42::jobReadAll), "read", kNone},
    {"axo42_set_intern", CodeOf(J42::jobWriteAndStart), "write and start", kWrite},
    {"axo42_set_intern", CodeOf(J42::jobStop), "stop", kNone},
    {"axo42_set_intern", CodeOf(J42::jobWriteSettings), "write settings", kWrite},
    {"axo42_set_intern", CodeOf(J42::jobFormat), "format", kFormat},
    {"axo42_set_intern", CodeOf(J42::jobSerialCheck), "serial check", kNone},
    {"axo42_set_intern", CodeOf(J42::jobWriteInternal), "write internal", kWrite},
    {"compact set-up", setup::cjStart, "start", kWrite},
    {"compact set-up", setup::cjStop, "stop", kNone},
    {"compact set-up", setup::cjRead, "read", kNone},
    {"compact set-up", setup::cjReadAfterStart, "read after the start", kNone},
    {"compact set-up", setup::cjReadAfterStop, "read after the stop", kNone},
    {"axo7_ventrio", kAxo7ModeRead, "read", kNone},
    {"axo7_ventrio", kAxo7ModeWrite, "write", kWrite},
    {"axo7_comptest", kAxo7ModeRead, "read", kNone},
    {"axo7_comptest", kAxo7ModeWrite, "write", kWrite},
};

// Returns the close bounds the named window declares. Any key that matches none of the first four
// falls through to the comptest window, so a misspelt key is checked against comptest's list.
std::span<const TJobCloseBound> BoundsOf(const std::string& window)
{
    if (window == "axo880_set_up")
        return setup::TfrmMain::CloseBounds();
    if (window == "axo42_set_intern")
        return intern::TfrmMain::CloseBounds();
    if (window == "compact set-up")
        return setup::TForm4::CloseBounds();
    if (window == "axo7_ventrio")
        return ventrio::TForm1::CloseBounds();
    return comptest::TfrmMain::CloseBounds();
}

TEST(CloseBounds, EachJobOfEachWindowHoldsItsNominalBound)
{
    // Collects every (window, job) pair of the table, so the reverse check below can flag a bound
    // the table does not list.
    std::set<std::pair<std::string, int>> listed;
    for (const TRow& r : kRows) {
        SCOPED_TRACE(std::string(r.window) + ", " + r.name);
        listed.insert({r.window, r.job});
        // Stays empty when the window declares no entry for the job, which then compares equal to
        // kNone; if a job appears twice, the last entry found wins.
        std::optional<int64_t> held;
        for (const TJobCloseBound& b : BoundsOf(r.window))
            if (b.Job == r.job)
                held = b.BoundMs;
        // For a write row the window must hold exactly 30000 ms; for a read row the window must
        // list nothing at all.
        EXPECT_EQ(held, r.bound);
    }
    // A job a window waits for that the table does not know is a fault of the table or the window.
    for (const char* window : {"axo880_set_up", "axo42_set_intern", "compact set-up", "axo7_ventrio", "axo7_comptest"})
        for (const TJobCloseBound& b : BoundsOf(window))
            EXPECT_TRUE(listed.count({window, b.Job})) << window << " job " << b.Job;
}

}  // namespace
