#pragma once
// What the dialogs show around their controls as every Windows program
// does: the program's icon in the title bar and the task bar, a place on
// the screen, and tooltips.

#include <windows.h>

#include <string>

namespace quorvane::windows {

// The program's icon (its first icon group) from its resources, in the
// sizes the system uses for the title bar (small) and the task bar and
// Alt+Tab (large).
void SetProgramIcon(HWND window, HINSTANCE instance);

// Gives window the size width by height, less where the work area of its
// monitor (the screen without the task bar) is smaller, and moves it as far
// as needed to lie inside that work area: at 144 DPI a window sized in
// dialog units can reach past the screen's bottom from where the system
// put it.
void FitIntoWorkArea(HWND window, int width, int height);

// A tooltip that shows text while the pointer rests on control. The tooltip
// window belongs to the control's dialog and goes with it.
HWND AddTooltip(HWND control, const std::string& text);

}  // namespace quorvane::windows
