// File names of the read-out programs: the naming table, unique names that make nothing on disk,
// the name test and the ask flow with its cancels; which recordings become files at all.
#include "common/uAxoDlgFake.h"
#include "common/uFiles1V1.h"
#include "common/uSettingsValues.h"
#include "datafiles/uMemory.h"
#include "link/uExceptions1V0.h"
#include "programs/reader/uReaderFileNames.h"
#include "programs/reader/uReaderRecords.h"
#include "tests/support/support_files.h"
#include "tests/support/support_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace axo::reader {
namespace {

namespace fs = std::filesystem;

// 2024-03-05 14:07:09 as model ticks.
constexpr int64_t kDay = kTicksPerDay;
// The time of day in kT0 is 50829 seconds: 14 * 3600 + 7 * 60 + 9 = 50400 + 420 + 9.
constexpr int64_t kSecond = kTicksPerSecond;
constexpr int64_t kT0 = (8830LL) * kDay + (14 * 3600 + 7 * 60 + 9) * kSecond;  // 8830 days after 2000-01-01

// One channel of a test file: the logger that owns it and the times of its samples in model ticks.
struct TChannelSpec {
    axo880::TAXO* Logger;
    std::vector<int64_t> Times;
};

// Builds a file with one channel per spec, numbered 0, 1, ... in spec order; every sample holds
// 1.5, since only owners and times matter to naming.
std::unique_ptr<TFile> MakeFile(const std::vector<TChannelSpec>& channels)
{
    auto f = std::make_unique<TFile>();
    int n = 0;
    for (const auto& c : channels) {
        auto ch = std::make_unique<TDataChannel>();
        ch->SetOwner(TLoggerRef{c.Logger}, n++);
        for (int64_t t : c.Times)
            ch->Add(t, 1.5f);
        f->Add(std::move(ch));
    }
    return f;
}

class NamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing separator lets the tests append names directly; a_ and b_ differ only in
        // serial, so a stem shows which logger the name took.
        folder_ = dir_.Path() + "/";
        a_.SerialNumber = 1234;
        b_.SerialNumber = 987;
    }
    std::string Folder() const { return folder_; }
    // Sorted, since a directory listing comes in no fixed order.
    std::vector<std::string> DiskFiles() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    axo::test::TScratchDir dir_;
    std::string folder_;
    axo880::TAXO a_;
    axo880::TAXO b_;
};

TEST_F(NamingTest, StemFromSerialAndFirstSample)
{
    struct Case {
        const char* what;
        std::vector<TChannelSpec> channels;
        TNameTime rule;
        const char* stem;
    };
    // Stems read AXO, serial, yymmdd, hhmmss. Latest takes the latest of the channels' first
    // samples (kT0 + 5 s gives 140714) and Earliest the earliest; a second logger puts x before
    // the first channel's serial; with no sample the time is zero, printed 000101_000000, and with
    // no channel the serial goes too.
    const Case cases[] = {
        {"one logger", {{&a_, {kT0, kT0 + kSecond}}}, TNameTime::Latest, "AXO1234_240305_140709"},
        {"latest first sample", {{&a_, {kT0}}, {&a_, {kT0 + 5 * kSecond}}}, TNameTime::Latest, "AXO1234_240305_140714"},
        {"earliest first sample (AXO40)",
         {{&a_, {kT0 + 5 * kSecond}}, {&a_, {kT0}}},
         TNameTime::Earliest,
         "AXO1234_240305_140709"},
        {"two loggers: x before the first serial",
         {{&a_, {kT0}}, {&b_, {kT0}}},
         TNameTime::Latest,
         "AXOx1234_240305_140709"},
        {"first channel decides the serial", {{&b_, {kT0}}, {&a_, {kT0}}}, TNameTime::Latest, "AXOx987_240305_140709"},
        {"no channels", {}, TNameTime::Latest, "AXO_000101_000000"},
        {"a channel without samples counts no time", {{&a_, {}}}, TNameTime::Latest, "AXO1234_000101_000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileNameStem(*MakeFile(c.channels), c.rule), c.stem) << c.what;
}

TEST_F(NamingTest, FilesOfOneSaveNeverShareAName)
{
    TFiles files;
    // Three files with the same logger and first sample, so all three want the same stem.
    for (int i = 0; i < 3; ++i)
        files.Add(MakeFile({{&a_, {kT0}}}));
    // The plain name is already taken on disk, so numbering starts at _1 for the first file
    // instead of leaving it the bare stem.
    axo::test::WriteText(Folder() + "AXO1234_240305_140709.axo", "older data");
    NameFilesAuto(files, Folder(), TNameTime::Latest, {});

    EXPECT_EQ(files.GetFile(0)->FileName, Folder() + "AXO1234_240305_140709_1.axo");
    EXPECT_EQ(files.GetFile(1)->FileName, Folder() + "AXO1234_240305_140709_2.axo");
    EXPECT_EQ(files.GetFile(2)->FileName, Folder() + "AXO1234_240305_140709_3.axo");
    for (const auto& f : files)
        EXPECT_TRUE(f->FreeName) << "the save replaces no file that takes the name meanwhile";
    // Nothing is made under a name before its file is complete; the older file is untouched.
    EXPECT_EQ(DiskFiles(), std::vector<std::string>{"AXO1234_240305_140709.axo"});
    EXPECT_EQ(axo::test::ReadText(Folder() + "AXO1234_240305_140709.axo"), "older data");
}

TEST_F(NamingTest, UnwritableFolderStillGivesAName)
{
    TFiles files;
    files.Add(MakeFile({{&a_, {kT0}}}));
    // A folder that does not exist still yields the plain proposal; naming does not reject the
    // folder.
    const std::string missing = Folder() + "missing/";
    EXPECT_EQ(MakeFileName(files, missing, 0, TNameTime::Latest), missing + "AXO1234_240305_140709.axo");
}

TEST_F(NamingTest, NamesGoInsideTheFolderWithOrWithoutItsSeparator)
{
    TFiles files;
    files.Add(MakeFile({{&a_, {kT0}}}));
    // The folder with its last character, the separator, cut off; both spellings must put the name
    // in the same folder, and GetFilePath reports that folder with its separator.
    const std::string bare = Folder().substr(0, Folder().size() - 1);
    for (const std::string& folder : {bare, Folder()}) {
        SCOPED_TRACE(folder);
        const std::string name = MakeFileName(files, folder, 0, TNameTime::Latest);
        EXPECT_EQ(GetFilePath(name), Folder());
        EXPECT_EQ(GetFileName(name), "AXO1234_240305_140709.axo");
    }
}

// The name test leaves nothing on disk: an existing file is opened without a change, a new name is
// made and removed again, a FIFO or a device passes without being opened (a FIFO without its reader
// would fail an open for writing), a dangling link tries the file it points to; a folder, a socket
// and a missing folder take no file, each with the system's reason.
TEST_F(NamingTest, NameTestOfEveryKindOfName)
{
    // A Unix socket path must fit the small sun_path buffer of sockaddr_un, hence the short base
    // folder.
    const axo::test::TScratchDir shortDir(axo::test::TScratchBase::ShortTmp);  // a socket's path is short
    const std::string existing = shortDir.File("keep.axo");
    axo::test::WriteText(existing, "precious");
    const std::string fifo = shortDir.File("fifo.axo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = shortDir.File("link.axo");
    // A relative link to a name that does not exist, resolved inside shortDir.
    fs::create_symlink("later.axo", link);
    const std::string sock = shortDir.File("sock.axo");
    ASSERT_TRUE(axo::test::MakeSocketFile(sock));
    struct Case {
        const char* what;
        std::string name;
        int error;
        bool free;
    };
    // Only a new name and a dangling link count as free; error 0 with free false means the name
    // can take a file but something is already there.
    const Case cases[] = {
        {"an existing file", existing, 0, false},
        {"a new name", shortDir.File("new.axo"), 0, true},
        {"a FIFO", fifo, 0, false},
        {"a device", axo::test::SafeDevice("/dev/null"), 0, false},
        {"a dangling link", link, 0, true},
        {"a missing folder", shortDir.File("no/such/folder.axo"), ENOENT, false},
        {"a folder", shortDir.Path(), EISDIR, false},
        {"a socket", sock, ENXIO, false},
        {"below a file", existing + "/a.axo", ENOTDIR, false},
    };
    for (const Case& c : cases) {
        const TNameTest test = TestChosenName(c.name);
        // Printing strerror of the actual code makes a mismatch readable in the output.
        EXPECT_EQ(test.Error, c.error) << c.what << ": " << std::strerror(test.Error);
        EXPECT_EQ(test.Free, c.free) << c.what;
    }
    // The test left every entry as it found it: the content is kept, the trial file and the link's
    // target are gone, and the link and the FIFO keep their kinds.
    EXPECT_EQ(axo::test::ReadText(existing), "precious");
    EXPECT_FALSE(fs::exists(shortDir.File("new.axo"))) << "made and removed again";
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(shortDir.File("later.axo")));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(NamingTest, NameTestRefusesAFileTheUserMayNotWrite)
{
    // Mode bits do not stop root's writes, so the refusal can only show without root.
    AXO_RUN_UNPRIVILEGED();
    const std::string ro = Folder() + "ro.axo";
    axo::test::WriteText(ro, "keep");
    // Read permission only, for owner, group and others; all other bits are replaced.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(TestChosenName(ro).Error, EACCES);
    EXPECT_EQ(axo::test::ReadText(ro), "keep");
}

// A chosen recording that yielded no sample (its pages held nothing the parser took) gives no data
// file; when none of them yielded one, the save says "no records" instead of writing empty files.
TEST_F(NamingTest, ARecordingWithoutASampleGivesNoDataFile)
{
    struct Case {
        const char* what;
        std::vector<int> samples;  // per chosen recording
        bool several;
        int files;  // -1: EAxo 20
    };
    // files -1 means CollectFiles must throw kNoRecords and leave files empty; otherwise it
    // returns one file per recording with samples, e.g. {3, 0} gives one file.
    const Case cases[] = {
        {"one recording without a sample", {0}, false, -1},
        {"every recording without a sample", {0, 0}, false, -1},
        {"one of two without a sample", {3, 0}, false, 1},
        {"both with samples", {3, 2}, false, 2},
        {"several loggers, none with a sample", {0}, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TModuls loggers;
        auto& logger = loggers.Add(std::make_unique<TModul>(TLoggerRef{&a_}));
        for (const int n : c.samples) {
            auto& record = logger.Add(std::make_unique<TRecord>());
            // Each case selects all of its recordings, so the sample counts alone decide which
            // become files.
            record.Selected = true;
            for (int k = 0; k < n; ++k)
                record.GetChannel(0)->Add(kT0 + k * kSecond, 1.5f);
        }
        TFiles files;
        // Stays 0 when CollectFiles returns normally, so a case that expects files also checks
        // that nothing was thrown.
        int code = 0;
        try {
            CollectFiles(loggers, files, c.several, {});
        } catch (const EAxo& e) {
            code = e.Code;
        }
        if (c.files < 0) {
            EXPECT_EQ(code, err::kNoRecords);
            EXPECT_EQ(files.Count(), 0);
        } else {
            EXPECT_EQ(code, 0);
            ASSERT_EQ(files.Count(), c.files);
            for (const auto& f : files)
                EXPECT_GT(f->Count(), 0) << "every file holds a channel";
        }
    }
}

class AskTest : public NamingTest {
protected:
    void SetUp() override
    {
        NamingTest::SetUp();
        // First samples one second apart, so the proposals end in 140709, 140710 and 140711.
        for (int i = 0; i < 3; ++i)
            files_.Add(MakeFile({{&a_, {kT0 + i * kSecond}}}));
    }
    void Ask()
    {
        // NameFilesAsk leaves in its folder argument the folder of the last chosen name; the copy
        // keeps Folder() unchanged and captures that result.
        std::string folder = Folder();
        NameFilesAsk(files_, folder, TNameTime::Latest, {});
        folderAfter_ = folder;
    }
    int AskCode()
    {
        try {
            Ask();
        } catch (const EAxo& e) {
            return e.Code;
        }
        // -1 stands for no exception, matching the code of the cases that expect none.
        return -1;
    }
    std::vector<bool> Skips() const
    {
        std::vector<bool> out;
        for (const auto& f : files_)
            out.push_back(f->Skip);
        return out;
    }

    TScopedDialogFake dialogs_;
    TFiles files_;
    std::string folderAfter_;
};

TEST_F(AskTest, EveryFileNamedByTheUserProposalsFollowTheChosenFolder)
{
    // The subfolder must exist, or the name test would refuse the first choice and pass that file
    // over.
    fs::create_directories(Folder() + "sub");
    // An absolute path first, then a bare name without extension and one with it; both resolve in
    // the folder of the previous choice, with .axo added where it is missing.
    dialogs_->ChooseFile(Folder() + "sub/first.axo").ChooseFile("second").ChooseFile("third.axo");
    Ask();
    EXPECT_EQ(files_.GetFile(0)->FileName, Folder() + "sub/first.axo");
    EXPECT_EQ(files_.GetFile(1)->FileName, Folder() + "sub/second.axo");
    EXPECT_EQ(files_.GetFile(2)->FileName, Folder() + "sub/third.axo");
    EXPECT_EQ(Skips(), (std::vector<bool>{false, false, false}));
    ASSERT_EQ(dialogs_->Calls().size(), 3u);
    // Each dialog opens in the folder of the last choice, with that file's own proposal as the
    // name.
    EXPECT_EQ(dialogs_->Calls()[0].File.StartFolder, Folder());
    EXPECT_EQ(dialogs_->Calls()[0].File.FileName, "AXO1234_240305_140709.axo");
    EXPECT_EQ(dialogs_->Calls()[1].File.StartFolder, Folder() + "sub/");
    EXPECT_EQ(dialogs_->Calls()[1].File.FileName, "AXO1234_240305_140710.axo");
    EXPECT_EQ(folderAfter_, Folder() + "sub/");
}

TEST_F(AskTest, CancelsOfTheDialog)
{
    struct Case {
        const char* what;
        std::function<void(TAxoDlgFake&)> script;
        int code;                 // -1: no exception
        std::vector<bool> skips;  // when no exception
        std::vector<std::string> disk;
        size_t dialogs;
    };
    // One dialog call when the first dialog is cancelled; three when a name is chosen, the second
    // dialog cancelled and the keep question answered.
    const Case cases[] = {
        {"first dialog cancelled: nothing, no message",
         [](TAxoDlgFake& f) { f.Cancel(); },
         err::kNamingCancelled,
         {},
         {},
         1},
        {"second cancelled, keep the named ones: nothing on disk until the save",
         [](TAxoDlgFake& f) { f.ChooseFile("one.axo").Cancel().Press(TMsgDlgBtn::mbYes); },
         -1,
         {false, true, true},
         {},
         3},
        {"second cancelled, keep nothing: the name test left no empty file",
         [](TAxoDlgFake& f) { f.ChooseFile("one.axo").Cancel().Press(TMsgDlgBtn::mbNo); },
         err::kNamingCancelled,
         {},
         {},
         3},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty folder, three fresh files and a fresh dialog script,
        // since the previous case used them up and changed them.
        for (const auto& e : fs::directory_iterator(folder_))
            fs::remove_all(e.path());
        files_.Clear();
        for (int i = 0; i < 3; ++i)
            files_.Add(MakeFile({{&a_, {kT0 + i * kSecond}}}));
        dialogs_->Clear();
        c.script(*dialogs_);
        EXPECT_EQ(AskCode(), c.code) << c.what;
        if (c.code < 0) {
            EXPECT_EQ(Skips(), c.skips) << c.what;
            for (const auto& f : files_)
                EXPECT_EQ(f->Count(), f->Skip ? 0 : 1) << c.what << ": a passed-over file loses its channels";
        }
        EXPECT_EQ(DiskFiles(), c.disk) << c.what;
        EXPECT_EQ(dialogs_->Calls().size(), c.dialogs) << c.what;
        EXPECT_TRUE(dialogs_->Problems().empty()) << c.what;
        // The third call is the keep question, a confirmation with Yes as the default.
        if (c.dialogs == 3) {
            const auto& q = dialogs_->Calls()[2].Message;
            EXPECT_EQ(q.Text, "Sollen bereits benannte Dateien gespeichert werden ?") << c.what;
            EXPECT_EQ(q.Type, TMsgDlgType::mtConfirmation);
            EXPECT_EQ(q.Default, TMsgDlgBtn::mbYes);
        }
    }
}

TEST_F(AskTest, ANameThatCannotTakeTheFileIsPassedOverWithAMessage)
{
    // Five calls: a name in a missing folder and its error box, a valid absolute name, then the
    // same name again as a bare name resolved in the previous choice's folder, and its error box.
    dialogs_->ChooseFile(Folder() + "nowhere/a.axo")
        .PressEnter()
        .ChooseFile(Folder() + "b.axo")
        .ChooseFile("b.axo")
        .PressEnter();
    Ask();
    // The refused files are passed over; only the second keeps its name.
    EXPECT_EQ(Skips(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(files_.GetFile(1)->FileName, Folder() + "b.axo");
    ASSERT_EQ(dialogs_->Calls().size(), 5u);
    // The name, and on a line of its own the system's reason.
    EXPECT_EQ(dialogs_->Calls()[1].Message.Text,
              "Datei [" + Folder() + "nowhere/a.axo] kann nicht erstellt werden !\nNo such file or directory");
    EXPECT_EQ(dialogs_->Calls()[1].Message.Type, TMsgDlgType::mtError);
    // The same name twice in one save would overwrite the first file.
    EXPECT_EQ(dialogs_->Calls()[4].Message.Text,
              "Datei [" + Folder() + "b.axo] kann nicht erstellt werden !\nFile exists");
    // Naming alone writes nothing, not even under the accepted name.
    EXPECT_EQ(DiskFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace axo::reader
