// Test entry point: every test program runs with a Qt application on the offscreen platform and
// with a settings store of its own, so no test ever touches the user's settings, and with a folder
// of real serial ports that holds none, so no test (nor a program it starts) probes the machine's.
//
// `--shard=K/N` runs only the K-th of N parts of the program's tests (every N-th test from the K-th,
// in the order they are defined), so that a program that mostly waits out real read deadlines runs as
// N processes at once. The part is chosen by name here, not through gtest's sharding variables, which
// the test processes a test starts itself would inherit.
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

struct TShard {
    int Index = 0;  // 1..Count
    int Count = 1;
};

// Takes `--shard=K/N` out of the arguments; nullopt without one, Count 0 for a malformed one.
std::optional<TShard> TakeShard(int& argc, char** argv)
{
    constexpr const char* kFlag = "--shard=";
    std::optional<TShard> shard;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        TShard s;
        char rest = 0;
        if (std::sscanf(argv[i] + std::strlen(kFlag), "%d/%d%c", &s.Index, &s.Count, &rest) != 2 || s.Count < 1 ||
            s.Index < 1 || s.Index > s.Count)
            s.Count = 0;
        shard = s;
    }
    argc = kept;
    argv[argc] = nullptr;
    return shard;
}

// The filter that names the shard's tests, or runs none when the program has fewer tests than shards.
std::string ShardFilter(const TShard& shard)
{
    const auto& unit = *::testing::UnitTest::GetInstance();
    std::string filter;
    int index = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const auto& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t, ++index) {
            if (index % shard.Count != shard.Index - 1)
                continue;
            const auto& info = *suite.GetTestInfo(t);
            filter += (filter.empty() ? "" : ":") + std::string(info.test_suite_name()) + "." + info.name();
        }
    }
    return filter.empty() ? "-*" : filter;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::optional<TShard> shard = TakeShard(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (shard) {
        if (shard->Count == 0 || GTEST_FLAG_GET(filter) != "*") {
            std::fprintf(stderr, "--shard=K/N (1 <= K <= N) goes without --gtest_filter\n");
            return 2;
        }
        GTEST_FLAG_SET(filter, ShardFilter(*shard));
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const axo::test::TScratchDir scratch;
    setenv("AXO_REGISTRY_DIR", scratch.File("registry").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", scratch.File("Documents").c_str(), 1);
    setenv("AXO_SYS_CLASS_TTY", scratch.File("no-tty").c_str(), 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
