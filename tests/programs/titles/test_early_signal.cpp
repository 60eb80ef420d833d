// A signal in the first milliseconds of a program's start: every built program, in a process of its
// own, catches it from its first step and ends by itself with its usual code, whether the signal
// lands before or after its window exists.
#include "support_program_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string>

namespace axo::test {
namespace {

// A signal in the first milliseconds of a start, before or after the window exists: the program
// ends by itself with its usual code. Only a signal that lands before the program's first step
// (while the system still loads it) may end it, and then it has reported nothing. The signal comes
// a time after the start, as the program reports its first step, or as it reports its window made,
// before its message loop runs.
TEST(ProgramEarlySignal, EndsTheProgramWithItsUsualCode)
{
    using std::chrono::milliseconds;
    struct TWhen {
        std::optional<milliseconds> AfterStart;
        const char* AtStep;
    };
    const TWhen whens[] = {{milliseconds(5), ""},
                           {milliseconds(20), ""},
                           {milliseconds(50), ""},
                           {std::nullopt, "signals"},
                           {std::nullopt, "window"}};
    for (const TWhen& when : whens) {
        for (const TBuiltProgram& program : kBuiltPrograms) {
            SCOPED_TRACE(std::string(program.Name) + ", SIGTERM " +
                         (when.AfterStart ? std::to_string(when.AfterStart->count()) + " ms after exec"
                                          : std::string("at the step ") + when.AtStep));
            const auto row = kPrograms.find(program.Name);
            ASSERT_NE(row, kPrograms.end());
            const TRun run = RunAndSignal(program, SIGTERM, when.AfterStart, when.AtStep);
            if (run.Killed) {
                EXPECT_EQ(run.Reported, Steps{}) << "ended by the signal after catching it\n" << run.Errors;
                continue;
            }
            EXPECT_EQ(run.ExitCode, 0) << run.Errors;
            ASSERT_FALSE(run.Reported.empty());
            EXPECT_EQ(run.Reported.front(), "signals") << "caught before anything else";
            const Steps& end = row->second.End;
            ASSERT_GE(run.Reported.size(), end.size());
            EXPECT_EQ(Steps(run.Reported.end() - static_cast<std::ptrdiff_t>(end.size()), run.Reported.end()), end)
                << "the end steps, with or without the window";
        }
    }
}

}  // namespace
}  // namespace axo::test
