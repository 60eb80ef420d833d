// The read-out program itself, in a process of its own, against a simulated logger: a process that
// dies during its save (a kill, a crash) leaves no data file that looks complete, nor an empty one
// under a data file's name.
#include "support_reader.h"

#include "datafiles/uDataFile1V0.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace axo::reader::test {
namespace {

namespace fs = std::filesystem;

// Waits for the first entry made in the folder; false when none comes within the hang bound.
class TFolderWatch {
public:
    explicit TFolderWatch(const std::string& folder)
        : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)), watch_(::inotify_add_watch(fd_, folder.c_str(), IN_CREATE))
    {
    }
    ~TFolderWatch() { ::close(fd_); }
    TFolderWatch(const TFolderWatch&) = delete;
    TFolderWatch& operator=(const TFolderWatch&) = delete;
    bool Ready() const { return fd_ >= 0 && watch_ >= 0; }
    bool WaitForEntry(const std::function<bool()>& gone)
    {
        pollfd p{fd_, POLLIN, 0};
        for (int waited = 0; waited < 120'000 && !gone(); waited += 50)
            if (::poll(&p, 1, 50) > 0)
                return true;
        return false;
    }

private:
    int fd_;
    int watch_;
};

TEST(ReaderProgram, KilledDuringItsSaveLeavesNoEmptyDataFile)
{
    TSimRig rig(TReaderFamily::Axo880, 880123);
    rig.AddRecording(kStart, 2000);
    const axo::test::TScratchDir dir(axo::test::TScratchBase::ShortTmp);
    const std::string registry = dir.File("registry");
    const std::string data = dir.File("Documents") + "/AXO/data";
    fs::create_directories(data);
    fs::create_directories(registry);
    // The newest recording is read and named by the program; no follow-up programs.
    axo::test::WriteText(registry + "/HKEY_CURRENT_USER.reg",
                         "Windows Registry Editor Version 5.00\n\n"
                         "[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO\\reader]\n"
                         "\"FileMode\"=dword:00000000\n\"OutputMode\"=dword:00000000\n");
    TFolderWatch watch(data);
    ASSERT_TRUE(watch.Ready());

    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AXO_REGISTRY_DIR", QString::fromStdString(registry));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.Path()));
    env.insert("XDG_DOCUMENTS_DIR", QString::fromStdString(dir.File("Documents")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(AXO880_READER_PROGRAM, {"r:r", QString::fromStdString("p:" + rig.Port())});
    ASSERT_TRUE(p.waitForStarted(120'000));
    // The first thing the save puts into the folder; the process dies there at once.
    const bool entry = watch.WaitForEntry([&] { return p.state() == QProcess::NotRunning; });
    ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
    p.waitForFinished(120'000);
    ASSERT_TRUE(entry) << "the save made nothing in the data folder";

    std::vector<std::string> dataFiles;
    for (const auto& e : fs::directory_iterator(data)) {
        const std::string name = e.path().filename().string();
        if (!name.ends_with(".axo"))
            continue;  // the temporary of the write cut short
        dataFiles.push_back(name);
        EXPECT_GT(fs::file_size(e.path()), 0u) << name << ": an empty file under a data file's name";
        // Whatever is under a data file's name is a whole data file.
        const auto file = TDataFile::Open(e.path().string());
        while (file->NextBlock()) {
        }
        EXPECT_EQ(file->ReadEnd(), TReadEnd::Clean) << name;
    }
    EXPECT_LE(dataFiles.size(), 1u);
}

}  // namespace
}  // namespace axo::reader::test
