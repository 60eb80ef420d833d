// Tests that need another user or a process limit: running tests of this test program again as
// the unprivileged user "nobody", and a file-size limit that makes writes fail.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace axo::test {

// Runs the tests that gtestFilter selects as the user "nobody", with a scratch base that user may
// write; their exit status (0 when they passed), or no value when the machine cannot run them so
// (no setpriv, not allowed to change the user).
// extraEnv: "NAME=value" entries added to the environment.
std::optional<int> RunAsNobody(const std::string& gtestFilter, const std::vector<std::string>& extraEnv = {});
// The same for the test that is running now.
std::optional<int> RunThisTestAsNobody();

// The superuser may write any file: a case about a right the user lacks runs again as "nobody"
// when the test runs as the superuser, and ends the calling test there (skipped where the
// machine cannot change the user). Without the superuser it does nothing.
#define AXO_RUN_UNPRIVILEGED()                                                                                         \
    do {                                                                                                               \
        if (::geteuid() == 0) {                                                                                        \
            const auto axoNobodyStatus = ::axo::test::RunThisTestAsNobody();                                           \
            if (!axoNobodyStatus)                                                                                      \
                GTEST_SKIP() << "cannot run as an unprivileged user here";                                             \
            EXPECT_EQ(*axoNobodyStatus, 0);                                                                            \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

// For the object's life every write beyond the size fails with EFBIG (SIGXFSZ is ignored meanwhile).
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    bool active_;
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace axo::test
