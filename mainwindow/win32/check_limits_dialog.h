#pragma once
// Options > Drill check limits...: the drill checks' two limits in a small
// modal dialog, since a native menu holds no text field.

#include <windows.h>

#include <string>

namespace quorvane::windows {

// Shows the dialog over owner with the two texts; true with the texts as
// the user left them on OK, false (texts unchanged) on Cancel.
bool EditCheckLimits(HINSTANCE instance, HWND owner, std::string& minHoleSpacing,
                     std::string& maxStack);

}  // namespace quorvane::windows
