// The read-out road to the data files: the start-up action, the wizard from the port box to the
// finish page with the files checked sample by sample, the AXO40's merged recordings, the naming
// flows of the window, failed saves, a window that goes at the save, and the follow-up programs.
#include "support_reader.h"

#include "common/uCloseOnSignal.h"
#include "common/uFiles1V1.h"
#include "common/uLanguage1V2.h"
#include "common/uSettingsValues.h"
#include "common/uWinTools1V4.h"
#include "datafiles/uMemory.h"
#include "datafiles/uSaveFileThread.h"
#include "link/uAxoPortList.h"
#include "link/uJobEvents.h"
#include "loggers/axo40/uAXO40.h"
#include "loggers/axo42/uAXO42.h"
#include "loggers/axo880/uAXO880.h"
#include "platform/uMessages.h"
#include "platform/uThread.h"
#include "programs/reader/uReaderLoggers.h"
#include "programs/reader/uReaderTexts.h"
#include "tests/support/support_files.h"
#include "tests/support/support_jobs.h"
#include "tests/support/support_late.h"
#include "tests/support/support_process.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

namespace axo::reader::test {
namespace {

constexpr uint8_t kCmdHello = 0;

// Days since 2000-01-01 of a logger time in 1/512 s.
double Days(uint64_t units)
{
    return TicksToDays(static_cast<int64_t>(units) * kTicksPerUnit);
}

// The physical value the family's read-out makes of a raw word, from the logger record it read.
float Physical(TReaderFamily family, int channel, uint16_t raw)
{
    const auto word = static_cast<int16_t>(raw);
    switch (family) {
    case TReaderFamily::Axo880: return axo880::RawToPhys(axo880::AXOList()[0], channel, word);
    case TReaderFamily::Axo42: return axo42::DecodeRaw(axo42::AXOList()[0], channel, word);
    case TReaderFamily::Axo40: break;
    }
    return axo40::DecodeRaw(axo40::AXOList()[0], channel, word);
}

// The system's reason why no file can be made in the folder; empty when one can.
std::string CreateFailure(const std::string& folder)
{
    const std::string probe = folder + "probe.axo";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

using axo::test::WriteText;

using axo::test::TFileSizeLimit;

// A save that holds on until told to stop, then ends without a word, as one whose event comes too late.
class THangingSave : public TThread {
protected:
    void Execute() override
    {
        while (SleepMs(10)) {
        }
    }
};

TJobHandle StartHangingSave(TWindowHandle, TTextCallback, TTextCallback, std::shared_ptr<TFiles>)
{
    auto thread = std::make_shared<THangingSave>();
    TJobHandle handle = thread->Handle();
    thread->Resume();
    return handle;
}

// Relays the reader thread's messages and queues a close right behind the data read's done event.
class TCloseBehindTheRead {
public:
    explicit TCloseBehindTheRead(std::function<void()> close) : state_(std::make_shared<TState>())
    {
        state_->Close = std::move(close);
        handle_ = RegisterMessageTarget([state = state_](const TMessage& m) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [state, m] { Forward(state, m); }, Qt::QueuedConnection);
        });
    }
    ~TCloseBehindTheRead()
    {
        UnregisterMessageTarget(handle_);
        state_->Close = nullptr;
    }
    TCloseBehindTheRead(const TCloseBehindTheRead&) = delete;
    TCloseBehindTheRead& operator=(const TCloseBehindTheRead&) = delete;

    TStartReadJob Wrap(TStartReadJob start)
    {
        return
            [state = state_, handle = handle_, start](TWindowHandle window, const std::string& port, TTextCallback log,
                                                      TReaderJob job, std::shared_ptr<TModuls> loggers) {
                state->Window = window;
                return start(handle, port, std::move(log), job, std::move(loggers));
            };
    }

private:
    struct TState {
        TWindowHandle Window = TWindowHandle::None;
        std::function<void()> Close;
    };
    static void Forward(const std::shared_ptr<TState>& state, const TMessage& m)
    {
        PostMessage(state->Window, m.Msg, m.WParam, m.LParam);
        if (m.Msg == kMsgJob && m.WParam == evJobDone && JobOf<TReaderJob>(m.LParam) == TReaderJob::jobReadData)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state] {
                    if (state->Close)
                        state->Close();
                },
                Qt::QueuedConnection);
    }

    std::shared_ptr<TState> state_;
    TWindowHandle handle_ = TWindowHandle::None;
};

bool SameValue(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// The file holds exactly the samples of the recordings, in time order, one row per sample: the
// sample's channel carries its value, the other channel the missing value.
void ExpectSamples(TReaderFamily family, const std::string& fileName, const std::vector<sim::TRecordingSpec>& recs)
{
    SCOPED_TRACE(fileName);
    const TDataFileContent c = ReadDataFile(fileName);
    ASSERT_TRUE(c.Valid);
    std::vector<sim::TSampleSpec> samples;
    for (const auto& r : recs)
        samples.insert(samples.end(), r.Samples.begin(), r.Samples.end());
    std::stable_sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.Time < b.Time; });
    const auto first = static_cast<uint64_t>(samples.front().Time);
    EXPECT_DOUBLE_EQ(c.StartDays, Days(first));
    ASSERT_EQ(c.Names.size(), 2u) << "channels 0 and 7";
    ASSERT_EQ(c.Rows.size(), samples.size());
    for (size_t k = 0; k < samples.size(); ++k) {
        const auto& s = samples[k];
        const auto& row = c.Rows[k];
        EXPECT_DOUBLE_EQ(row.Time, TicksToDays((s.Time - static_cast<int64_t>(first)) * kTicksPerUnit)) << k;
        const float value = Physical(family, s.Channel, s.Raw);
        const size_t col = s.Channel == 0 ? 0 : 1;
        EXPECT_TRUE(SameValue(row.Values[col], value)) << k << ": " << row.Values[col] << " " << value;
        EXPECT_TRUE(std::isnan(row.Values[1 - col])) << k;
    }
}

class ReaderSave : public WizardTest {
protected:
    std::vector<std::string> Started(const std::string& program) const
    {
        std::vector<std::string> out;
        for (const auto& s : launcher_->Started)
            if (GetFileName(s.first) == program)
                out.push_back(s.second.front());
        return out;
    }
};

TEST_F(ReaderSave, StartupActionReadsAndSavesWithoutASearch)
{
    TSimRig rig(TReaderFamily::Axo880, 777001);
    rig.AddRecording(kStart - 512 * 3600, 10);
    const auto newest = rig.AddRecording(kStart, 12);
    RegReader().FileMode = 0;
    SetCommandLine({"r:r", "p:" + rig.Port()});
    MakeWindow(TReaderFamily::Axo880).show();
    EXPECT_EQ(Window().PageIndex(), pgProgressIndex) << "the read is armed for the first idle moment";
    ASSERT_TRUE(WaitForPage(pgFinishIndex));
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"AXO777001_240305_140709.axo"});
    EXPECT_EQ(ResultLines(), std::vector<std::string>{DataDir() + "AXO777001_240305_140709.axo"});
    ExpectSamples(TReaderFamily::Axo880, DataDir() + DataFiles()[0], {newest});
    EXPECT_EQ(rig.RequestsOf(kCmdHello), 0) << "no port search probed the logger";
    EXPECT_TRUE(PortSearchResults().Empty());
    EXPECT_TRUE(dialogs_->Calls().empty());
}

TEST_F(ReaderSave, ReportPageAndBaudLabelOfAStartupRead)
{
    struct Case {
        std::vector<std::string> extraArgs;
        const char* baudLabel;
    };
    const Case cases[] = {
        {{}, "BR= 115200 /1"},
        {{"b:l"}, "BR= 9600 /1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baudLabel);
        NextCase();
        TSimRig rig(TReaderFamily::Axo880, 31337);
        rig.AddRecording(kStart, 6);
        RegReader().FileMode = 0;
        RegReader().Report = true;
        std::vector<std::string> args{"r:r", "p:" + rig.Port()};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        SetCommandLine(args);
        MakeWindow(TReaderFamily::Axo880);
        EXPECT_TRUE(Button("btnStartReport")->isVisibleTo(Window().findChild<QWidget*>("pgStart")));
        ASSERT_TRUE(WaitForPage(pgFinishIndex));
        EXPECT_EQ(Window().findChild<QLabel*>("lblBaudrate")->text().toStdString(), c.baudLabel);
        // The log lines of both threads arrive in the order they were written.
        const auto report = Lines(Window().findChild<QPlainTextEdit*>("oedReport"));
        const auto at = [&](const char* line) {
            return std::find(report.begin(), report.end(), line) - report.begin();
        };
        const auto info = at("**** READ INFO ****");
        const auto data = at("**** READ DATA ****");
        const auto save = at("**** SAVE DATA ****");
        EXPECT_LT(info, data);
        EXPECT_LT(data, save);
        EXPECT_LT(save, static_cast<std::ptrdiff_t>(report.size()));
        EXPECT_EQ(report.back(), "values to save : 6");
    }
}

TEST_F(ReaderSave, NothingChosenIsNoRecordsToSave)
{
    TSimRig rig(TReaderFamily::Axo880, 8080);
    rig.AddRecording(kStart, 4);
    dialogs_->PressEnter();
    MakeWindow(TReaderFamily::Axo880);
    Window().StartReader(rig.Port(), rig.Port());
    ASSERT_TRUE(WaitForPage(pgInfoIndex));
    Click("btnInfoDeselect");
    Click("btnInfoOK");
    ASSERT_TRUE(WaitForPage(pgStartIndex));
    ASSERT_EQ(dialogs_->Calls().size(), 1u);
    EXPECT_EQ(dialogs_->Calls()[0].Message.Text, "Keine Records vorhanden !");
    EXPECT_EQ(rig.PageReads(1056), 0);
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(ReaderSave, WizardFromThePortBoxToTheFinishPage)
{
    for (const auto family : {TReaderFamily::Axo880, TReaderFamily::Axo42}) {
        SCOPED_TRACE(ReaderConfig(family).ApplicationTitle);
        NextCase();
        TSimRig rig(family, 4242);
        // Both recordings start in the same second: the second file gets "_1".
        const auto older = rig.AddRecording(kStart, 9, 300);
        const auto newer = rig.AddRecording(kStart + 300, 7, 400);
        rig.Register();
        MakeWindow(family).show();
        ASSERT_TRUE(WaitForPorts(1));
        Click("btnStart");
        ASSERT_TRUE(WaitForPage(pgInfoIndex));
        auto* list = Window().findChild<QTreeWidget*>("lvwInfoRecords");
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "1");
        EXPECT_EQ(list->topLevelItem(1)->text(3), "1") << "one page";
        EXPECT_EQ(list->topLevelItem(1)->text(4), "OK");
        Click("btnInfoSelect");
        Click("btnInfoOK");
        ASSERT_TRUE(WaitForPage(pgFinishIndex));
        const std::vector<std::string> names{"AXO4242_240305_140709.axo", "AXO4242_240305_140709_1.axo"};
        EXPECT_EQ(DataFiles(), names);
        EXPECT_EQ(ResultLines(), (std::vector<std::string>{DataDir() + names[0], DataDir() + names[1]}));
        ExpectSamples(family, DataDir() + names[0], {newer});
        ExpectSamples(family, DataDir() + names[1], {older});
        EXPECT_TRUE(dialogs_->Calls().empty());
        Click("btnFinishOk");
        EXPECT_EQ(Window().PageIndex(), pgStartIndex);
    }
}

// A full read-out of two recordings of several pages each whose page answers the line holds up or
// loses: every late answer comes within the quiet times of its retry, so each is accounted for, the
// read-out goes on and both files hold every sample exactly.
TEST_F(ReaderSave, LateAndLostPageAnswersStillSaveBothFilesExactly)
{
    constexpr uint8_t kReadMemory = 11;
    // The read deadline of a page's answer in the logger's port mode: 500 ms and 1 ms a byte.
    constexpr int64_t kPageDeadlineMs = 500 + 1056;
    struct Case {
        const char* what;
        std::vector<sim::TFaultKind> kinds;
        int64_t lateMs;
    };
    const Case cases[] = {
        {"two page answers 1.2 times late", {sim::TFaultKind::Late, sim::TFaultKind::Late},
         axo::test::LateMs(1.2, kPageDeadlineMs)},
        {"a lost page answer, then a late one", {sim::TFaultKind::Silence, sim::TFaultKind::Late},
         axo::test::LateMs(1.2, kPageDeadlineMs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        TSimRig rig(TReaderFamily::Axo880, 5151);
        const auto older = rig.AddRecording(kStart, 700, 300);
        const auto newer = rig.AddRecording(kStart + 512 * 3600, 600, 400);
        MakeWindow(TReaderFamily::Axo880);
        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgInfoIndex));
        // The second memory read of the data read, and the one after its retry; the rest come in time.
        for (size_t k = 0; k < c.kinds.size(); ++k) {
            sim::TFault f(c.kinds[k], 1, kReadMemory, 0, c.lateMs);
            f.After = 1;
            rig.Peer().InjectFault(f);
        }
        Click("btnInfoSelect");
        Click("btnInfoOK");
        ASSERT_TRUE(WaitForPage(pgFinishIndex));
        ASSERT_EQ(DataFiles().size(), 2u) << (dialogs_->Calls().empty() ? "" : dialogs_->Last().Message.Text);
        EXPECT_TRUE(dialogs_->Calls().empty());
        ExpectSamples(TReaderFamily::Axo880, ResultLines().at(0), {newer});
        ExpectSamples(TReaderFamily::Axo880, ResultLines().at(1), {older});
        // Each fault met a page request, which the read-out asked again right after.
        int retried = 0;
        const auto requests = rig.Peer().Requests();
        for (size_t k = 1; k < requests.size(); ++k)
            retried += (requests[k][0] & 0x3F) == kReadMemory && requests[k] == requests[k - 1];
        EXPECT_EQ(retried, 2);
        ASSERT_TRUE(rig.Peer().WaitForHeldAnswers(std::chrono::seconds(30)));
    }
}

TEST_F(ReaderSave, Axo40MergesContinuingRecordingsWithoutAList)
{
    TSimRig rig(TReaderFamily::Axo40, 4040);
    const auto first = rig.AddRecording(kStart, 6, 500);
    const auto second = rig.AddRecording(kStart + 10 * kMinute, 6, 700);
    MakeWindow(TReaderFamily::Axo40);
    Window().StartReader(rig.Port(), rig.Port());
    ASSERT_TRUE(WaitForPage(pgFinishIndex));
    // Named after the earliest first sample, here that of channel 0.
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"AXO4040_240305_140709.axo"});
    ExpectSamples(TReaderFamily::Axo40, DataDir() + DataFiles()[0], {first, second});
}

TEST_F(ReaderSave, DataFileHoldsTheMeasuredClockOffset)
{
    TSimRig rig(TReaderFamily::Axo40, 4141);
    rig.SetClockAhead(3600);
    rig.AddRecording(kStart, 6);
    MakeWindow(TReaderFamily::Axo40);
    Window().StartReader(rig.Port(), rig.Port());
    ASSERT_TRUE(WaitForPage(pgFinishIndex));
    ASSERT_EQ(DataFiles().size(), 1u);
    const TDataFileContent c = ReadDataFile(DataDir() + DataFiles()[0]);
    ASSERT_TRUE(c.Valid);
    // PC minus logger, whole seconds; the logger's clock counts whole seconds, so the PC's
    // fraction may take one off.
    ASSERT_EQ(c.ClockOffsets.size(), 2u) << "channels 0 and 7";
    for (const double offset : c.ClockOffsets) {
        EXPECT_GE(offset, -3600.0);
        EXPECT_LE(offset, -3599.0);
        EXPECT_EQ(offset, std::trunc(offset));
    }
}

TEST_F(ReaderSave, AskedNamesAndTheirCancels)
{
    struct Case {
        const char* what;
        std::function<void(TAxoDlgFake&)> script;
        int page;
        std::vector<std::string> disk;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"both named",
         [](TAxoDlgFake& f) { f.ChooseFile("eins.axo").ChooseFile("zwei"); },
         pgFinishIndex,
         {"eins.axo", "zwei.axo"},
         {}},
        {"first dialog cancelled: nothing saved, no message", [](TAxoDlgFake& f) { f.Cancel(); }, pgStartIndex, {}, {}},
        {"second cancelled, keep the first",
         [](TAxoDlgFake& f) { f.ChooseFile("eins.axo").Cancel().Press(TMsgDlgBtn::mbYes); },
         pgFinishIndex,
         {"eins.axo"},
         {"Sollen bereits benannte Dateien gespeichert werden ?"}},
        {"second cancelled, keep nothing: no empty file stays",
         [](TAxoDlgFake& f) { f.ChooseFile("eins.axo").Cancel().Press(TMsgDlgBtn::mbNo); },
         pgStartIndex,
         {},
         {"Sollen bereits benannte Dateien gespeichert werden ?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        RegReader().FileMode = 2;
        TSimRig rig(TReaderFamily::Axo880, 5151);
        rig.AddRecording(kStart, 4);
        rig.AddRecording(kStart + kMinute, 4);
        c.script(*dialogs_);
        MakeWindow(TReaderFamily::Axo880);
        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgInfoIndex));
        Click("btnInfoSelect");
        Click("btnInfoOK");
        ASSERT_TRUE(WaitForPage(c.page));
        EXPECT_EQ(dialogs_->Pending(), 0u);
        EXPECT_EQ(DataFiles(), c.disk);
        std::vector<std::string> messages;
        for (const auto& call : dialogs_->Calls())
            if (call.Kind == TDialogCall::TKind::Message)
                messages.push_back(call.Message.Text);
        EXPECT_EQ(messages, c.messages);
    }
}

// A data file that cannot be created or written, named by the program or by the user, says so in
// the window's language with the file's name, and the system's reason on a line of its own; nothing
// is left under the name, nor a temporary beside it.
TEST_F(ReaderSave, FailedSaveNamesTheFileAndTheReasonInTheWindowsLanguage)
{
    const std::string stem = "AXO6161_240305_140709.axo";
    const char* const kCannotBeCreated[] = {"Datei [%s] kann nicht erstellt werden !", "File [%s] cannot be created!",
                                            "Impossible de créer le fichier [%s] !"};
    struct Case {
        const char* what;
        int fileMode;                         // 0: named by the program, 2: by the user
        std::function<std::string()> folder;  // the data folder, made ready
        std::string name;                     // the user's name (in that folder when relative); "" the proposal
        std::string reason;                   // the system's text
        std::vector<std::string> left;        // in the test's data folder afterwards
        rlim_t sizeLimit = RLIM_INFINITY;
    };
    const Case cases[] = {
        {"the data folder is missing", 0, [&] { return DataDir() + "gone/"; }, "", "No such file or directory", {}},
        {"the data folder lies under a file", 0,
         [&] {
             WriteText(DataDir() + "plain", "x");
             return DataDir() + "plain/data/";
         },
         "", "Not a directory", {"plain"}},
        // Not a folder made read-only by its mode bits: root writes there all the same.
        {"the data folder takes no file, not even from root", 0, [] { return std::string("/sys/"); }, "",
         CreateFailure("/sys/"), {}},
        {"the file system fills up during the write", 0, [&] { return DataDir(); }, "", "File too large", {}, 16},
        {"a name of the user in a folder that takes no file", 2, [] { return std::string("/sys/"); }, "",
         CreateFailure("/sys/"), {}},
        {"a name of the user below a file", 2,
         [&] {
             WriteText(DataDir() + "plain", "x");
             return DataDir();
         },
         "plain/a.axo", "Not a directory", {"plain"}},
        {"a name of the user that fills up", 2, [&] { return DataDir(); }, "", "File too large", {}, 16},
        // A link to the device, as the save dialog gives a name without the extension one.
        {"a name of the user on a full device", 2,
         [&] {
             std::filesystem::create_symlink(axo::test::SafeDevice("/dev/full"), DataDir() + "full.axo");
             return DataDir();
         },
         "full.axo", "No space left on device", {"full.axo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.reason.empty())
            continue;  // this machine's folder takes new files: nothing to try
        for (int language = 0; language < 3; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            NextCase();
            ResetLanguageModule();
            ApplyLanguage(ReaderLanguageTable(), language);
            TSimRig rig(TReaderFamily::Axo880, 6161);
            rig.AddRecording(kStart, 4);
            RegReader().FileMode = c.fileMode;
            const std::string folder = c.folder();
            RegMain().FileDir = folder;
            const std::string file = c.name.empty() ? folder + stem : c.name.starts_with('/') ? c.name : folder + c.name;
            if (c.fileMode == 2)
                dialogs_->ChooseFile(file);
            dialogs_->PressEnter();
            MakeWindow(TReaderFamily::Axo880);
            bool ended = false;
            {
                const TFileSizeLimit limit(c.sizeLimit);
                Window().StartReader(rig.Port(), rig.Port());
                if (c.fileMode == 2) {
                    ASSERT_TRUE(WaitForPage(pgInfoIndex));
                    Click("btnInfoOK");
                }
                // The read and the save end with the box: the start page after a failed save, the
                // finish page after a name the test refused (the file is passed over).
                ended = WaitUntil([&] {
                    return Resting() &&
                           (Window().PageIndex() == pgStartIndex || Window().PageIndex() == pgFinishIndex);
                });
            }
            ASSERT_TRUE(ended);
            std::vector<TMessageRequest> boxes;
            for (const auto& call : dialogs_->Calls())
                if (call.Kind == TDialogCall::TKind::Message)
                    boxes.push_back(call.Message);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtError);
            std::string head = kCannotBeCreated[language];
            head.replace(head.find("%s"), 2, file);
            EXPECT_EQ(boxes[0].Text, head + "\n" + c.reason);
            EXPECT_EQ(DataFiles(), c.left) << "nothing under the name, no temporary beside it";
            EXPECT_FALSE(FileExists(folder + stem));
            EXPECT_TRUE(launcher_->Started.empty());
        }
    }
    ResetLanguageModule();
}

// Under a file-size limit of the shell (ulimit -f), with the signal at its default as a shell
// leaves it: from the program's first step the limit makes a write error, so the save fails with its
// message and removes its temporary instead of the process ending by SIGXFSZ. In a process of its
// own, as the limit and the signal's handling stay for the process.
TEST_F(ReaderSave, UnderAFileSizeLimitTheSaveFailsWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::signal(SIGXFSZ, SIG_DFL);
            TCloseOnSignal::CatchFromStart();
            TSimRig rig(TReaderFamily::Axo880, 6161);
            rig.AddRecording(kStart, 4);
            RegReader().FileMode = 0;
            RegMain().FileDir = DataDir();
            dialogs_->PressEnter();
            MakeWindow(TReaderFamily::Axo880);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 16;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Window().StartReader(rig.Port(), rig.Port());
            const bool failed = WaitForPage(pgStartIndex);
            const std::string expected =
                "Datei [" + DataDir() + "AXO6161_240305_140709.axo] kann nicht erstellt werden !\nFile too large";
            const bool said = dialogs_->Calls().size() == 1 && dialogs_->Calls()[0].Message.Text == expected;
            std::_Exit(failed && said && DataFiles().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ReaderSave, NoEmptyFileStaysWhenTheWindowGoesAtTheHandOverToTheSave)
{
    std::unique_ptr<TCloseBehindTheRead> relay;
    struct Case {
        const char* what;
        int fileMode;
        std::function<void()> arrange;  // before the window is made
        std::function<void()> leave;    // once the read has started: the window goes
    };
    const Case cases[] = {
        {"closed as the read hands over", 0,
         [&] {
             relay = std::make_unique<TCloseBehindTheRead>([this] { Window().close(); });
             const TReaderConfig& config = ReaderConfig(TReaderFamily::Axo880);
             services_.StartReadJob = relay->Wrap(DefaultReaderServices(config).StartReadJob);
         },
         [&] {
             ASSERT_TRUE(WaitUntil([&] { return !Window().isVisible() && !Window().ReaderRunning(); }));
             EXPECT_FALSE(Window().SaverRunning()) << "a closed window starts no save";
             EXPECT_TRUE(DataFiles().empty()) << "before the window is destroyed";
         }},
        {"closed while the name is asked", 2,
         [&] {
             dialogs_->OnShow = [this](const TDialogCall& call) {
                 if (call.Kind == TDialogCall::TKind::File)
                     Window().close();
             };
             dialogs_->ChooseFile("eins.axo");
         },
         [&] {
             ASSERT_TRUE(WaitForPage(pgInfoIndex));
             Click("btnInfoOK");
             ASSERT_TRUE(WaitUntil(
                 [&] { return !Window().isVisible() && !Window().ReaderRunning() && dialogs_->Pending() == 0; }));
             EXPECT_FALSE(Window().SaverRunning()) << "a closed window starts no save";
             EXPECT_TRUE(DataFiles().empty()) << "before the window is destroyed";
         }},
        {"destroyed while the save runs", 0, [&] { services_.StartSaveJob = &StartHangingSave; },
         [&] { ASSERT_TRUE(WaitUntil([&] { return Window().SaverRunning(); })); }},
        {"closed while the save runs, the close timer ends it", 0, [&] { services_.StartSaveJob = &StartHangingSave; },
         [&] {
             ASSERT_TRUE(WaitUntil([&] { return Window().SaverRunning(); }));
             EXPECT_FALSE(Window().close());
             ASSERT_TRUE(WaitUntil([&] { return !Window().isVisible(); }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        TSimRig rig(TReaderFamily::Axo880, 7373);
        const axo::test::TEndJobsOnExit endJobs;  // before the logger goes
        rig.AddRecording(kStart, 4);
        RegReader().FileMode = c.fileMode;
        c.arrange();
        MakeWindow(TReaderFamily::Axo880).show();
        Window().StartReader(rig.Port(), rig.Port());
        c.leave();
        DropWindow();
        relay.reset();
        dialogs_->OnShow = nullptr;
        if (HasFatalFailure())
            return;
        EXPECT_EQ(DataFiles(), std::vector<std::string>{}) << "no empty file stays";

        // The next save of that recording gets the name as if nothing had been reserved.
        services_ = {};
        services_.Launcher = launcher_;
        RegReader().FileMode = 0;
        MakeWindow(TReaderFamily::Axo880);
        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgFinishIndex));
        EXPECT_EQ(DataFiles(), std::vector<std::string>{"AXO7373_240305_140709.axo"});
    }
}

TEST_F(ReaderSave, TwelveFilesStartTwelveConvertersAndTenViewers)
{
    struct Case {
        const char* what;
        std::set<std::string> present;
        size_t converters;
        size_t viewers;
    };
    const Case cases[] = {
        {"both programs beside the reader", {"axo2csv", "axo_viewer"}, 12, 10},
        {"converter missing: it is not started, nothing is said", {"axo_viewer"}, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        RegReader().OutputMode = 3;
        RegReader().FileMode = 1;
        launcher_->Present.clear();
        for (const auto& p : c.present)
            launcher_->Present.insert(ProgramDir() + p);
        TSimRig rig(TReaderFamily::Axo880, 1212);
        for (int i = 0; i < 12; ++i)
            rig.AddRecording(kStart + static_cast<uint64_t>(i) * kMinute, 2);
        MakeWindow(TReaderFamily::Axo880);
        Window().StartReader(rig.Port(), rig.Port());
        ASSERT_TRUE(WaitForPage(pgInfoIndex));
        Click("btnInfoSelect");
        Click("btnInfoOK");
        ASSERT_TRUE(WaitForPage(pgFinishIndex));
        ASSERT_EQ(DataFiles().size(), 12u);
        const auto converters = Started("axo2csv");
        const auto viewers = Started("axo_viewer");
        EXPECT_EQ(converters.size(), c.converters);
        EXPECT_EQ(viewers.size(), c.viewers);
        const std::vector<std::string> results = ResultLines();
        ASSERT_EQ(results.size(), 12u);
        for (size_t i = 0; i < converters.size(); ++i)
            EXPECT_EQ(converters[i], results[i]) << "in the order of the list";
        for (size_t i = 0; i < viewers.size(); ++i)
            EXPECT_EQ(viewers[i], results[i]) << "the first ten";
        EXPECT_TRUE(dialogs_->Calls().empty());
    }
}

}  // namespace
}  // namespace axo::reader::test
