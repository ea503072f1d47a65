/*
 * Builds the drill format popup from the three item tables, turns its command ids back into
 * presenter calls and shows a format as checks. An item's id is its group's first id plus its
 * table index, and all three functions rely on that, so a table can be reordered without touching
 * them. The chosen values live in the presenter; the menu holds only their display.
 */
#include "mainwindow/win32/drill_format_menu.h"

#include <string>

#include "mainwindow/drill_format_items.h"
#include "mainwindow/main_presenter.h"
#include "platform/win32/text.h"

namespace quorvane::mainwindow {
namespace {

// Takes the table by reference so that sizeof sees the whole array; by value it would decay to a
// pointer.
template <typename Items>
constexpr UINT Count(const Items& items) {
  return static_cast<UINT>(sizeof items / sizeof items[0]);
}

void Append(HMENU menu, UINT id, const char* caption) {
  AppendMenuW(menu, MF_STRING, id, platform::WideFromUtf8(caption).c_str());
}

}  // namespace

void AddDrillFormatMenu(HMENU options) {
  HMENU popup = CreatePopupMenu();
  // The first ids are 10 apart, so a group has room for 10 items; an eleventh unit would get 1110,
  // the first digits id.
  for (UINT i = 0; i < Count(kDrillUnitsItems); ++i) {
    Append(popup, kDrillUnitsFirstId + i, kDrillUnitsItems[i].caption);
  }
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  for (UINT i = 0; i < Count(kDrillDigitsItems); ++i) {
    Append(popup, kDrillDigitsFirstId + i, kDrillDigitsItems[i].digits);
  }
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  for (UINT i = 0; i < Count(kDrillZerosItems); ++i) {
    Append(popup, kDrillZerosFirstId + i, kDrillZerosItems[i].caption);
  }
  // Attaching the popup hands it to options, which destroys it along with itself, so it is not
  // destroyed here.
  AppendMenuW(options, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
              platform::WideFromUtf8(kDrillFormatMenuText).c_str());
}

bool DrillFormatCommand(UINT id, MainPresenter& presenter) {
  // The range is tested before the subtraction, so the index stays inside the table: 1112 is
  // digits item 2.
  if (id >= kDrillUnitsFirstId && id < kDrillUnitsFirstId + Count(kDrillUnitsItems)) {
    presenter.DrillUnitsChosen(kDrillUnitsItems[id - kDrillUnitsFirstId].units);
  } else if (id >= kDrillDigitsFirstId && id < kDrillDigitsFirstId + Count(kDrillDigitsItems)) {
    // A greyed item sends nothing, but a program may send any id.
    const char* digits = kDrillDigitsItems[id - kDrillDigitsFirstId].digits;
    // Returns true because the id belongs to this menu, even though the format stays as it is.
    if (!DigitsEnabled(presenter.drillFormat(), digits)) return true;
    presenter.DrillDigitsChosen(digits);
  } else if (id >= kDrillZerosFirstId && id < kDrillZerosFirstId + Count(kDrillZerosItems)) {
    presenter.DrillZerosChosen(kDrillZerosItems[id - kDrillZerosFirstId].zeros);
  } else {
    return false;
  }
  return true;
}

void ShowDrillFormat(HMENU menu, const exporting::DrillFormat& format) {
  for (UINT i = 0; i < Count(kDrillUnitsItems); ++i) {
    if (kDrillUnitsItems[i].units != format.units) continue;
    // Checking one item clears the others from the group's first id to its last, so no old check
    // has to be removed.
    CheckMenuRadioItem(menu, kDrillUnitsFirstId, kDrillUnitsFirstId + Count(kDrillUnitsItems) - 1,
                       kDrillUnitsFirstId + i, MF_BYCOMMAND);
  }
  for (UINT i = 0; i < Count(kDrillDigitsItems); ++i) {
    const char* digits = kDrillDigitsItems[i].digits;
    const UINT id = kDrillDigitsFirstId + i;
    if (DigitsChecked(format, digits)) {
      CheckMenuRadioItem(menu, kDrillDigitsFirstId,
                         kDrillDigitsFirstId + Count(kDrillDigitsItems) - 1, id, MF_BYCOMMAND);
    }
    // Runs for each digits item, checked or not, since a change of units can turn any of them on
    // or off.
    EnableMenuItem(menu, id,
                   MF_BYCOMMAND | (DigitsEnabled(format, digits) ? MF_ENABLED : MF_GRAYED));
  }
  for (UINT i = 0; i < Count(kDrillZerosItems); ++i) {
    if (kDrillZerosItems[i].zeros != format.zeros) continue;
    CheckMenuRadioItem(menu, kDrillZerosFirstId, kDrillZerosFirstId + Count(kDrillZerosItems) - 1,
                       kDrillZerosFirstId + i, MF_BYCOMMAND);
  }
}

}  // namespace quorvane::mainwindow
