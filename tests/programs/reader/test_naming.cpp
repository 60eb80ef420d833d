// File names of the read-out programs: the naming table, unique names taken on disk, the name test
// and the ask flow with its cancels.
#include "common/uAxoDlgFake.h"
#include "common/uFiles1V1.h"
#include "common/uSettingsValues.h"
#include "datafiles/uMemory.h"
#include "link/uExceptions1V0.h"
#include "programs/reader/uReaderFileNames.h"
#include "tests/support/support_files.h"
#include "tests/support/support_process.h"

#include <gtest/gtest.h>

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
constexpr int64_t kSecond = kTicksPerSecond;
constexpr int64_t kT0 = (8830LL) * kDay + (14 * 3600 + 7 * 60 + 9) * kSecond;  // 8830 days after 2000-01-01

struct TChannelSpec {
    axo880::TAXO* Logger;
    std::vector<int64_t> Times;
};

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
        folder_ = dir_.Path() + "/";
        a_.SerialNumber = 1234;
        b_.SerialNumber = 987;
    }
    std::string Folder() const { return folder_; }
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
    for (int i = 0; i < 3; ++i)
        files.Add(MakeFile({{&a_, {kT0}}}));
    axo::test::WriteText(Folder() + "AXO1234_240305_140709.axo", "older data");
    TNameReservations reservations;
    NameFilesAuto(files, Folder(), TNameTime::Latest, reservations, {});

    EXPECT_EQ(files.GetFile(0)->FileName, Folder() + "AXO1234_240305_140709_1.axo");
    EXPECT_EQ(files.GetFile(1)->FileName, Folder() + "AXO1234_240305_140709_2.axo");
    EXPECT_EQ(files.GetFile(2)->FileName, Folder() + "AXO1234_240305_140709_3.axo");
    // The names are taken on disk at once; the older file is untouched.
    EXPECT_EQ(reservations.Names().size(), 3u);
    EXPECT_EQ(axo::test::ReadText(Folder() + "AXO1234_240305_140709.axo"), "older data");

    // An abandoned save gives the names back, and only those still empty.
    axo::test::WriteText(files.GetFile(1)->FileName, "written");
    reservations.RemoveUnwritten();
    EXPECT_EQ(DiskFiles(), (std::vector<std::string>{"AXO1234_240305_140709.axo", "AXO1234_240305_140709_2.axo"}));
}

TEST_F(NamingTest, UnwritableFolderStillGivesAName)
{
    TFiles files;
    files.Add(MakeFile({{&a_, {kT0}}}));
    TNameReservations reservations;
    const std::string missing = Folder() + "missing/";
    EXPECT_EQ(MakeFileName(files, missing, 0, TNameTime::Latest, reservations), missing + "AXO1234_240305_140709.axo");
    EXPECT_TRUE(reservations.Names().empty());
}

TEST_F(NamingTest, NamesGoInsideTheFolderWithOrWithoutItsSeparator)
{
    TFiles files;
    files.Add(MakeFile({{&a_, {kT0}}}));
    const std::string bare = Folder().substr(0, Folder().size() - 1);
    for (const std::string& folder : {bare, Folder()}) {
        SCOPED_TRACE(folder);
        TNameReservations reservations;
        const std::string name = MakeFileName(files, folder, 0, TNameTime::Latest, reservations);
        EXPECT_EQ(GetFilePath(name), Folder());
        EXPECT_EQ(GetFileName(name), "AXO1234_240305_140709.axo");
        EXPECT_EQ(GetFilePath(ProposeFileName(files, folder, 0, TNameTime::Latest)), Folder());
        reservations.RemoveUnwritten();
    }
}

TEST_F(NamingTest, NameTestNeverTruncatesAnExistingFile)
{
    const std::string existing = Folder() + "keep.axo";
    axo::test::WriteText(existing, "precious");
    TNameReservations reservations;
    EXPECT_TRUE(TestChosenName(existing, reservations));
    EXPECT_EQ(axo::test::ReadText(existing), "precious");
    EXPECT_TRUE(reservations.Names().empty()) << "a file that was there before is not ours to remove";

    EXPECT_TRUE(TestChosenName(Folder() + "new.axo", reservations));
    EXPECT_TRUE(fs::exists(Folder() + "new.axo"));
    EXPECT_EQ(reservations.Names(), std::vector<std::string>{Folder() + "new.axo"});

    EXPECT_FALSE(TestChosenName(Folder() + "no/such/folder.axo", reservations));
    EXPECT_FALSE(TestChosenName(Folder(), reservations)) << "a folder is no data file";
}

// A FIFO or a device passes the name test without being opened (a FIFO without its reader would
// fail an open for writing); a dangling link makes the file it points to; a socket takes no file.
TEST_F(NamingTest, NameTestOfEveryKindOfName)
{
    const axo::test::TScratchDir shortDir(axo::test::TScratchBase::ShortTmp);  // a socket's path is short
    const std::string fifo = shortDir.File("fifo.axo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = shortDir.File("link.axo");
    fs::create_symlink("later.axo", link);
    const std::string sock = shortDir.File("sock.axo");
    ASSERT_TRUE(axo::test::MakeSocketFile(sock));
    TNameReservations reservations;
    EXPECT_TRUE(TestChosenName(fifo, reservations));
    EXPECT_TRUE(TestChosenName(axo::test::SafeDevice("/dev/null"), reservations));
    EXPECT_TRUE(reservations.Names().empty()) << "neither is ours to remove";
    EXPECT_FALSE(TestChosenName(sock, reservations));

    EXPECT_TRUE(TestChosenName(link, reservations));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_regular_file(shortDir.File("later.axo")));
    EXPECT_EQ(reservations.Names(), std::vector<std::string>{shortDir.File("later.axo")});
    // An abandoned save takes back the empty file, never the link.
    reservations.RemoveUnwritten();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(fs::exists(shortDir.File("later.axo")));
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(NamingTest, NameTestRefusesAFileTheUserMayNotWrite)
{
    AXO_RUN_UNPRIVILEGED();
    const std::string ro = Folder() + "ro.axo";
    axo::test::WriteText(ro, "keep");
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TNameReservations reservations;
    EXPECT_FALSE(TestChosenName(ro, reservations));
    EXPECT_EQ(axo::test::ReadText(ro), "keep");
}

class AskTest : public NamingTest {
protected:
    void SetUp() override
    {
        NamingTest::SetUp();
        for (int i = 0; i < 3; ++i)
            files_.Add(MakeFile({{&a_, {kT0 + i * kSecond}}}));
    }
    void Ask()
    {
        std::string folder = Folder();
        NameFilesAsk(files_, folder, TNameTime::Latest, reservations_, {});
        folderAfter_ = folder;
    }
    int AskCode()
    {
        try {
            Ask();
        } catch (const EAxo& e) {
            return e.Code;
        }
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
    TNameReservations reservations_;
    std::string folderAfter_;
};

TEST_F(AskTest, EveryFileNamedByTheUserProposalsFollowTheChosenFolder)
{
    fs::create_directories(Folder() + "sub");
    dialogs_->ChooseFile(Folder() + "sub/first.axo").ChooseFile("second").ChooseFile("third.axo");
    Ask();
    EXPECT_EQ(files_.GetFile(0)->FileName, Folder() + "sub/first.axo");
    EXPECT_EQ(files_.GetFile(1)->FileName, Folder() + "sub/second.axo");
    EXPECT_EQ(files_.GetFile(2)->FileName, Folder() + "sub/third.axo");
    EXPECT_EQ(Skips(), (std::vector<bool>{false, false, false}));
    ASSERT_EQ(dialogs_->Calls().size(), 3u);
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
    const Case cases[] = {
        {"first dialog cancelled: nothing, no message",
         [](TAxoDlgFake& f) { f.Cancel(); },
         err::kNamingCancelled,
         {},
         {},
         1},
        {"second cancelled, keep the named ones",
         [](TAxoDlgFake& f) { f.ChooseFile("one.axo").Cancel().Press(TMsgDlgBtn::mbYes); },
         -1,
         {false, true, true},
         {"one.axo"},
         3},
        {"second cancelled, keep nothing: the name test's empty file goes too",
         [](TAxoDlgFake& f) { f.ChooseFile("one.axo").Cancel().Press(TMsgDlgBtn::mbNo); },
         err::kNamingCancelled,
         {},
         {},
         3},
    };
    for (const auto& c : cases) {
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
    dialogs_->ChooseFile(Folder() + "nowhere/a.axo")
        .PressEnter()
        .ChooseFile(Folder() + "b.axo")
        .ChooseFile("b.axo")
        .PressEnter();
    Ask();
    EXPECT_EQ(Skips(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(files_.GetFile(1)->FileName, Folder() + "b.axo");
    ASSERT_EQ(dialogs_->Calls().size(), 5u);
    EXPECT_EQ(dialogs_->Calls()[1].Message.Text, "Datei [" + Folder() + "nowhere/a.axo] kann nicht erstellt werden !");
    EXPECT_EQ(dialogs_->Calls()[1].Message.Type, TMsgDlgType::mtError);
    // The same name twice in one save would overwrite the first file.
    EXPECT_EQ(dialogs_->Calls()[4].Message.Text, "Datei [" + Folder() + "b.axo] kann nicht erstellt werden !");
    EXPECT_EQ(DiskFiles(), std::vector<std::string>{"b.axo"});
}

}  // namespace
}  // namespace axo::reader
