#pragma once
// The drill file format as the store keeps it: one word per choice, so that
// the window's Options menu and a command-line run start from the same
// choice.

#include "export/drill_format.h"
#include "platform/services.h"

namespace quorvane::exporting {

// The stored choice. An absent or unknown word is that choice's default, and
// digits that the stored unit does not offer are the unit's first digits:
// a store edited by hand never makes a file that no reader takes.
DrillFormat ReadStoredDrillFormat(const Services& services);

// Stores every choice of format; store failures are swallowed, as for the
// other texts.
void StoreDrillFormat(const Services& services, const DrillFormat& format);

}  // namespace quorvane::exporting
