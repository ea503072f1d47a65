#pragma once
// The stand-in's entries in the registry of a (Wine) machine: the editor's
// ProgID and the control ProgID, each naming its class, and the classes
// naming this program as their local server. Written under HKLM, since
// Wine reads class registrations from there only.

#include <string>

namespace quorvane::sim::com {

// Result of a registration step: 0 done, otherwise the exit code, with the
// reason in *message.
int Register(const std::wstring& exePath, bool force, std::string* message);
// Removes only the entries that name this stand-in's classes.
int Unregister(std::string* message);

}  // namespace quorvane::sim::com
