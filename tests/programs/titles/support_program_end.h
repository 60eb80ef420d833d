// Every built program run in a process of its own with a settings folder of its own: the steps it
// reports, a signal sent to it at a step or a time after its start, its end and its settings.
#pragma once

#include "program_list.h"
#include "tests/support/support_files.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace axo::test {

using Steps = std::vector<std::string>;

struct TProgramEnd {
    Steps Start;  // the steps up to the message loop
    Steps End;    // the steps after it
    // The sub-key of the settings the window saves as it closes; empty: the program never writes settings.
    const char* SavedKey;
};

// Every program catches the signals to end first of all. The loggers' programs: the settings, the texts of the chosen language, then the application; at the
// end the port search and the jobs.
inline const Steps kLoggerStart = {"signals", "modules", "settings", "language", "application", "window", "loop"};
// The two set-up programs that refuse a second instance do so once the language is chosen.
inline const Steps kRuleStart = {"signals", "modules", "settings", "language", "instance", "application", "window", "loop"};
inline const Steps kLoggerEnd = {"closed", "search", "jobs"};
// The AXO7 tools check for a second instance before anything else they do and load their settings after
// the application; the converter loads them after the application too; the placeholder loads none.
inline const Steps kAxo7Start = {"signals", "instance", "modules", "application", "settings", "language", "window", "loop"};
inline const Steps kAwdStart = {"signals", "modules", "application", "settings", "language", "window", "loop"};
inline const Steps kOutputStart = {"signals", "modules", "application", "language", "window", "loop"};
inline const Steps kToolEnd = {"closed", "jobs"};

inline const std::map<std::string, TProgramEnd> kPrograms = {
    {"axo880_reader", {kLoggerStart, kLoggerEnd, "reader"}},
    {"axo42_reader", {kLoggerStart, kLoggerEnd, "axo7_reader.exe"}},
    {"axo40_reader", {kLoggerStart, kLoggerEnd, "axo7_reader.exe"}},
    {"axo880_set_up", {kRuleStart, kLoggerEnd, "axo880_set_up.exe"}},
    {"axo42_set_up", {kLoggerStart, kLoggerEnd, ""}},
    {"axo40_set_up", {kLoggerStart, kLoggerEnd, ""}},
    {"axo42_set_intern", {kRuleStart, kLoggerEnd, "axo510b_set_up.exe"}},
    {"axo880_online", {kLoggerStart, kLoggerEnd, "online"}},
    {"axo40_online", {kLoggerStart, kLoggerEnd, "axo7_online.exe"}},
    {"axo7_ventrio", {kAxo7Start, kToolEnd, ""}},
    {"axo7_comptest", {kAxo7Start, kToolEnd, ""}},
    {"axo2awd", {kAwdStart, kToolEnd, "axo2awd.exe"}},
    {"axo_output", {kOutputStart, kToolEnd, ""}},
};

struct TRun {
    Steps Reported;
    int ExitCode = -1;  // -1: killed, crashed or hung
    bool Killed = false;
    std::string Settings;
    std::string Errors;
};

// Runs the program in a folder of its own, sends the signal once it reports the step (or, with
// afterStart, that long after the program was started), and waits for its end.
inline TRun RunAndSignal(const TBuiltProgram& program, int signal,
                  std::optional<std::chrono::milliseconds> afterStart = std::nullopt, const std::string& atStep = "loop")
{
    TRun run;
    TScratchDir dir(TScratchBase::ShortTmp);
    // A private folder: the instance check meets no running instance anywhere.
    EXPECT_EQ(::chmod(dir.Path().c_str(), 0700), 0);
    const std::string registry = dir.File("registry");
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("AXO_REPORT_STEPS", "1");
    env.insert("AXO_REGISTRY_DIR", QString::fromStdString(registry));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.Path()));
    env.insert("XDG_DOCUMENTS_DIR", QString::fromStdString(dir.File("Documents")));
    p.setProcessEnvironment(env);
    p.start(program.File, {});
    std::string pending;
    bool signalled = false;
    if (afterStart) {
        EXPECT_TRUE(p.waitForStarted(120'000));
        // Only when the signal lands: whatever the program has done by then, its end is the same.
        std::this_thread::sleep_for(*afterStart);
        signalled = true;
        ::kill(static_cast<pid_t>(p.processId()), signal);
    }
    const auto takeLines = [&] {
        pending += p.readAllStandardOutput().toStdString();
        for (auto at = pending.find('\n'); at != std::string::npos; at = pending.find('\n')) {
            const std::string line = pending.substr(0, at);
            pending.erase(0, at + 1);
            if (!line.starts_with("step: "))
                continue;
            run.Reported.push_back(line.substr(6));
            // Each line as it comes: several may arrive at once.
            if (!signalled && run.Reported.back() == atStep && p.state() != QProcess::NotRunning) {
                signalled = true;
                ::kill(static_cast<pid_t>(p.processId()), signal);
            }
        }
    };
    // Every wait ends on the program's next line or its end; the bound is only against a hang.
    while (p.state() != QProcess::NotRunning && p.waitForReadyRead(120'000))
        takeLines();
    if (!p.waitForFinished(120'000))
        p.kill();
    p.waitForFinished();
    takeLines();
    if (p.exitStatus() == QProcess::NormalExit)
        run.ExitCode = p.exitCode();
    else
        run.Killed = true;
    run.Errors = p.readAllStandardError().toStdString();
    if (std::filesystem::exists(registry + "/HKEY_CURRENT_USER.reg"))
        run.Settings = ReadText(registry + "/HKEY_CURRENT_USER.reg");
    return run;
}

}  // namespace axo::test
