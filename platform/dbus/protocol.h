#pragma once
// The names both ends of the bus agree on: the stand-in editor serves them,
// the bus client and the test support call them. Plain text constants, so
// that either side can use them with or without Qt.
//
// Objects are addressed by handle: ActiveDocument hands out a design handle,
// Vias a collection handle, Items one via handle per via; every member takes
// the handle of its object as its first argument. Handles are never reused;
// the client returns the ones it no longer holds with Release.

namespace quorvane::dbus {

// The well-known name is the editor's ProgID (host::kProgId).
inline constexpr const char* kService = "PowerPCB.application";

inline constexpr const char* kAutomationPath = "/PowerPCB/Application";
inline constexpr const char* kAutomationInterface = "PowerPCB.Automation";

inline constexpr const char* kControlPath = "/PowerPCB/Control";
inline constexpr const char* kControlInterface = "PowerPCB.Control";

// Every failure of an automation member travels under this error name, with
// the message "<number>\t<description>".
inline constexpr const char* kErrorName = "PowerPCB.Error";

// A busy editor refuses an automation member under this error name, with
// the message "busy": the call did nothing and may be made again. The
// control interface is never refused.
inline constexpr const char* kBusyErrorName = "PowerPCB.Busy";

}  // namespace quorvane::dbus
