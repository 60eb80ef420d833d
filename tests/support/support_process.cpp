#include "tests/support/support_process.h"

#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace axo::test {

namespace {
constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr const char* kNobody = "65534";

// Runs the command as "nobody" with the environment given; its exit status, or no value when it did
// not end by itself.
std::optional<int> SpawnAsNobody(std::vector<std::string> command, std::vector<std::string> env)
{
    std::vector<std::string> args{kSetpriv, std::string("--reuid=") + kNobody, std::string("--regid=") + kNobody,
                                  "--clear-groups"};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, kSetpriv, nullptr, nullptr, argv.data(), envp.data()) != 0)
        return std::nullopt;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace

std::optional<int> RunAsNobody(const std::string& gtestFilter, const std::vector<std::string>& extraEnv)
{
    if (::access(kSetpriv, X_OK) != 0)
        return std::nullopt;
    std::error_code ec;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        return std::nullopt;
    // The other user makes its scratch folders below one it may write.
    const TScratchDir base(TScratchBase::ShortTmp);
    std::filesystem::permissions(base.Path(), std::filesystem::perms::all, ec);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "AXO_TEST_TMP=", 13) != 0)
            env.emplace_back(*e);
    env.push_back("AXO_TEST_TMP=" + base.Path());
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // The tests start the build's programs by their paths: a build below a folder that user may not
    // enter (a checkout in /root) cannot run them so.
    if (SpawnAsNobody({"/usr/bin/test", "-x", exe}, env) != 0)
        return std::nullopt;
    const std::optional<int> rc = SpawnAsNobody({exe, "--gtest_filter=" + gtestFilter}, env);
    // setpriv itself could not run the program as that user.
    if (!rc || *rc == 126 || *rc == 127)
        return std::nullopt;
    return rc;
}

std::optional<int> RunThisTestAsNobody()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return RunAsNobody(std::string(info->test_suite_name()) + "." + info->name());
}

TFileSizeLimit::TFileSizeLimit(rlim_t bytes) : active_(bytes != RLIM_INFINITY)
{
    if (!active_)
        return;
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit()
{
    if (!active_)
        return;
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
}

}  // namespace axo::test
