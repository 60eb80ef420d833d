// Writing a file the user named: each kind of target is written the way it asks for (replaced
// beside itself, written in place, written through) or refused before anything changes; what
// becomes of a temporary file after a failure and at the end of the process.
#include "platform/uOutputFile.h"

#include "tests/support/support_files.h"
#include "tests/support/support_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::TScratchDir;
using test::WriteText;

const std::string kNew = "new contents\n";

using test::ModeOf;

// The scratch folder of one case, with a FIFO and its reader where the case has one.
struct TTargetRig {
    TScratchDir Dir{test::TScratchBase::ShortTmp};  // a socket's path is short
    // Only the FIFO case fills this. Keeping a reader open on the FIFO lets the writer open it,
    // and the case then reads back what arrived.
    std::optional<test::TFifo> Fifo;
    std::string File(const std::string& name) const { return Dir.File(name); }
};

// Root cases are skipped unless the effective user is the superuser. Unprivileged cases depend on
// permission bits that the superuser is not held to, so the test runs them through
// AXO_RUN_UNPRIVILEGED.
enum class TRunAs { Anyone, Root, Unprivileged };

// One row of the table: how to build the target, what Create and the write-then-close must report,
// and what the scratch folder must hold afterwards.
struct TTargetCase {
    const char* Name;
    // Makes the target; returns the name to write.
    std::function<std::string(TTargetRig&)> Setup;
    // Otherwise, the errno that Error() must hold after Create returns false.
    int CreateError;  // 0: the output opens
    // The way Create chose; every refused case expects None.
    TOutputWay Way;
    // Compared with Error() after Write and Close. Close runs only when Write succeeded, so this
    // may be the error of either call.
    int CloseError;  // 0: writing and closing succeed
    // What the folder holds afterwards.
    std::function<void(TTargetRig&, const std::string& name)> Check;
    TRunAs RunAs = TRunAs::Anyone;
};

// Both lists are sorted, so the order Entries returns does not matter. Any temporary file left
// beside the target shows up as an extra name.
void ExpectOnly(const TTargetRig& r, std::vector<std::string> names)
{
    std::vector<std::string> entries = r.Dir.Entries();
    std::sort(entries.begin(), entries.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(entries, names) << "no temporary file stays";
}

// Each refused case also checks that the target is untouched and that nothing new appeared beside
// it.
const TTargetCase kTargets[] = {
    {"NewName", [](TTargetRig& r) { return r.File("new.txt"); }, 0, TOutputWay::Replace, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_EQ(ReadText(name), kNew);
         ExpectOnly(r, {"new.txt"});
     }},
    {"OwnRegularFile",
     [](TTargetRig& r) {
         // The old contents are longer than kNew, so a leftover tail would show if the file were
         // overwritten without being shortened.
         WriteText(r.File("old.txt"), "old contents that are longer\n");
         ::chmod(r.File("old.txt").c_str(), 0640);
         return r.File("old.txt");
     },
     0, TOutputWay::Replace, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_EQ(ReadText(name), kNew);
         EXPECT_EQ(ModeOf(name) & 07777, 0640u) << "the permission bits stay";
         ExpectOnly(r, {"old.txt"});
     }},
    {"SymbolicLink",
     [](TTargetRig& r) {
         WriteText(r.File("target.txt"), "old");
         // The link is relative, so the write must follow it inside the folder. The check wants
         // the link to remain a link, with only its target rewritten.
         fs::create_symlink("target.txt", r.File("link.txt"));
         return r.File("link.txt");
     },
     0, TOutputWay::Replace, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_TRUE(fs::is_symlink(name));
         EXPECT_EQ(ReadText(r.File("target.txt")), kNew);
         ExpectOnly(r, {"link.txt", "target.txt"});
     }},
    {"DanglingLink",
     [](TTargetRig& r) {
         // later.txt does not exist yet, so the write creates the link's target instead of
         // replacing the link.
         fs::create_symlink("later.txt", r.File("link.txt"));
         return r.File("link.txt");
     },
     0, TOutputWay::Replace, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_TRUE(fs::is_symlink(name));
         EXPECT_EQ(ReadText(r.File("later.txt")), kNew);
         ExpectOnly(r, {"link.txt", "later.txt"});
     }},
    {"HardLinkedFile",
     [](TTargetRig& r) {
         WriteText(r.File("one.txt"), "old");
         // A replacement renamed over one.txt would split the pair, leaving two.txt with "old" and
         // each name with one link. Writing in place keeps both names on one file with a link
         // count of 2.
         fs::create_hard_link(r.File("one.txt"), r.File("two.txt"));
         return r.File("one.txt");
     },
     0, TOutputWay::InPlace, 0,
     [](TTargetRig& r, const std::string&) {
         EXPECT_EQ(ReadText(r.File("one.txt")), kNew);
         EXPECT_EQ(ReadText(r.File("two.txt")), kNew);
         EXPECT_EQ(fs::hard_link_count(r.File("one.txt")), 2u);
     }},
    {"AnotherUsersFile",
     [](TTargetRig& r) {
         WriteText(r.File("theirs.txt"), "old contents");
         // Changing the owner needs the superuser, hence RunAs Root. Written in place, the file
         // keeps that owner instead of getting a new file made by the writing process.
         EXPECT_EQ(::chown(r.File("theirs.txt").c_str(), 65534, 65534), 0);
         return r.File("theirs.txt");
     },
     0, TOutputWay::InPlace, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_EQ(ReadText(name), kNew);
         struct stat st {};
         ASSERT_EQ(::stat(name.c_str(), &st), 0);
         EXPECT_EQ(st.st_uid, 65534u) << "the file keeps its owner";
         ExpectOnly(r, {"theirs.txt"});
     },
     TRunAs::Root},
    {"FolderNotWritable",
     [](TTargetRig& r) {
         fs::create_directory(r.File("locked"));
         WriteText(r.File("locked/mine.txt"), "old contents");
         // Without write permission on the folder, no temporary file can be made beside the
         // target, so the case expects the in-place way.
         fs::permissions(r.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
         return r.File("locked/mine.txt");
     },
     0, TOutputWay::InPlace, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_EQ(ReadText(name), kNew);
         // Gives the folder its write bit back. The listing of the scratch folder must then hold
         // only the folder itself.
         fs::permissions(r.File("locked"), fs::perms::owner_all);
         EXPECT_EQ(r.Dir.Entries(), std::vector<std::string>{"locked"});
     },
     TRunAs::Unprivileged},
    {"FifoWithAReader", [](TTargetRig& r) { return r.Fifo.emplace(r.File("fifo")).Path(); }, 0, TOutputWay::Direct, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_TRUE(S_ISFIFO(ModeOf(name)));
         // The reader opened in Setup receives the bytes written directly into the FIFO.
         EXPECT_EQ(r.Fifo->ReadAvailable(), kNew);
         ExpectOnly(r, {"fifo"});
     }},
    {"FifoWithoutAReader",
     [](TTargetRig& r) {
         ::mkfifo(r.File("fifo").c_str(), 0600);
         // No process holds this FIFO open for reading. The case expects Create to fail with ENXIO
         // instead of waiting for a reader.
         return r.File("fifo");
     },
     ENXIO, TOutputWay::None, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_TRUE(S_ISFIFO(ModeOf(name)));
         ExpectOnly(r, {"fifo"});
     }},
    {"DevNull", [](TTargetRig&) { return test::SafeDevice("/dev/null"); }, 0, TOutputWay::Direct, 0,
     [](TTargetRig&, const std::string& name) { EXPECT_TRUE(S_ISCHR(ModeOf(name))); }},
    {"DevFull", [](TTargetRig&) { return test::SafeDevice("/dev/full"); }, 0, TOutputWay::Direct, ENOSPC,
     [](TTargetRig&, const std::string& name) { EXPECT_TRUE(S_ISCHR(ModeOf(name))); }},
    {"LinkToADevice",
     [](TTargetRig& r) {
         // The name resolves through the link to a character device, so the case expects the
         // direct way and the link left in place.
         fs::create_symlink(test::SafeDevice("/dev/null"), r.File("null"));
         return r.File("null");
     },
     0, TOutputWay::Direct, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_TRUE(fs::is_symlink(name));
         ExpectOnly(r, {"null"});
     }},
    {"Folder",
     [](TTargetRig& r) {
         fs::create_directory(r.File("folder"));
         return r.File("folder");
     },
     EISDIR, TOutputWay::None, 0,
     [](TTargetRig& r, const std::string& name) {
         // Refused with EISDIR, the folder must stay empty: no file is made inside it.
         EXPECT_TRUE(fs::is_empty(name));
         ExpectOnly(r, {"folder"});
     }},
    {"Socket",
     [](TTargetRig& r) {
         // A socket, like a folder, is refused, here with ENXIO.
         EXPECT_TRUE(test::MakeSocketFile(r.File("sock")));
         return r.File("sock");
     },
     ENXIO, TOutputWay::None, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_TRUE(S_ISSOCK(ModeOf(name)));
         ExpectOnly(r, {"sock"});
     }},
    {"ReadOnlyFile",
     [](TTargetRig& r) {
         WriteText(r.File("ro.txt"), "keep me");
         ::chmod(r.File("ro.txt").c_str(), 0444);
         // Mode 0444 makes the open fail with EACCES for an ordinary user. The contents and the
         // mode bits must stay as they were.
         return r.File("ro.txt");
     },
     EACCES, TOutputWay::None, 0,
     [](TTargetRig& r, const std::string& name) {
         EXPECT_EQ(ReadText(name), "keep me");
         EXPECT_EQ(ModeOf(name) & 07777, 0444u);
         ExpectOnly(r, {"ro.txt"});
     },
     TRunAs::Unprivileged},
    {"MissingFolder", [](TTargetRig& r) { return r.File("no/such.txt"); }, ENOENT, TOutputWay::None, 0,
     [](TTargetRig& r, const std::string&) { ExpectOnly(r, {}); }},
    {"FolderIsAFile",
     [](TTargetRig& r) {
         WriteText(r.File("plain"), "x");
         // A path that goes through a regular file as if it were a folder is refused with ENOTDIR,
         // and nothing is made beside plain.
         return r.File("plain/x.txt");
     },
     ENOTDIR, TOutputWay::None, 0, [](TTargetRig& r, const std::string&) { ExpectOnly(r, {"plain"}); }},
};

// Lets googletest print a case by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const TTargetCase& c, std::ostream* os)
{
    *os << c.Name;
}

class OutputTarget : public ::testing::TestWithParam<TTargetCase> {};

TEST_P(OutputTarget, IsWrittenAsItsKindAsks)
{
    const TTargetCase& c = GetParam();
    if (c.RunAs == TRunAs::Root && ::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser";
    if (c.RunAs == TRunAs::Unprivileged)
        AXO_RUN_UNPRIVILEGED();
    TTargetRig rig;
    const std::string name = c.Setup(rig);
    {
        // Scoped so the output is destroyed before Check runs; whatever the destruction leaves
        // behind is what Check sees.
        TOutputFile out;
        const bool created = out.Create(name);
        EXPECT_EQ(created, c.CreateError == 0);
        EXPECT_EQ(out.Error(), c.CreateError) << out.Reason();
        EXPECT_EQ(out.Way(), c.Way);
        if (created) {
            const bool written = out.Write(kNew) && out.Close();
            EXPECT_EQ(written, c.CloseError == 0);
            EXPECT_EQ(out.Error(), c.CloseError) << out.Reason();
        } else {
            EXPECT_FALSE(out.IsOpen());
        }
    }
    c.Check(rig, name);
}

// Each instance is named after its case's Name, so the names must be unique and valid as
// googletest test names.
INSTANTIATE_TEST_SUITE_P(Kinds, OutputTarget, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(OutputTargetOf, TellsTheKindsApart)
{
    TScratchDir dir(test::TScratchBase::ShortTmp);
    WriteText(dir.File("file"), "x");
    fs::create_symlink("file", dir.File("link"));
    fs::create_symlink("gone", dir.File("dangling"));
    // The link names itself, so resolving it never ends.
    fs::create_symlink("loop", dir.File("loop"));
    ::mkfifo(dir.File("fifo").c_str(), 0600);
    ASSERT_TRUE(test::MakeSocketFile(dir.File("sock")));
    // A link to a file counts as Regular and a dangling link as Missing. A self-referring link is
    // Unknown, a FIFO and /dev/null are Device, and a folder or a socket is Other.
    const std::pair<std::string, TOutputTarget> cases[] = {
        {dir.File("missing"), TOutputTarget::Missing}, {dir.File("file"), TOutputTarget::Regular},
        {dir.File("link"), TOutputTarget::Regular},    {dir.File("dangling"), TOutputTarget::Missing},
        {dir.File("loop"), TOutputTarget::Unknown},    {dir.File("fifo"), TOutputTarget::Device},
        {"/dev/null", TOutputTarget::Device},          {dir.Path(), TOutputTarget::Other},
        {dir.File("sock"), TOutputTarget::Other},      {"", TOutputTarget::Unknown},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(OutputTargetOf(name), kind) << name;
    // OutputTargetName follows a dangling link to the path it names in the same folder. A plain
    // file's name comes back unchanged.
    EXPECT_EQ(OutputTargetName(dir.File("dangling")), dir.File("gone"));
    EXPECT_EQ(OutputTargetName(dir.File("file")), dir.File("file"));
}

// ---------------------------------------------------------------- outputs that do not end well

struct TPartialCase {
    const char* Name;
    // What becomes of output already written when the output ends badly.
    TPartialOutput Partial;
    // Whether the target held "old" before the case ran.
    bool ExistedBefore;
    const char* After;  // the target's contents afterwards; nullptr: no file
    // A name too long for a temporary name beside it: the file is written in place.
    bool LongName = false;
};

// With the Replace way, a removed partial output leaves the target as it was, and a kept one is
// moved into place. A long name is written in place, so what was written is already in the target.
const TPartialCase kPartials[] = {
    {"RemovedLeavesTheOldFile", TPartialOutput::Remove, true, "old"},
    {"RemovedLeavesNoNewFile", TPartialOutput::Remove, false, nullptr},
    {"KeptReplacesTheOldFile", TPartialOutput::Keep, true, "partial"},
    {"KeptMakesTheNewFile", TPartialOutput::Keep, false, "partial"},
    {"LongNameRemovedLeavesNoNewFile", TPartialOutput::Remove, false, nullptr, true},
    // Written in place, the old file holds what was written; having been there before, it stays.
    {"LongNameRemovedNeverRemovesTheOldFile", TPartialOutput::Remove, true, "partial", true},
    {"LongNameKeptMakesTheNewFile", TPartialOutput::Keep, false, "partial", true},
};

void PrintTo(const TPartialCase& c, std::ostream* os)
{
    *os << c.Name;
}

class PartialOutput : public ::testing::TestWithParam<TPartialCase> {
protected:
    void SetUp() override
    {
        // 250 n's plus ".txt" make a 254-character name, for which Create must choose InPlace.
        if (GetParam().LongName)
            name_ = dir_.File(std::string(250, 'n') + ".txt");
        if (GetParam().ExistedBefore)
            WriteText(name_, "old");
    }
    // Opens the output and checks it takes the way the case is about.
    void Create(TOutputFile& out)
    {
        ASSERT_TRUE(out.Create(name_, GetParam().Partial)) << out.Reason();
        EXPECT_EQ(out.Way(), GetParam().LongName ? TOutputWay::InPlace : TOutputWay::Replace);
    }
    void ExpectAfter()
    {
        const TPartialCase& c = GetParam();
        if (c.After)
            EXPECT_EQ(ReadText(name_), c.After);
        else
            EXPECT_FALSE(fs::exists(name_));
        // At most one entry: the target itself, or none when no file is expected.
        EXPECT_LE(dir_.Entries().size(), 1u) << "no temporary file stays";
    }
    TScratchDir dir_;
    // dir_ is declared first and so is initialised first, which makes dir_.File usable here. SetUp
    // replaces the name only for the long-name cases.
    std::string name_ = dir_.File("out.txt");
};

TEST_P(PartialOutput, AfterAFailedWrite)
{
    TOutputFile out;
    ASSERT_NO_FATAL_FAILURE(Create(out));
    {
        // The limit holds only within this block. "partial" is exactly 7 bytes, so the first write
        // fits and the second is refused with EFBIG.
        const test::TFileSizeLimit limit(7);
        EXPECT_TRUE(out.Write(std::string_view("partial")));
        EXPECT_FALSE(out.Write(std::string_view(" and more")));
    }
    EXPECT_EQ(out.Error(), EFBIG);
    EXPECT_FALSE(out.Write(std::string_view("x"))) << "nothing after a failure";
    // Close after a failed write reports false, and the folder must then look as the case's
    // partial-output rule says.
    EXPECT_FALSE(out.Close());
    ExpectAfter();
}

TEST_P(PartialOutput, WhenDestroyedOpen)
{
    {
        // Destroyed without Close, the output must end exactly as after a failed write.
        TOutputFile out;
        ASSERT_NO_FATAL_FAILURE(Create(out));
        EXPECT_TRUE(out.Write(std::string_view("partial")));
    }
    ExpectAfter();
}

TEST_P(PartialOutput, AtTheEndOfTheProcess)
{
    TOutputFile out;
    ASSERT_NO_FATAL_FAILURE(Create(out));
    EXPECT_TRUE(out.Write(std::string_view("partial")));
    // Settles every output still open, as at the end of the process, without out being closed.
    TOutputFile::SettleOpenOutputs();
    ExpectAfter();
    // The writer that carries on writes nothing more and finds nothing left to settle.
    EXPECT_FALSE(out.Write(std::string_view(" and more")));
    // ECANCELED marks a write to an output that has already been settled.
    EXPECT_EQ(out.Error(), ECANCELED);
    EXPECT_FALSE(out.Close());
    ExpectAfter();
}

INSTANTIATE_TEST_SUITE_P(Cases, PartialOutput, ::testing::ValuesIn(kPartials),
                         [](const auto& info) { return std::string(info.param.Name); });

// An output discarded before anything was written to it leaves what was there as it was, whichever
// way it took (also when its partial output was to be kept); a new name gets no file. A file written
// in place is emptied by the first write, not by the open.
TEST(OutputFile, DiscardedBeforeItsFirstWriteLeavesTheOldFile)
{
    struct Case {
        const char* name;
        std::function<std::string(TScratchDir&)> setup;
        TOutputWay way;
        const char* after;  // nullptr: no file
    };
    const Case cases[] = {
        {"new name", [](TScratchDir& d) { return d.File("new.txt"); }, TOutputWay::Replace, nullptr},
        {"own file",
         [](TScratchDir& d) {
             WriteText(d.File("old.txt"), "old");
             return d.File("old.txt");
         },
         TOutputWay::Replace, "old"},
        {"hard-linked file",
         [](TScratchDir& d) {
             WriteText(d.File("one.txt"), "old");
             fs::create_hard_link(d.File("one.txt"), d.File("two.txt"));
             return d.File("one.txt");
         },
         TOutputWay::InPlace, "old"},
        {"name too long for a temporary",
         [](TScratchDir& d) {
             WriteText(d.File(std::string(250, 'n') + ".txt"), "old");
             return d.File(std::string(250, 'n') + ".txt");
         },
         TOutputWay::InPlace, "old"},
    };
    // Each case runs under both partial-output rules, each time in a fresh scratch folder: eight
    // runs in all.
    for (const Case& c : cases)
        for (TPartialOutput partial : {TPartialOutput::Remove, TPartialOutput::Keep}) {
            SCOPED_TRACE(c.name);
            TScratchDir dir;
            const std::string name = c.setup(dir);
            // Snapshot of the folder before Create, compared at the end so that any temporary left
            // behind shows up.
            const auto before = dir.Entries();
            TOutputFile out;
            ASSERT_TRUE(out.Create(name, partial)) << out.Reason();
            EXPECT_EQ(out.Way(), c.way);
            // For in-place outputs, this catches a Create that empties the file when it opens it.
            if (c.after) {
                EXPECT_EQ(ReadText(name), c.after) << "not emptied by the open";
            }
            out.Discard();
            if (c.after) {
                EXPECT_EQ(ReadText(name), c.after);
            } else {
                EXPECT_FALSE(fs::exists(name));
            }
            EXPECT_EQ(dir.Entries(), before) << "no temporary file stays";
        }
    // Written in place, the first write empties the file; so does a Close that ends well.
    for (bool write : {true, false}) {
        TScratchDir dir;
        // The hard link forces the in-place way. "new" is shorter than the old contents, so a
        // write without truncation would leave a tail, and the empty result without a write shows
        // that Close itself truncates.
        WriteText(dir.File("one.txt"), "old contents");
        fs::create_hard_link(dir.File("one.txt"), dir.File("two.txt"));
        TOutputFile out;
        ASSERT_TRUE(out.Create(dir.File("one.txt")));
        if (write) {
            EXPECT_TRUE(out.Write(std::string_view("new")));
        }
        EXPECT_TRUE(out.Close());
        // two.txt is read because it shares its file with one.txt.
        EXPECT_EQ(ReadText(dir.File("two.txt")), write ? "new" : "");
    }
}

TEST(OutputFile, ANewFileAppearsOnlyWhenClosed)
{
    TScratchDir dir;
    TOutputFile out;
    ASSERT_TRUE(out.Create(dir.File("a.txt")));
    EXPECT_TRUE(out.Write(kNew));
    // Until Close, the bytes sit in a temporary file, so the name itself does not exist yet.
    EXPECT_FALSE(fs::exists(dir.File("a.txt")));
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(ReadText(dir.File("a.txt")), kNew);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"a.txt"});
    // FileName reports the final name, not the temporary one.
    EXPECT_EQ(out.FileName(), dir.File("a.txt"));
}

// A name that was free when it was given is never taken from a file that is there: one there at
// Create refuses the output, one that takes the name before Close, or before an output still open
// is settled at the end of the process with its partial output kept, wins it; no temporary stays.
TEST(OutputFileKeep, NeverReplacesAFileThatTookTheName)
{
    struct Case {
        const char* what;
        bool thereAtCreate;
        bool arrivesBeforeTheEnd;
        bool settledAtProcessEnd;  // still open when the process ends, what it wrote to be kept
        bool written;              // the output's bytes are under the name afterwards
    };
    const Case cases[] = {
        {"the name stays free", false, false, false, true},
        {"a file is there at Create", true, false, false, false},
        {"a file takes the name while the output is written", false, true, false, false},
        {"the name stays free until the process ends", false, false, true, true},
        {"a file takes the name before the process ends", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TScratchDir dir;
        const std::string name = dir.File("AXO1_240305_140709.axo");
        if (c.thereAtCreate)
            test::WriteText(name, "another program's");
        TOutputFile out;
        // Keep is used only where the output is settled at process end, so the settling would put
        // the bytes under the name if the name were still free.
        const TPartialOutput partial = c.settledAtProcessEnd ? TPartialOutput::Keep : TPartialOutput::Remove;
        // With TExistingFile::Keep, a file under the name is a reason to refuse, both at Create
        // and when the output would be moved into place.
        const bool created = out.Create(name, partial, TExistingFile::Keep);
        EXPECT_EQ(created, !c.thereAtCreate);
        if (created) {
            EXPECT_TRUE(out.Write(std::string_view("ours")));
            if (c.arrivesBeforeTheEnd)
                test::WriteText(name, "another program's");
            if (c.settledAtProcessEnd) {
                TOutputFile::SettleOpenOutputs();
                EXPECT_FALSE(out.Write(std::string_view(" and more"))) << "written no more after the settling";
                EXPECT_FALSE(out.Close());
            } else {
                EXPECT_EQ(out.Close(), c.written);
                // Losing the name is reported by Close as EEXIST.
                EXPECT_EQ(out.Error(), c.written ? 0 : EEXIST);
            }
        } else {
            EXPECT_EQ(out.Error(), EEXIST);
        }
        EXPECT_EQ(ReadText(name), c.written ? "ours" : "another program's");
        // In every case only the name remains: the output's temporary is gone whether it won the
        // name or not.
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"AXO1_240305_140709.axo"}) << "no temporary stays";
    }
}

}  // namespace
}  // namespace axo
