#pragma once
#include <string>

#include "host/session.h"
#include "platform/services.h"
#include "viadefs/main_window_link.h"

namespace quorvane::viadefs {

// Creates and loads the via setup dialog, shows it and hides the main window
// through the link. The dialog deletes itself when it closes, and shows the
// main window again however it is closed.
void OpenViaSetup(MainWindowLink& link, host::HostState& host, const Services& services,
                  const std::string& scratchFolder);

}  // namespace quorvane::viadefs
