#pragma once
// Where the COM stand-in is found: the editor's ProgID for its application
// object, and a ProgID of its own for the control object that tests use.

#include <windows.h>

namespace quorvane::sim::com {

// Class of the application object, registered under the editor's ProgID.
// {1EE99860-4BB6-4288-A92F-F58826244EBB}
inline constexpr CLSID kApplicationClsid = {
    0x1ee99860, 0x4bb6, 0x4288, {0xa9, 0x2f, 0xf5, 0x88, 0x26, 0x24, 0x4e, 0xbb}};
inline constexpr const wchar_t* kApplicationClsidText = L"{1EE99860-4BB6-4288-A92F-F58826244EBB}";

// The control object's own class and ProgID; no editor has them.
// {0FC58BD0-5DC3-4722-B73F-FD0F9FBE724F}
inline constexpr CLSID kControlClsid = {
    0x0fc58bd0, 0x5dc3, 0x4722, {0xb7, 0x3f, 0xfd, 0x0f, 0x9f, 0xbe, 0x72, 0x4f}};
inline constexpr const wchar_t* kControlClsidText = L"{0FC58BD0-5DC3-4722-B73F-FD0F9FBE724F}";
inline constexpr const wchar_t* kControlProgId = L"LayoutSim.Control";

}  // namespace quorvane::sim::com
