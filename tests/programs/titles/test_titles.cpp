// Every program's window title carries the version of its build definition, in the form its
// window gives it (major, minor with two digits, and the release where the caption has three
// parts): each built program is started and reports the title of its main window.
#include "program_list.h"
#include "tests/support/support_files.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <string>

namespace axo::test {
namespace {

struct TCaption {
    const char* Prefix;  // the caption before the version text
    int Parts;           // 2: major.minor, 3: major.minor.release
    const char* Suffix = "";
};

// The captions of the programs' main windows as they open; a read-out window's caption is its
// title, two blanks and the empty text of its first page.
const std::map<std::string, TCaption> kCaptions = {
    {"axo880_set_up", {"AXO880 Setup V", 3}},        {"axo42_set_up", {"AXO42 Setup  V", 2}},
    {"axo40_set_up", {"AXO40 Setup  V", 2}},         {"axo42_set_intern", {"AXO42 Setup V", 2}},
    {"axo880_reader", {"AXO880 Reader V", 3, "  "}}, {"axo42_reader", {"AXO42 Reader  V", 3, "  "}},
    {"axo40_reader", {"AXO40 Reader  V", 3, "  "}},  {"axo880_online", {"AXO880 Online V", 3}},
    {"axo40_online", {"AXO40 Online V", 2}},         {"axo7_ventrio", {"AXO AXO7 Ventrio V", 2}},
    {"axo7_comptest", {"AXO AXO7 Comptest V", 2}},   {"axo2awd", {"AXO Awd V", 2}},
    {"axo_output", {"AXO Output Manager V", 2}},
};

// "1.05" or "1.05.3" of the definition's "1.5.3".
std::string VersionText(const std::string& version, int parts)
{
    unsigned major = 0, minor = 0, release = 0;
    if (std::sscanf(version.c_str(), "%u.%u.%u", &major, &minor, &release) != 3)
        return "bad version " + version;
    char text[40];
    if (parts == 3)
        std::snprintf(text, sizeof text, "%u.%02u.%u", major, minor, release);
    else
        std::snprintf(text, sizeof text, "%u.%02u", major, minor);
    return text;
}

std::string ReportedTitle(const TBuiltProgram& program, const TScratchDir& run)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AXO_REPORT_TITLE", "1");
    // A private folder of its own: no running instance of the program anywhere is met.
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(run.Path()));
    p.setProcessEnvironment(env);
    p.start(program.File, {});
    if (!p.waitForFinished(120'000))
        return "no end: " + p.errorString().toStdString();
    const std::string out = p.readAllStandardOutput().toStdString();
    const auto at = out.find("title: ");
    if (at == std::string::npos)
        return "no title: " + out + p.readAllStandardError().toStdString();
    return out.substr(at + 7, out.find('\n', at) - at - 7);
}

TEST(ProgramTitles, CarryTheVersionOfTheBuildDefinition)
{
    TScratchDir run(TScratchBase::ShortTmp);
    ASSERT_EQ(::chmod(run.Path().c_str(), 0700), 0);
    EXPECT_EQ(std::size(kBuiltPrograms), kCaptions.size()) << "every program has its caption here";
    for (const TBuiltProgram& program : kBuiltPrograms) {
        SCOPED_TRACE(program.Name);
        const auto caption = kCaptions.find(program.Name);
        ASSERT_NE(caption, kCaptions.end()) << "a program without a caption in this test";
        EXPECT_EQ(ReportedTitle(program, run), caption->second.Prefix +
                                                   VersionText(program.Version, caption->second.Parts) +
                                                   caption->second.Suffix);
    }
}

}  // namespace
}  // namespace axo::test
