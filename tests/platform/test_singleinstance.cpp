// The per-user instance lock and the "raise" request of a later start.
#include "platform/uSingleInstance.h"
#include "tests/support/support_files.h"
#include "tests/support/support_wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace axo;

namespace {

// Fixture giving each test its own empty scratch folder, so every lock and socket file a test
// makes lands there and goes away with it.
class SingleInstance : public ::testing::Test {
protected:
    // A socket path has at most 107 bytes: below a deep build folder the lock would come without one.
    test::TScratchDir scratch_{test::TScratchBase::ShortTmp};
    // Refers into scratch_, which is declared first and so is built before this reference is
    // bound.
    const std::string& folder_ = scratch_.Path();
};

TEST_F(SingleInstance, OnlyOneHolderPerName)
{
    // Held on the heap so that reset below can release the lock in the middle of the test.
    auto first = std::make_unique<TSingleInstance>("AXO880 Setup ", folder_);
    EXPECT_TRUE(first->IsFirst());
    // A second holder of the same name in the same folder is refused; the temporary goes away at
    // the end of this statement.
    EXPECT_FALSE(TSingleInstance("AXO880 Setup ", folder_).IsFirst());
    // Names that reduce to the same file name characters stay apart.
    EXPECT_TRUE(TSingleInstance("AXO880_Setup_", folder_).IsFirst());
    EXPECT_TRUE(TSingleInstance("AXO42 Setup ", folder_).IsFirst());
    // A name is never a path.
    EXPECT_TRUE(TSingleInstance("../../x/AXO880 Setup ", folder_).IsFirst());
    // Every file the instances made sits directly in the folder, whatever the names held.
    for (const auto& e : fs::directory_iterator(folder_))
        EXPECT_EQ(e.path().parent_path(), fs::path(folder_));
    // Releasing the first holder frees the name for the next instance.
    first.reset();
    EXPECT_TRUE(TSingleInstance("AXO880 Setup ", folder_).IsFirst());
}

TEST_F(SingleInstance, RaiseRequestReachesTheFirstInstance)
{
    TSingleInstance first("AXO7 Ventrio ", folder_);
    ASSERT_TRUE(first.IsFirst());
    bool raised = false;
    first.ServeRaise([&] { raised = true; });
    EXPECT_TRUE(TSingleInstance::RequestRaise("AXO7 Ventrio ", folder_));
    // The request reaches the holder through its socket rather than by a direct call, so the flag
    // is polled until it is set.
    EXPECT_TRUE(test::WaitUntil([&] { return raised; }));
}

TEST_F(SingleInstance, OtherTextsOnTheSocketAreIgnored)
{
    TSingleInstance first("AXO7 Comptest ", folder_);
    int raised = 0;
    first.ServeRaise([&] { ++raised; });
    std::string socketPath;
    for (const auto& e : fs::directory_iterator(folder_))
        if (e.path().extension() == ".sock")
            socketPath = e.path().string();
    ASSERT_FALSE(socketPath.empty());
    struct stat st {};
    ASSERT_EQ(stat(socketPath.c_str(), &st), 0);
    // The socket grants no rights to group or others.
    EXPECT_EQ(st.st_mode & 077, 0u);

    // Each text differs from a proper request: another word, a trailing newline, a repeat, and
    // 5000 bytes. None of them may run the callback.
    for (const std::string& text : std::vector<std::string>{"quit", "raise\n", "raiseraise", std::string(5000, 'r')}) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copies at most one byte less than sun_path holds, so the zeroed last byte stays as the
        // terminator.
        socketPath.copy(addr.sun_path, sizeof addr.sun_path - 1);
        ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        (void)send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        close(fd);
    }
    // A proper request afterwards still works, and it is the only one that counted.
    bool done = false;
    // The new callback also counts into raised, so a total of 1 shows that none of the texts above
    // counted.
    first.ServeRaise([&] {
        ++raised;
        done = true;
    });
    ASSERT_TRUE(TSingleInstance::RequestRaise("AXO7 Comptest ", folder_));
    EXPECT_TRUE(test::WaitUntil([&] { return done; }));
    EXPECT_EQ(raised, 1);
}

TEST_F(SingleInstance, NoHolderNoAnswer)
{
    EXPECT_FALSE(TSingleInstance::RequestRaise("AXO42 Setup ", folder_));
}

TEST(PerUserFolder, RuntimeFolderOpenToOthersIsNotUsed)
{
    // Saved so that it can be restored at the end; a null pointer means the variable was unset.
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    const test::TScratchDir scratch;
    const std::string open = scratch.File("open-run");
    fs::create_directories(open);
    // At 0755 group and others can read the folder, so PerUserRuntimeFolder must choose another
    // folder or give an empty string.
    chmod(open.c_str(), 0755);
    setenv("XDG_RUNTIME_DIR", open.c_str(), 1);
    const std::string folder = PerUserRuntimeFolder();
    EXPECT_NE(folder, open);
    if (!folder.empty()) {
        struct stat st {};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_uid, geteuid());
        EXPECT_EQ(st.st_mode & 077, 0u);
    }
    // At 0700 the same folder is accepted as it is.
    chmod(open.c_str(), 0700);
    EXPECT_EQ(PerUserRuntimeFolder(), open);
    if (old)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
