// The program from a shell: exactly two arguments convert on the offscreen platform and the
// exit code is the status in the 8 bits a process keeps; every kind of output name is written the
// way it asks for or refused; a signal to end works like the window's close button.
#include "platform/uProcess.h"
#include "programs/tools/axo2awd/uAwdProgram.h"
#include "programs/tools/axo2awd/uAwdTexts.h"
#include "tests/programs/tools/axo2awd/support_awd.h"
#include "tests/support/support_process.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace axo::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Runs the program on the two arguments with its settings in the folder; stderr is handed back.
struct TProgram {
    QProcess Process;
    // forward: its output goes to the test's own, so a pipe never fills while the test waits.
    TProgram(const std::string& in, const std::string& out, const std::string& registry, bool forward = false)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("AXO_REGISTRY_DIR", QString::fromStdString(registry));
        Process.setProcessEnvironment(env);
        if (forward)
            Process.setProcessChannelMode(QProcess::ForwardedChannels);
        Process.start(AXO2AWD_PROGRAM, {QString::fromStdString(in), QString::fromStdString(out)});
    }
    // The exit code once it ended by itself; -1 after a crash or a hang.
    int Wait()
    {
        if (!Process.waitForFinished(120'000) || Process.exitStatus() != QProcess::NormalExit)
            return -1;
        return Process.exitCode();
    }
    std::string Errors() { return Process.readAllStandardError().toStdString(); }
};

struct TExitCase {
    const char* Name;
    int Status;
    int ExitCode;
    // Prepares the folder; returns the two arguments.
    std::function<std::pair<std::string, std::string>(TScratchDir&)> Setup;
};

const Bytes kFile = DataFile({Strings(6, {"ACC dx"}), Data({Row(0, {20})})});

const TExitCase kExits[] = {
    {"Converted", 1, 1,
     [](TScratchDir& d) {
         WriteFileBytes(d.File("a.axo"), kFile);
         return std::pair{d.File("a.axo"), d.File("a.awd")};
     }},
    {"NotADataFile", 1000, 232,
     [](TScratchDir& d) {
         WriteFileBytes(d.File("t.axo"), {'t'});
         return std::pair{d.File("t.axo"), d.File("t.awd")};
     }},
    {"SameFile", 1001, 233,
     [](TScratchDir& d) {
         return std::pair{d.File("a.axo"), d.File("a.axo")};
     }},
    {"MissingInput", 1002, 234,
     [](TScratchDir& d) {
         return std::pair{d.File("m.axo"), d.File("m.awd")};
     }},
    {"HeaderCannotBeReadToItsEnd", 1002, 234,
     [](TScratchDir& d) {
         WriteFileBytes(d.File("h.axo"), ZlibCompress(Block(0, Concat({Bytes{20, 0}, Bytes(13, 'B')}))));
         return std::pair{d.File("h.axo"), d.File("h.awd")};
     }},
    {"OutputFolderMissing", 1003, 235,
     [](TScratchDir& d) {
         WriteFileBytes(d.File("a.axo"), kFile);
         return std::pair{d.File("a.axo"), d.File("no/a.awd")};
     }},
};

class ExitCode : public ::testing::TestWithParam<TExitCase> {};

TEST_P(ExitCode, IsTheStatusIn8Bits)
{
    const TExitCase& c = GetParam();
    EXPECT_EQ(awd::ExitCodeOf(c.Status), c.ExitCode);
    TScratchDir dir;
    const auto [in, out] = c.Setup(dir);
    TProgram p(in, out, dir.File("registry"));
    EXPECT_EQ(p.Wait(), c.ExitCode) << p.Errors();
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitCode, ::testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.Name); });

// A file-size limit of the shell (ulimit -f) makes the write fail as a full disk does: the program
// is not ended by SIGXFSZ, it names the output and the system's reason and leaves no temporary.
TEST(AwdFileSizeLimit, FailsWithItsMessageAndLeavesNoTemporary)
{
    TScratchDir dir;
    // 200000 bytes of lines where 100000 fit.
    std::vector<Bytes> blocks{StartTime(3000.5), Strings(3, {"AXO4711"}), Strings(6, {"ACC dx"})};
    blocks.insert(blocks.end(), 500, Data(std::vector<Bytes>(100, Row(0, {20}))));
    WriteFileBytes(dir.File("in.axo"), DataFile(blocks));
    const std::string out = dir.File("out.awd");
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AXO_REGISTRY_DIR", QString::fromStdString(dir.File("registry")));
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] {
        // As a shell's limit comes: the signal at its default, whatever this test process does.
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(AXO2AWD_PROGRAM, {QString::fromStdString(dir.File("in.axo")), QString::fromStdString(out)});
    ASSERT_TRUE(p.waitForFinished(120'000));
    const std::string errors = p.readAllStandardError().toStdString();
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal\n" << errors;
    EXPECT_EQ(p.exitCode(), awd::ExitCodeOf(awd::awdFailed)) << errors;
    EXPECT_NE(errors.find("FEHLER !\n" + out + ": " + std::strerror(EFBIG)), std::string::npos) << errors;
    Lines left = dir.Entries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (Lines{"in.axo", "registry"})) << "no output, no temporary";
}

// ---------------------------------------------------------------- kinds of output

// A FIFO whose reader takes the first bytes a writer sends and leaves, as `head -c 10` does.
class TLeavingReader {
public:
    explicit TLeavingReader(std::string path) : path_(std::move(path))
    {
        if (::mkfifo(path_.c_str(), 0600) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make the FIFO " + path_);
        // Open before the writer comes, so that it opens without waiting.
        const int reader = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        thread_ = std::thread([this, reader] { Take(reader); });
    }
    ~TLeavingReader()
    {
        Stop();
        ::close(stop_[0]);
        ::close(stop_[1]);
    }
    TLeavingReader(const TLeavingReader&) = delete;
    TLeavingReader& operator=(const TLeavingReader&) = delete;
    const std::string& Path() const { return path_; }
    // Ends the reader if it still waits for its first bytes; the bytes it took.
    std::string Stop()
    {
        if (thread_.joinable()) {
            [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
            thread_.join();
        }
        return got_;
    }

private:
    void Take(int reader)
    {
        pollfd p[2] = {{reader, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        while (::poll(p, 2, -1) < 0 && errno == EINTR) {
        }
        if (p[0].revents & POLLIN) {
            char buf[10];
            const ssize_t n = ::read(reader, buf, sizeof buf);
            if (n > 0)
                got_.assign(buf, static_cast<std::size_t>(n));
        }
        ::close(reader);
    }

    std::string path_;
    int stop_[2] = {-1, -1};
    std::string got_;
    std::thread thread_;
};

// A folder for one case: the input "in.axo", the output's kind, a FIFO and its reader where it has one.
struct TOutputRig {
    TScratchDir Dir{TScratchBase::ShortTmp};  // a socket's path is short
    std::optional<TFifo> Fifo;
    std::optional<TLeavingReader> Leaving;
    std::string In = Dir.File("in.axo");

    TOutputRig()
    {
        WriteFileBytes(In, DataFile({StartTime(3000.5), Strings(3, {"AXO4711"}), Strings(6, {"ACC dx"}),
                                     Data({Row(0, {20}), Row(1, {5})})}));
    }
    std::string File(const std::string& name) const { return Dir.File(name); }
    // Everything but the input and the settings.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names = Dir.Entries();
        std::erase_if(names, [](const std::string& n) { return n == "in.axo" || n == "registry"; });
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The input converted with channel 1, limit 10, gain 1, whatever the date and time formats.
void ExpectConverted(const Lines& lines)
{
    ASSERT_EQ(lines.size(), 9u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "QRT");
    EXPECT_EQ(lines[5], "v4711");
    EXPECT_EQ(lines[7], "20");
    EXPECT_EQ(lines[8], "0");
}

struct TOutputCase {
    const char* Name;
    std::function<std::string(TOutputRig&)> Setup;  // returns the output name
    int Status;
    // What the folder holds afterwards.
    std::function<void(TOutputRig&, const std::string& out)> Check;
    bool Unprivileged = false;  // run by a user without the superuser's rights
};

const TOutputCase kOutputs[] = {
    {"NewName", [](TOutputRig& r) { return r.File("new.awd"); }, awd::awdDone,
     [](TOutputRig& r, const std::string& out) {
         ExpectConverted(AwdLines(out));
         EXPECT_EQ(r.Entries(), Lines{"new.awd"}) << "no temporary file stays";
     }},
    {"ExistingFile",
     [](TOutputRig& r) {
         WriteText(r.File("old.awd"), std::string(5000, 'x'));
         ::chmod(r.File("old.awd").c_str(), 0640);
         return r.File("old.awd");
     },
     awd::awdDone,
     [](TOutputRig& r, const std::string& out) {
         ExpectConverted(AwdLines(out));
         EXPECT_EQ(ModeOf(out) & 07777, 0640u) << "the permission bits stay";
         EXPECT_EQ(r.Entries(), Lines{"old.awd"});
     }},
    {"SymbolicLink",
     [](TOutputRig& r) {
         WriteText(r.File("target.awd"), "old");
         fs::create_symlink("target.awd", r.File("link.awd"));
         return r.File("link.awd");
     },
     awd::awdDone,
     [](TOutputRig& r, const std::string& out) {
         EXPECT_TRUE(fs::is_symlink(out)) << "the link stays a link";
         ExpectConverted(AwdLines(r.File("target.awd")));
         EXPECT_EQ(r.Entries(), (Lines{"link.awd", "target.awd"}));
     }},
    {"HardLinkedFile",
     [](TOutputRig& r) {
         WriteText(r.File("one.awd"), "old");
         fs::create_hard_link(r.File("one.awd"), r.File("two.awd"));
         return r.File("one.awd");
     },
     awd::awdDone,
     [](TOutputRig& r, const std::string&) {
         ExpectConverted(AwdLines(r.File("one.awd")));
         ExpectConverted(AwdLines(r.File("two.awd")));
         EXPECT_EQ(r.Entries(), (Lines{"one.awd", "two.awd"}));
     }},
    {"Fifo", [](TOutputRig& r) { return r.Fifo.emplace(r.File("fifo.awd")).Path(); }, awd::awdDone,
     [](TOutputRig& r, const std::string& out) {
         ExpectConverted(AwdTextLines(r.Fifo->ReadAvailable()));
         EXPECT_TRUE(S_ISFIFO(ModeOf(out)));
         EXPECT_EQ(r.Entries(), Lines{"fifo.awd"});
     }},
    {"FifoWithoutAReader",
     [](TOutputRig& r) {
         EXPECT_EQ(::mkfifo(r.File("fifo.awd").c_str(), 0600), 0);
         return r.File("fifo.awd");
     },
     awd::awdOutputError,
     [](TOutputRig& r, const std::string& out) {
         EXPECT_TRUE(S_ISFIFO(ModeOf(out)));
         EXPECT_EQ(r.Entries(), Lines{"fifo.awd"});
     }},
    {"FifoWhoseReaderLeavesEarly",
     [](TOutputRig& r) {
         // Far more lines than the FIFO holds: the writer is still at work when the reader leaves.
         std::vector<Bytes> blocks{Strings(6, {"ACC dx"})};
         const Bytes rows = Data(std::vector<Bytes>(1000, Row(0, {20})));
         for (int i = 0; i < 100; ++i)
             blocks.push_back(rows);
         WriteFileBytes(r.In, DataFile(blocks));
         return r.Leaving.emplace(r.File("fifo.awd")).Path();
     },
     awd::awdFailed,
     [](TOutputRig& r, const std::string& out) {
         const std::string got = r.Leaving->Stop();
         EXPECT_FALSE(got.empty()) << "the reader had the first bytes";
         EXPECT_EQ(got, std::string("20\r\n20\r\n20").substr(0, got.size()));
         EXPECT_TRUE(S_ISFIFO(ModeOf(out)));
         EXPECT_EQ(r.Entries(), Lines{"fifo.awd"});
     }},
    {"DevNull", [](TOutputRig&) { return SafeDevice("/dev/null"); }, awd::awdDone,
     [](TOutputRig& r, const std::string& out) {
         EXPECT_TRUE(S_ISCHR(ModeOf(out)));
         EXPECT_TRUE(r.Entries().empty());
     }},
    {"DevFull", [](TOutputRig&) { return SafeDevice("/dev/full"); }, awd::awdFailed,
     [](TOutputRig& r, const std::string& out) {
         EXPECT_TRUE(S_ISCHR(ModeOf(out)));
         EXPECT_TRUE(r.Entries().empty());
     }},
    {"Folder",
     [](TOutputRig& r) {
         fs::create_directory(r.File("folder.awd"));
         return r.File("folder.awd");
     },
     awd::awdOutputError,
     [](TOutputRig& r, const std::string& out) {
         EXPECT_TRUE(fs::is_empty(out));
         EXPECT_EQ(r.Entries(), Lines{"folder.awd"});
     }},
    {"Socket",
     [](TOutputRig& r) {
         EXPECT_TRUE(MakeSocketFile(r.File("sock.awd")));
         return r.File("sock.awd");
     },
     awd::awdOutputError,
     [](TOutputRig& r, const std::string& out) {
         EXPECT_TRUE(S_ISSOCK(ModeOf(out)));
         EXPECT_EQ(r.Entries(), Lines{"sock.awd"});
     }},
    {"ReadOnlyFile",
     [](TOutputRig& r) {
         WriteText(r.File("ro.awd"), "keep me");
         ::chmod(r.File("ro.awd").c_str(), 0444);
         return r.File("ro.awd");
     },
     awd::awdOutputError,
     [](TOutputRig& r, const std::string& out) {
         EXPECT_EQ(ReadText(out), "keep me");
         EXPECT_EQ(ModeOf(out) & 07777, 0444u);
         EXPECT_EQ(r.Entries(), Lines{"ro.awd"});
     },
     true},
};

void PrintTo(const TOutputCase& c, std::ostream* os)
{
    *os << c.Name;
}

class OutputKind : public ::testing::TestWithParam<TOutputCase> {};

TEST_P(OutputKind, IsWrittenOrRefusedInTheWindowAndFromTheShell)
{
    const TOutputCase& c = GetParam();
    if (c.Unprivileged)
        AXO_RUN_UNPRIVILEGED();
    // As every program does from its start: a reader that leaves makes a write error, not the end.
    IgnoreBrokenPipes();
    {
        SCOPED_TRACE("conversion");
        TOutputRig rig;
        const std::string out = c.Setup(rig);
        const TConvertRun run = RunConversion({rig.In, out, 1, 10, 1});
        EXPECT_EQ(run.Status, c.Status);
        ASSERT_FALSE(run.Texts.empty());
        if (c.Status == awd::awdDone) {
            EXPECT_EQ(run.Texts.back(), "\"2\" Messwerte konvertiert.");
        } else {
            // The text of the failure, then the output's name and the system's reason.
            const std::string head = c.Status == awd::awdFailed
                                         ? "FEHLER !"
                                         : "FEHLER: Ausgabedatei \"" + out + "\" kann nicht geöffnet werden !";
            const std::string reasonAt = head + "\n" + out + ": ";
            EXPECT_TRUE(run.Texts.back().starts_with(reasonAt) && run.Texts.back().size() > reasonAt.size())
                << run.Texts.back();
        }
        c.Check(rig, out);
    }
    {
        SCOPED_TRACE("program");
        TOutputRig rig;
        const std::string out = c.Setup(rig);
        TProgram p(rig.In, out, rig.File("registry"));
        EXPECT_EQ(p.Wait(), awd::ExitCodeOf(c.Status)) << p.Errors();
        c.Check(rig, out);
        // From a shell a failure's text is on standard error too.
        const std::string errors = p.Errors();
        if (c.Status == awd::awdDone) {
            EXPECT_EQ(errors.find("FEHLER"), std::string::npos) << errors;
        } else {
            EXPECT_NE(errors.find((c.Status == awd::awdFailed ? "FEHLER !\n" : "FEHLER: Ausgabedatei \"") + out),
                      std::string::npos)
                << errors;
        }
        const std::string settings = rig.File("registry/HKEY_CURRENT_USER.reg");
        EXPECT_TRUE(fs::exists(settings) && ReadText(settings).find("\\axo2awd.exe]") != std::string::npos)
            << "the settings are saved";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OutputKind, ::testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------- a signal to end

// Waits for bytes from a FIFO's reader; false at its end (no writer left) or after a minute.
bool ReadSome(int fd, std::string& got)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 60'000) <= 0)
        return false;
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0)
        return false;
    got.append(buf, static_cast<std::size_t>(n));
    return true;
}

class EndSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndSignal, CancelsTheConversionKeepsItsLinesAndSavesTheSettings)
{
    TScratchDir dir(TScratchBase::ShortTmp);
    // Many blocks: each waits for the window, so the conversion runs long after the signal.
    std::vector<Bytes> blocks{Strings(6, {"ACC dx"})};
    const Bytes rows = Data(std::vector<Bytes>(100, Row(0, {20})));
    for (int i = 0; i < 3000; ++i)
        blocks.push_back(rows);
    WriteFileBytes(dir.File("big.axo"), DataFile(blocks));
    const TFifo out(dir.File("out.awd"));

    TProgram p(dir.File("big.axo"), out.Path(), dir.File("registry"), true);
    std::string got;
    // The first lines show the conversion running; the full pipe holds it until the signal is sent.
    ASSERT_TRUE(ReadSome(out.Reader(), got)) << "the conversion did not start";
    ASSERT_EQ(::kill(static_cast<pid_t>(p.Process.processId()), GetParam()), 0);
    while (ReadSome(out.Reader(), got)) {
    }
    EXPECT_EQ(p.Wait(), awd::awdCancelled);

    const Lines lines = AwdTextLines(got);
    EXPECT_GT(lines.size(), 1u);
    EXPECT_LT(lines.size(), 300000u) << "the conversion was cancelled";
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l == "20"; }))
        << "whole lines only, the last one included";
    EXPECT_NE(ReadText(dir.File("registry/HKEY_CURRENT_USER.reg")).find("\\axo2awd.exe]"), std::string::npos)
        << "the settings are saved";
}

// Waits for what a running program does to its folders, as long as it runs.
class TProgramWatch {
public:
    TProgramWatch(pid_t pid, const std::vector<std::string>& folders)
        : pidfd_(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))),
          inotify_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (pidfd_ < 0 || inotify_ < 0)
            throw std::runtime_error("cannot watch the program");
        for (const std::string& f : folders)
            if (::inotify_add_watch(inotify_, f.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE) < 0)
                throw std::runtime_error("cannot watch " + f);
    }
    ~TProgramWatch()
    {
        ::close(pidfd_);
        ::close(inotify_);
    }
    TProgramWatch(const TProgramWatch&) = delete;
    TProgramWatch& operator=(const TProgramWatch&) = delete;

    // True once the condition holds; false when the program ended first (or after two minutes).
    bool Until(const std::function<bool()>& condition)
    {
        for (;;) {
            if (condition())
                return true;
            pollfd p[2] = {{inotify_, POLLIN, 0}, {pidfd_, POLLIN, 0}};
            if (::poll(p, 2, 120'000) <= 0 || (p[1].revents & POLLIN))
                return condition();
            alignas(inotify_event) char buf[4096];
            while (::read(inotify_, buf, sizeof buf) > 0) {
            }
        }
    }

private:
    int pidfd_;
    int inotify_;
};

// A second signal while the program ends, with the conversion still at work on a regular file:
// the program is not killed on its way out and leaves what it wrote under the output's name.
TEST_P(EndSignal, OnceMoreWhileTheProgramEndsLeavesTheLinesUnderTheOutputsName)
{
    TScratchDir dir(TScratchBase::ShortTmp);
    const std::string registry = dir.File("registry");
    fs::create_directory(registry);
    const std::string settings = registry + "/HKEY_CURRENT_USER.reg";
    // The input is a FIFO that gives two buffers' worth of lines (16384 lines of 4 bytes each) and
    // then nothing more: the conversion waits in its read, past the window's end.
    const std::string in = dir.File("in.axo");
    ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
    const int feed = ::open(in.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    std::vector<Bytes> blocks{Strings(6, {"ACC dx"})};
    const Bytes rows = Data(std::vector<Bytes>(128, Row(0, {20})));
    for (int i = 0; i < 2 * 128; ++i)
        blocks.push_back(rows);
    const Bytes begun = DataFileBegun(blocks);
    ASSERT_LT(begun.size(), 65536u) << "the FIFO holds it all";
    ASSERT_EQ(::write(feed, begun.data(), begun.size()), static_cast<ssize_t>(begun.size()));
    constexpr std::size_t kWritten = 2 * 65536;

    const std::string out = dir.File("out.awd");
    TProgram p(in, out, registry, true);
    ASSERT_TRUE(p.Process.waitForStarted());
    const auto pid = static_cast<pid_t>(p.Process.processId());
    TProgramWatch watch(pid, {dir.Path(), registry});
    const auto temporary = [&]() -> std::string {
        for (const std::string& n : dir.Entries())
            if (n.starts_with("out.awd.~"))
                return dir.File(n);
        return {};
    };
    const auto size = [](const std::string& f) {
        std::error_code ec;
        const auto n = fs::file_size(f, ec);
        return ec ? std::uintmax_t{0} : n;
    };
    // Every line of the input is in the temporary file: the conversion waits for more input.
    ASSERT_TRUE(watch.Until([&] { return size(temporary()) == kWritten; })) << "the conversion did not run";
    ASSERT_FALSE(fs::exists(settings));
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    // The settings are saved as the window goes; the conversion still holds its output.
    ASSERT_TRUE(watch.Until([&] { return fs::exists(settings); })) << "the window did not close";
    ASSERT_FALSE(temporary().empty());
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    const int code = p.Wait();
    ::close(feed);

    // The window closed while the conversion was still at work: a cancel, never a success.
    EXPECT_EQ(code, awd::awdCancelled) << "ended normally, not by the signal";
    std::vector<std::string> entries = dir.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Lines{"in.axo", "out.awd", "registry"})) << "no temporary file stays";
    const Lines lines = AwdLines(out);
    EXPECT_EQ(lines.size(), kWritten / 4);
    EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l == "20"; }))
        << "whole lines only";
    EXPECT_NE(ReadText(settings).find("\\axo2awd.exe]"), std::string::npos) << "the settings are saved";
}

// A signal while the input waits for its writer, before a line is written: the code of a cancel,
// and the output as it was before (no file at a new name), with no temporary file left.
class SignalWhileTheInputWaits : public ::testing::TestWithParam<bool /* the output exists */> {};

TEST_P(SignalWhileTheInputWaits, ExitsAsCancelledAndLeavesTheOutputAlone)
{
    TScratchDir dir(TScratchBase::ShortTmp);
    const std::string in = dir.File("in.axo");
    ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
    // The writer stays: the conversion waits in its read for the next block.
    const int feed = ::open(in.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(feed, 0);
    const Bytes begun = DataFileBegun({StartTime(3000.5), Strings(3, {"AXO4711"})});
    ASSERT_EQ(::write(feed, begun.data(), begun.size()), static_cast<ssize_t>(begun.size()));
    const std::string out = dir.File("out.awd");
    const std::string old = "old lines\r\n";
    if (GetParam())
        WriteText(out, old);

    TProgram p(in, out, dir.File("registry"), true);
    ASSERT_TRUE(p.Process.waitForStarted());
    const auto pid = static_cast<pid_t>(p.Process.processId());
    TProgramWatch watch(pid, {dir.Path()});
    // The output is open: the input was found a data file and the blocks are being read.
    ASSERT_TRUE(watch.Until([&] {
        const auto names = dir.Entries();
        return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("out.awd.~"); });
    })) << "the conversion did not start";
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const int code = p.Wait();
    ::close(feed);

    EXPECT_EQ(code, awd::awdCancelled);
    if (GetParam()) {
        EXPECT_EQ(ReadText(out), old);
    }
    std::vector<std::string> entries = dir.Entries();
    std::erase_if(entries, [](const std::string& n) { return n == "registry"; });
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, GetParam() ? (Lines{"in.axo", "out.awd"}) : Lines{"in.axo"}) << "no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(Outputs, SignalWhileTheInputWaits, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OldFile" : "NewName"); });

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT"); });

}  // namespace
}  // namespace axo::test
