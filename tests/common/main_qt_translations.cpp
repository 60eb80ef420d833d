// Qt's own texts (file, colour and font dialogs) when a program chooses its language before its
// application exists, as the programs do: this test program's main applies German first and makes the
// application after. The programs without a language switch are each started in a process of their own
// (this program again, with the program's name), which reports what the start installed as soon as the
// program's main window shows, and ends there.
#include "common/uLanguage1V2.h"
#include "common/uProgramVersion.h"
#include "programs/setup/uCompactProgram.h"
#include "programs/tools/axo2awd/uAwdProgram.h"
#include "programs/tools/axo7_comptest/uComptestProgram.h"
#include "programs/tools/axo7_ventrio/uVentrioProgram.h"
#include "programs/tools/axo_output/uMain.h"
#include "tests/support/support_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace axo::test {
namespace {

constexpr const char* kStartOption = "--start-program";

// What a started program's Qt translations say: "<installed language> <Cancel> <Save>".
std::string QtTextsNow()
{
    return std::to_string(QtTranslationsLanguage()) + " " +
           QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString() + " " +
           QCoreApplication::translate("QPlatformTheme", "Save").toStdString();
}

// Writes the Qt texts when the program's main window first shows; nothing of the program runs after.
void InstallStartReport()
{
    ReportFirstMainWindowAndEnd([](QWidget&) { std::printf("qt: %s\n", QtTextsNow().c_str()); });
}

const std::map<std::string, TProgramStart>& ProgramStarts()
{
    static const std::map<std::string, TProgramStart> starts = {
        {"axo42_set_up", setup::CompactSetUpStart(setup::TCompactFamily::Axo42)},
        {"axo40_set_up", setup::CompactSetUpStart(setup::TCompactFamily::Axo40)},
        {"axo2awd", awd::Axo2AwdStart()},
        {"axo_output", output::AxoOutputStart()},
        {"axo7_comptest", comptest::Axo7ComptestStart()},
        {"axo7_ventrio", ventrio::Axo7VentrioStart()},
    };
    return starts;
}

// The child: the program's own start, with the report armed for its application.
int RunProgramStart(const char* self, const std::string& program)
{
    const auto start = ProgramStarts().find(program);
    if (start == ProgramStarts().end()) {
        std::fprintf(stderr, "no program %s\n", program.c_str());
        return 2;
    }
    qAddPreRoutine(InstallStartReport);
    char* args[] = {const_cast<char*>(self), nullptr};
    RunProgram(start->second, 1, args);
    std::printf("no window\n");
    return 1;
}

QString g_self;

// Starts this program for the program with "Language" set to setting in a settings folder of its
// own, on a French desktop; what its start reported.
std::string StartedProgramReport(const std::string& program, int setting)
{
    TScratchDir run(TScratchBase::ShortTmp);
    // The single-instance check of the AXO7 tools meets no running instance anywhere.
    EXPECT_EQ(::chmod(run.Path().c_str(), 0700), 0);
    const std::string registry = run.File("registry");
    std::filesystem::create_directory(registry);
    std::ofstream(registry + "/HKEY_CURRENT_USER.reg")
        << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brevalund\\AXO]\n"
        << "\"Language\"=dword:0000000" << setting << "\n";
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AXO_REGISTRY_DIR", QString::fromStdString(registry));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(run.Path()));
    env.insert("XDG_DOCUMENTS_DIR", QString::fromStdString(run.File("Documents")));
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        env.insert(name, "fr_FR.UTF-8");
    env.insert("LANGUAGE", "fr");
    p.setProcessEnvironment(env);
    p.start(g_self, {kStartOption, QString::fromStdString(program)});
    if (!p.waitForFinished(120'000))
        return "no end: " + p.errorString().toStdString();
    const std::string out = p.readAllStandardOutput().toStdString();
    const auto at = out.find("qt: ");
    if (at == std::string::npos)
        return "no report: " + out + p.readAllStandardError().toStdString();
    return out.substr(at + 4, out.find('\n', at) - at - 4);
}

// The language this program applied in main, before its application was made, is Qt's too: in the
// translator list and in a file dialog's buttons.
TEST(QtTranslationsBeforeTheApplication, AreInstalledWhenTheApplicationIsMade)
{
    EXPECT_EQ(GetLanguage(), 0);
    EXPECT_EQ(QtTextsNow(), "0 Abbrechen Speichern");
    QFileDialog dialog(nullptr, "?");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.show();
    QStringList buttons;
    for (auto* b : dialog.findChildren<QPushButton*>())
        if (b->isVisible())
            buttons << b->text().remove('&');  // the texts as shown, without their mnemonics
    buttons.sort();
    EXPECT_EQ(buttons.join(", ").toStdString(), "Abbrechen, Speichern");
}

// The programs without a language switch install the Qt texts of the language their own texts are
// in, whatever the setting says; the Ventrio tool those of the language it shows (it has no French).
TEST(QtTranslationsOfAProgramStart, FollowTheLanguageTheProgramShows)
{
    struct Case {
        const char* program;
        int setting;
        const char* report;
    };
    const Case cases[] = {
        {"axo42_set_up", 2, "0 Abbrechen Speichern"},  {"axo40_set_up", 0, "1 Cancel Save"},
        {"axo2awd", 1, "0 Abbrechen Speichern"},       {"axo_output", 1, "0 Abbrechen Speichern"},
        {"axo7_comptest", 2, "0 Abbrechen Speichern"}, {"axo7_ventrio", 2, "1 Cancel Save"},
        {"axo7_ventrio", 0, "0 Abbrechen Speichern"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " with Language " + std::to_string(c.setting));
        EXPECT_EQ(StartedProgramReport(c.program, c.setting), c.report);
    }
}

}  // namespace
}  // namespace axo::test

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], axo::test::kStartOption) == 0)
        return axo::test::RunProgramStart(argv[0], argv[2]);
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const axo::test::TScratchDir scratch;
    setenv("AXO_REGISTRY_DIR", scratch.File("registry").c_str(), 1);
    setenv("AXO_SYS_CLASS_TTY", scratch.File("no-tty").c_str(), 1);  // no real serial port
    // As the programs do: the language first, the application after.
    axo::ApplyLanguage(axo::TLanguageTable{}, 0);
    QApplication app(argc, argv);
    axo::test::g_self = QCoreApplication::applicationFilePath();
    return RUN_ALL_TESTS();
}
