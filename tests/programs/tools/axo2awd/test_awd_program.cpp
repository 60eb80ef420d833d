// The program from a shell: exactly two arguments convert on the offscreen platform and the
// exit code is the status in the 8 bits a process keeps.
#include "programs/tools/axo2awd/uAwdProgram.h"
#include "tests/programs/tools/axo2awd/support_awd.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>

namespace axo::test {
namespace {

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
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AXO_REGISTRY_DIR", QString::fromStdString(dir.File("registry")));
    p.setProcessEnvironment(env);
    p.start(AXO2AWD_PROGRAM, {QString::fromStdString(in), QString::fromStdString(out)});
    ASSERT_TRUE(p.waitForFinished(120'000)) << p.errorString().toStdString();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.ExitCode) << p.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitCode, ::testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace axo::test
