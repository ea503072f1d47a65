#pragma once
// The access keys of another program's dialog, read as a user meets them:
// the dialog's labels, buttons and menu bar titles share its Alt keys, and
// the items of each menu share that menu's keys.

#include <windows.h>

#include <string>
#include <vector>

namespace quorvane::guiwin {

// Every key two texts of one scope share, as "<key>: <first> / <second>";
// empty when each key of each scope is one text's. The controls of another
// program's dialog are read through their messages; its menus only in the
// process that owns them (Wine keeps a menu in its process).
std::vector<std::string> MnemonicClashes(HWND dialog);

}  // namespace quorvane::guiwin
