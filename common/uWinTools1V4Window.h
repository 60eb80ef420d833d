// The single-instance check of the programs and bringing a window to the front: the window side
// of the operating-system services (common/uWinTools1V4.h holds the rest).
#pragma once

#include <functional>
#include <string_view>

class QWidget;

namespace axo {

// ---- Single instance -------------------------------------------------------------------------

// Returns only when no other instance with this title runs; otherwise asks the first one to come
// to the front and ends this program at once with exit code 0. Call it before any window opens;
// the application object need not exist yet.
void CheckSingleInstance(std::string_view title);
// What the first instance does on a later start's request (default: its main window to the front).
void SetSingleInstanceRaiseHandler(std::function<void()> handler);

// Restores a minimised window and makes it the active window; true when it is active afterwards.
bool ForceForegroundWindow(QWidget* window);

}  // namespace axo
