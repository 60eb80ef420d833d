// Test entry point: every test program runs with a Qt application on the offscreen platform and
// with a settings store of its own, so no test ever touches the user's settings.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string MakeScratchDir()
{
    std::string base = "/tmp";
    if (const char* t = std::getenv("AXO_TEST_TMP"); t && *t) {
        std::filesystem::create_directories(t);
        base = t;
    }
    std::string templ = base + "/axo-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        return {};
    return templ;
}
}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string scratch = MakeScratchDir();
    if (!scratch.empty()) {
        setenv("AXO_REGISTRY_DIR", (scratch + "/registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (scratch + "/Documents").c_str(), 1);
    }
    QApplication app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return rc;
}
