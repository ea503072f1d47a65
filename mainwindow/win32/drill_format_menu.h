#pragma once
// Options > Drill file format of the native main dialog: a popup of three
// groups of radio items added to the dialog's Options menu, the commands
// they send, and their checks from the presenter's format.

#include <windows.h>

#include "mainwindow/drill_format_items.h"

namespace quorvane::mainwindow {

class MainPresenter;

// The items' command ids: units, digits and zeros in the order of
// drill_format_items.h, from these on.
inline constexpr UINT kDrillUnitsFirstId = 1100;
inline constexpr UINT kDrillDigitsFirstId = 1110;
inline constexpr UINT kDrillZerosFirstId = 1120;

// Appends the popup to options.
void AddDrillFormatMenu(HMENU options);

// The choice of an item's command; false for any other command.
bool DrillFormatCommand(UINT id, MainPresenter& presenter);

// Checks the format's items in menu (the menu bar or any menu above the
// popup) and greys the digits of the other unit.
void ShowDrillFormat(HMENU menu, const exporting::DrillFormat& format);

}  // namespace quorvane::mainwindow
