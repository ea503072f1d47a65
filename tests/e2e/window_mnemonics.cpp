#include "tests/e2e/window_mnemonics.h"

#include <cwctype>
#include <map>

#include "platform/win32/text.h"

namespace quorvane::guiwin {
namespace {

// The texts of one scope by their key.
using Scope = std::map<wchar_t, std::wstring>;

// The letter after a single '&' ("&&" is a plain ampersand); 0 for none.
wchar_t KeyOf(const std::wstring& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towlower(text[i + 1]));
    ++i;
  }
  return 0;
}

void Add(Scope& scope, const std::wstring& text, std::vector<std::string>& clashes) {
  const wchar_t key = KeyOf(text);
  if (key == 0) return;
  const auto [at, added] = scope.emplace(key, text);
  if (added) return;
  clashes.push_back(
      platform::Utf8FromWide(std::wstring(1, key) + L": " + at->second + L" / " + text));
}

std::wstring MenuText(HMENU menu, int position) {
  wchar_t text[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
  return text;
}

// Every item of a menu, or a clash of its own when the menu cannot be read
// (another process's, under Wine): a check that read nothing would pass.
int ItemCount(HMENU menu, std::vector<std::string>& clashes) {
  const int count = GetMenuItemCount(menu);
  if (count < 0) clashes.push_back("a menu this process cannot read");
  return count;
}

// A menu's items in one scope of their own, and each submenu in its own.
void AddMenu(HMENU menu, std::vector<std::string>& clashes) {
  Scope scope;
  for (int i = 0, count = ItemCount(menu, clashes); i < count; ++i) {
    Add(scope, MenuText(menu, i), clashes);
    if (HMENU sub = GetSubMenu(menu, i)) AddMenu(sub, clashes);
  }
}

struct DialogScope {
  Scope scope;
  std::vector<std::string>* clashes;
};

// Buttons (push, check, group boxes) and the labels that do not show '&'
// as it is; the boxes' own text is the user's.
BOOL CALLBACK AddControl(HWND child, LPARAM context) {
  auto* dialog = reinterpret_cast<DialogScope*>(context);
  wchar_t className[32] = {};
  GetClassNameW(child, className, 32);
  const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
  const bool button = lstrcmpiW(className, L"Button") == 0;
  const bool label = lstrcmpiW(className, L"Static") == 0 && (style & SS_NOPREFIX) == 0;
  if (!button && !label) return TRUE;
  const int length = GetWindowTextLengthW(child);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(child, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  Add(dialog->scope, text, *dialog->clashes);
  return TRUE;
}

}  // namespace

std::vector<std::string> MnemonicClashes(HWND dialog) {
  std::vector<std::string> clashes;
  DialogScope scope{{}, &clashes};
  EnumChildWindows(dialog, &AddControl, reinterpret_cast<LPARAM>(&scope));
  if (HMENU bar = GetMenu(dialog)) {
    for (int i = 0, count = ItemCount(bar, clashes); i < count; ++i) {
      Add(scope.scope, MenuText(bar, i), clashes);
      if (HMENU popup = GetSubMenu(bar, i)) AddMenu(popup, clashes);
    }
  }
  return clashes;
}

}  // namespace quorvane::guiwin
