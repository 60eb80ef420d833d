// The follow-up programs after a save: which program starts how often, with which arguments.
#include "programs/reader/uFollowUpPrograms.h"
#include "support_reader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace axo::reader {
namespace {

using test::TFakeLauncher;

// The programs are looked up by full path in this folder; the first test passes the folder without
// its trailing separator and the second with it, and both must yield these same paths.
const std::string kDir = "/opt/axo/";
const std::string kCsv = kDir + "axo2csv";
const std::string kViewerPath = kDir + "axo_viewer";

// Twelve distinct names: the trailing index keeps them apart even though the digit before it
// repeats after ten, e.g. i = 11 gives /data/AXO1_240301_11.axo.
std::vector<std::string> TwelveFiles()
{
    std::vector<std::string> files;
    for (int i = 0; i < 12; ++i)
        files.push_back("/data/AXO1_24030" + std::to_string(i % 10) + "_" + std::to_string(i) + ".axo");
    return files;
}

TEST(FollowUpPrograms, OutputModeChoosesTheProgramsEachOnlyWhenPresent)
{
    struct Case {
        int mode;
        std::set<std::string> present;
        int converters;
        int viewers;
    };
    // Modes 0 and 4 start nothing, 1 converts every file, 2 views only the first ten of twelve,
    // and 3 does both; a program missing from Present is left out without affecting the other.
    const Case cases[] = {
        {0, {kCsv, kViewerPath}, 0, 0},
        {1, {kCsv, kViewerPath}, 12, 0},
        {2, {kCsv, kViewerPath}, 0, 10},
        {3, {kCsv, kViewerPath}, 12, 10},
        {3, {kViewerPath}, 0, 10},
        {3, {kCsv}, 12, 0},
        {3, {}, 0, 0},
        {4, {kCsv, kViewerPath}, 0, 0},
    };
    for (const auto& c : cases) {
        TFakeLauncher launcher;
        launcher.Present = c.present;
        launcher.StartResult = false;  // failures are ignored
        int pumped = 0;
        StartFollowUpPrograms(TwelveFiles(), c.mode, "/opt/axo", launcher, [&] { ++pumped; });
        EXPECT_EQ(launcher.Count(kCsv), c.converters) << "mode " << c.mode;
        EXPECT_EQ(launcher.Count(kViewerPath), c.viewers) << "mode " << c.mode;
        EXPECT_EQ(pumped, c.converters) << "messages handled before each converter";
    }
}

TEST(FollowUpPrograms, ArgumentsAreTheFilesNeverAShellLine)
{
    TFakeLauncher launcher;
    launcher.Present = {kCsv, kViewerPath};
    // The empty name in the middle is dropped; the others keep their space and shell characters
    // because each is handed over as a single list item.
    const std::vector<std::string> files{"/data/a b.axo", "", "/data/$(rm -rf x).axo"};
    StartFollowUpPrograms(files, 3, kDir, launcher, {});
    using Args = std::vector<std::string>;
    // Every converter start comes before any viewer start, and each converter gets the input and
    // the same name with .csv in place of .axo.
    const std::vector<std::pair<std::string, Args>> expected{
        {kCsv, {"/data/a b.axo", "/data/a b.csv"}},
        {kCsv, {"/data/$(rm -rf x).axo", "/data/$(rm -rf x).csv"}},
        {kViewerPath, {"/data/a b.axo"}},
        {kViewerPath, {"/data/$(rm -rf x).axo"}},
    };
    EXPECT_EQ(launcher.Started, expected) << "a file passed over without a name starts nothing";
}

}  // namespace
}  // namespace axo::reader
