/*
 * Tests the file-name and folder helpers, first as pure string splitting and rebuilding of paths
 * and then against a scratch directory on disk. The disk tests check existence, nested folder
 * creation, unique name counting, and the program and documents folders. Unique names are checked
 * both against what is on disk and against a caller's list of names already handed out.
 */
#include "common/uFiles1V1.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace axo {
namespace {

namespace fs = std::filesystem;

// Each test gets its own scratch directory. dir_ reads scratch_.Path() in its initializer, so
// scratch_ must stay declared above it, because members are initialised in declaration order.
class FilesTest : public ::testing::Test {
protected:
    // Writes a one-character file into the scratch directory. Only the file's existence matters to
    // the tests.
    void Touch(const std::string& name) { test::WriteText(scratch_.File(name), "x"); }

    test::TScratchDir scratch_;
    std::string dir_ = scratch_.Path();
};

// A file with no directory part gets "/" as its path ("bare.txt" and ""). Only the last dot counts
// ("x.tar.gz" gives ".gz"), a dot in a folder name is no extension, and a trailing dot gives "."
// with an empty no-dot form.
TEST(FileNameTest, PathParts)
{
    struct Case {
        const char* file;
        const char* path;
        const char* name;
        const char* ext;
        const char* extNoDot;
    };
    const Case cases[] = {
        {"/d/a.axo", "/d/", "a.axo", ".axo", "axo"},   {"/d/x.tar.gz", "/d/", "x.tar.gz", ".gz", "gz"},
        {"/d/noext", "/d/", "noext", "", ""},          {"bare.txt", "/", "bare.txt", ".txt", "txt"},
        {"/d.dir/file", "/d.dir/", "file", "", ""},    {"/d/", "/d/", "", "", ""},
        {"/d/trailing.", "/d/", "trailing.", ".", ""}, {"", "/", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFilePath(c.file), c.path) << c.file;
        EXPECT_EQ(GetFileName(c.file), c.name) << c.file;
        EXPECT_EQ(GetFileExt(c.file), c.ext) << c.file;
        EXPECT_EQ(GetFileExtNoDot(c.file), c.extNoDot) << c.file;
    }
}

TEST(FileNameTest, AddBackslashAndReplaceFileExt)
{
    // A slash is appended only when one is missing, so the empty string becomes "/".
    EXPECT_EQ(AddBackslash(""), "/");
    EXPECT_EQ(AddBackslash("/d"), "/d/");
    EXPECT_EQ(AddBackslash("/d/"), "/d/");
    struct Case {
        const char* file;
        const char* ext;
        const char* result;
    };
    // Only the last extension is replaced, a name without one gets it appended, an empty extension
    // strips it, and the dot in "/p.d" is left alone.
    const Case cases[] = {
        {"/p/axo880_online", ".axs", "/p/axo880_online.axs"},
        {"/p/a.axo", ".csv", "/p/a.csv"},
        {"/p/x.tar.gz", ".bz2", "/p/x.tar.bz2"},
        {"/p.d/a", ".axs", "/p.d/a.axs"},
        {"/p/a.axo", "", "/p/a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceFileExt(c.file, c.ext), c.result) << c.file;
}

// FileExists is false for a directory and for "". DirExists is false for a regular file. ForceDirs
// makes all three levels at once, returns true again when they already exist, and fails on "" or
// when a file sits in the path.
TEST_F(FilesTest, ExistsAndForceDirs)
{
    Touch("file");
    EXPECT_TRUE(FileExists(dir_ + "/file"));
    EXPECT_FALSE(FileExists(dir_));
    EXPECT_FALSE(FileExists(dir_ + "/none"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_TRUE(DirExists(dir_));
    EXPECT_FALSE(DirExists(dir_ + "/file"));
    EXPECT_FALSE(DirExists(""));

    EXPECT_TRUE(ForceDirs(dir_ + "/a/b/c"));
    EXPECT_TRUE(DirExists(dir_ + "/a/b/c"));
    EXPECT_TRUE(ForceDirs(dir_ + "/a/b/c"));
    EXPECT_FALSE(ForceDirs(""));
    EXPECT_FALSE(ForceDirs(dir_ + "/file/below"));
}

// With A.axo and A_1.axo on disk, counting goes on to _2. Each extension is counted on its own, so
// A.csv is still free.
TEST_F(FilesTest, MakeUniqueFileNameCountsOn)
{
    const std::string base = dir_ + "/A";
    EXPECT_EQ(MakeUniqueFileName(base, ".axo"), base + ".axo");
    Touch("A.axo");
    Touch("A_1.axo");
    EXPECT_EQ(MakeUniqueFileName(base, ".axo"), base + "_2.axo");
    EXPECT_EQ(MakeUniqueFileName(base, ".csv"), base + ".csv");
    fs::create_directory(dir_ + "/A_2.axo");  // a folder takes the name as well
    EXPECT_EQ(MakeUniqueFileName(base, ".axo"), base + "_3.axo");
}

// The predicate marks names given out earlier in the batch. B_1 is free on disk and is given
// first. B_2 is held by the dangling link, so B_3 follows. B_3 is now in the set, so the third
// call returns B_4.
TEST_F(FilesTest, UniqueNamesPassOverNamesGivenInTheSameBatch)
{
    const std::string base = dir_ + "/B";
    Touch("B.axo");
    fs::create_symlink("nowhere.axo", dir_ + "/B_2.axo");  // a dangling link holds its name
    std::set<std::string> given;
    const auto taken = [&given](const std::string& name) { return given.count(name) > 0; };
    for (const char* expected : {"B_1.axo", "B_3.axo", "B_4.axo"}) {
        const std::string name = MakeUniqueFileName(base, ".axo", taken);
        EXPECT_EQ(name, dir_ + "/" + expected);
        given.insert(name);
    }
    EXPECT_FALSE(FileExists(base + "_1.axo")) << "nothing is made on disk";
}

// SetProgramFileName overrides the program folder and an empty name goes back to the real one. An
// absolute XDG_DOCUMENTS_DIR is taken as the documents folder, a relative one is not, and the
// variable is put back at the end.
TEST_F(FilesTest, ProgramAndDocumentsFolders)
{
    EXPECT_TRUE(FileExists(ProgramFileName()));
    EXPECT_EQ(ProgramDir(), GetFilePath(ProgramFileName()));
    SetProgramFileName(dir_ + "/axo880_online");
    EXPECT_EQ(ProgramDir(), dir_ + "/");
    SetProgramFileName("");
    EXPECT_NE(ProgramDir(), dir_ + "/");

    const std::string saved = std::getenv("XDG_DOCUMENTS_DIR");
    setenv("XDG_DOCUMENTS_DIR", dir_.c_str(), 1);
    EXPECT_EQ(DocumentsDir(), dir_);
    setenv("XDG_DOCUMENTS_DIR", "relative", 1);  // not a usable location
    EXPECT_NE(DocumentsDir(), "relative");
    setenv("XDG_DOCUMENTS_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace axo
