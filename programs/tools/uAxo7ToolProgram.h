// The start both AXO7 tools share: the single-instance check first, always, then the application,
// the settings (loaded only: the tools never write them), the language and the window.
#pragma once

#include "common/uProgramRun.h"

#include <string_view>

namespace axo {

// The start of a tool with a TWindow as its main window; language runs once the settings are loaded.
template <class TWindow>
TProgramStart Axo7ToolStart(std::string_view title, TAxoProgram program, std::function<void()> language)
{
    return {
        .Program = program,
        .Settings = TSettingsLoad::AfterApplication,
        .Language = std::move(language),
        .Instance = {TInstanceRule::AlwaysFirst, title},
        .Jobs = TJobsAtExit::Stop,
        .ExitBound = std::chrono::milliseconds(5000),
        // The tools only list the port names.
        .EndPortSearch = {},
        .Window = OneWindow<TWindow>(),
    };
}

}  // namespace axo
