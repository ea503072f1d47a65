#pragma once
// Quorvane's mark as the icon of the Qt windows.

#include <QIcon>

namespace quorvane::platform {

// The mark drawn at the sizes window managers and task bars ask for, from 16
// to 256 pixels, each drawn at its own size rather than scaled from another.
QIcon ProgramIcon();

}  // namespace quorvane::platform
